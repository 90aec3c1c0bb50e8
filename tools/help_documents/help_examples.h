#pragma once
// The inputs of the help documents' worked examples and tutorials, kept in
// one place: the figures are computed from them, the documents' input tables
// ("{{inputs:NAME}}") and input values ("{{in_KEY}}") are written from them,
// and a test types them into the forms. So a document cannot name other
// inputs than those its numbers were made with.

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kelo::help {

// What the user does with a control of the input form.
enum class Act {
  kType,    // types the value into the box
  kTick,    // ticks the check box
  kUntick,  // takes the tick away
  kChoose,  // chooses the option button
  kPick,    // picks the list's entry (value: its index)
  kPress,   // presses the button; for the take-over the value names the
            // sample transfer file copied over Einseil1.dat first
};

struct Entry {
  Act act;
  std::string control;  // its object name, e.g. "Text3", "Option3_3"
  std::string value;    // typed with a decimal point
};

// One line of an input table: a caption of the screen and what is done there.
struct Input {
  int page;            // tab of the form: input form 0 inputs, 1 conductor, 3 changes of state;
                       // short-circuit form 0 calculation data, 1 conductor data
  std::string german;  // the screen's caption, without its colon
  std::string english;
  std::string unit;  // shown after a typed value; empty for none
  std::vector<Entry> entries;
  std::string join;           // between the values of several boxes ("." date, ":" time)
  std::string key;            // when set, the figure "in_KEY" is the first typed value
  std::string choice_german;  // what a list entry, an option or a button shows
  std::string choice_english;
};

// The window whose controls a group names.
enum class Form {
  kInput,         // the input form of the rating methods
  kShortCircuit,  // the short-circuit form (German only)
};

// A named group of inputs a document shows as one table.
struct InputGroup {
  std::string name;
  std::vector<Input> inputs;
  Form form = Form::kInput;
};

// One calculation of an example: the inputs entered for it (after the
// example's groups), then the steady run of the result page, or with
// transient set the change-of-state calculation.
struct ExampleRun {
  std::vector<Input> inputs;
  bool transient = false;
};

struct Example {
  std::string name;
  std::vector<std::string> groups;  // entered in this order before the runs
  std::vector<ExampleRun> runs;
};

const std::vector<InputGroup>& input_groups();
const InputGroup& input_group(std::string_view name);  // throws std::runtime_error
const std::vector<Example>& examples();
const Example& example(std::string_view name);  // throws std::runtime_error

// Every input of an example in the order a user enters it: its groups, then
// the inputs of the runs up to and including run `last_run`.
std::vector<Input> inputs_up_to(const Example& e, size_t last_run);

// The Markdown table of a group in a document's language.
std::string input_table(const InputGroup& group, bool german);

// The headings of an input table's three columns (page, input, value).
std::array<std::string, 3> input_table_headings(bool german);

// The figures "in_KEY" (decimal point; the German documents write a comma).
std::map<std::string, std::string> input_figures();

// Markdown with each "{{inputs:NAME}}" replaced by the table of its group,
// and the batch cells' tables (with_batch_tables). Throws std::runtime_error
// for an unknown group.
std::string with_input_tables(const std::string& markdown, bool german);

// The transient Excel batch's example: every cell of a copy of the transient
// template that the batch reads for the "tatl" example's row, with the
// values that give the document's numbers. The documents show them
// ("{{cells:SHEET}}"), the figures take the preload, limit and time span
// from them, and a test fills them into a copy of the template.
struct BatchCell {
  std::string sheet;  // "fixed_input" or "variable_input_result"
  int row;
  int column;                   // 1 = A
  std::string german, english;  // the template's caption of the cell
  std::string unit;
  std::string value;  // with a decimal point
  std::string key;    // when set, the figure "in_KEY" is the value
};

const std::vector<BatchCell>& tatl_batch_cells();

// The batch cell a figure "in_KEY" names; throws std::runtime_error.
const BatchCell& tatl_batch_cell(std::string_view key);

// The Markdown table of the example's cells on a sheet, in a document's language.
std::string batch_cell_table(std::string_view sheet, bool german);

// Markdown with each "{{cells:SHEET}}" replaced by the table of that sheet's
// cells. Throws std::runtime_error for a sheet without cells.
std::string with_batch_tables(const std::string& markdown, bool german);

}  // namespace kelo::help
