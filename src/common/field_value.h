#pragma once
// The value of one field of a database record (Null, a number or a text) and
// the kinds of fields the case databases declare. Shared by the record
// writers, the field readers and the database layer.

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace kelo {

class FieldValue {
 public:
  FieldValue() = default;  // Null
  static FieldValue number(double value) {
    FieldValue v;
    v.value_ = value;
    return v;
  }
  static FieldValue text(std::string value) {
    FieldValue v;
    v.value_ = std::move(value);
    return v;
  }

  bool is_null() const { return std::holds_alternative<std::monostate>(value_); }
  bool is_number() const { return std::holds_alternative<double>(value_); }
  bool is_text() const { return std::holds_alternative<std::string>(value_); }
  double as_number() const { return std::get<double>(value_); }
  const std::string& as_text() const { return std::get<std::string>(value_); }

  bool operator==(const FieldValue&) const = default;

 private:
  std::variant<std::monostate, double, std::string> value_;
};

// Single is a 4-byte float, Double an 8-byte one, Integer a 16-bit whole
// number; Other is any type a table from elsewhere declares.
enum class FieldKind { kText, kSingle, kDouble, kInteger, kOther };

struct ColumnType {
  FieldKind kind = FieldKind::kOther;
  int length = 0;  // most characters of a text field; 0 = no limit
  bool operator==(const ColumnType&) const = default;
};

// The kind a declared column type stands for: VARCHAR(n), TEXT(n) and CHAR(n)
// texts of at most n characters, TEXT and VARCHAR texts without a limit,
// FLOAT and SINGLE single, DOUBLE and REAL double, SMALLINT integer. Case and
// blanks around do not matter.
ColumnType column_type_of(std::string_view declared);

// The declared type a new table gives a field: VARCHAR(n), FLOAT, DOUBLE or
// SMALLINT (TEXT for a text without limit, empty for Other).
std::string declared_type_of(ColumnType type);

// Length of a UTF-8 text in UTF-16 units, the characters a text field counts.
std::size_t utf16_length(std::string_view utf8);

}  // namespace kelo
