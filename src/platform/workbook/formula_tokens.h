#pragma once
// The formula language read as tokens, once for every reader of formulas:
// what a formula depends on, and a formula moved as a copied one moves.
// Every byte of the text belongs to exactly one token, in order.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/workbook/xml.h"

namespace kelo::platform::xlsx {

struct FormulaToken {
  enum Kind : std::uint8_t {
    kSpace,       // spaces and line breaks (the intersection operator among them)
    kOperator,    // + - * / ^ & = < > % @ ( ) , (the union operator among them)
    kRange,       // ':' between operands that are no plain addresses
    kSpill,       // '#' after an operand: the block its formula spills into
    kString,      // "text", quotes doubled within
    kNumber,      // 12, 1.5, 1E+5
    kBool,        // TRUE, FALSE
    kError,       // #REF!, #N/A, … (qualified where a sheet stands before it)
    kArray,       // a constant array {1,2;3,4}, whole
    kFunction,    // a function's name (its '(' follows as an operator)
    kName,        // a defined name, or what reads as one
    kReference,   // a cell, a block, whole columns or rows, perhaps qualified
    kStructured,  // a table's reference: Table1[Col], [@Col], Table1[[#This Row],[Col]]
    kUnknown,     // what the language has no place for: the formula is unsure
  };
  // What stands before '!' in a qualified token.
  enum Qualifier : std::uint8_t {
    kNone,
    kSheet,   // one sheet of this workbook
    kSheets,  // several: Jan:Mar!, 'Jan 1:Mar 1'!
    kBook,    // another workbook: [1]Sheet!, '[1]Sheet'!, [1]!
  };
  enum Area : std::uint8_t { kCell, kCells, kColumns, kRows };

  Kind kind = kUnknown;
  std::string_view text;  // the whole token as written

  Qualifier qualifier = kNone;
  std::string_view prefix;  // the qualifier as written, with its '!'
  std::string_view sheet;   // kSheet: the name as written, without quotes
  bool quoted = false;      // kSheet: its name was quoted ('' stands for ')

  // kReference: its area and its two ends (the first alone for kCell; for
  // whole columns only the columns are set, for whole rows only the rows).
  Area area = kCell;
  Address first, last;
};

// The tokens of a formula one after another. Linear in the formula's
// length; it allocates nothing.
class FormulaLexer {
 public:
  explicit FormulaLexer(std::string_view formula) : f_(formula) {}
  // The next token; false at the end.
  bool next(FormulaToken& token);

 private:
  std::size_t run_end(std::size_t i) const;
  bool area_at(std::size_t i, std::size_t& end, FormulaToken& token) const;
  std::size_t target(std::size_t i, FormulaToken& token) const;
  std::size_t bracket_end(std::size_t i) const;
  std::size_t qualified(std::size_t i, std::size_t bang, FormulaToken::Qualifier q,
                        FormulaToken& t) const;
  // The readers of each kind of token that starts at i: its end.
  std::size_t read_space(std::size_t i, FormulaToken& t) const;
  std::size_t read_string(std::size_t i, FormulaToken& t) const;
  std::size_t read_array(std::size_t i, FormulaToken& t) const;
  std::size_t read_hash(std::size_t i, FormulaToken& t) const;
  std::size_t read_quoted(std::size_t i, FormulaToken& t) const;
  std::size_t read_bracket(std::size_t i, FormulaToken& t) const;
  std::size_t read_word(std::size_t i, FormulaToken& t) const;
  std::size_t read_sign(std::size_t i, FormulaToken& t) const;

  std::string_view f_;
  std::size_t at_ = 0;
  // Whether the token just before ends an operand ('#' after it spills).
  bool after_operand_ = false;
};

// Whether a kSheet token names the sheet called name.
bool names_sheet(const FormulaToken& token, std::string_view name);

}  // namespace kelo::platform::xlsx
