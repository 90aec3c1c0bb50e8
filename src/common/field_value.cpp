#include "common/field_value.h"

#include <charconv>

namespace kelo {

namespace {

std::string upper_trimmed(std::string_view text) {
  std::string out;
  for (char c : text) out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  const auto first = out.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const auto last = out.find_last_not_of(' ');
  return out.substr(first, last - first + 1);
}

}  // namespace

ColumnType column_type_of(std::string_view declared) {
  const std::string t = upper_trimmed(declared);
  const auto paren = t.find('(');
  const std::string base = upper_trimmed(std::string_view(t).substr(0, paren));
  if (base == "VARCHAR" || base == "TEXT" || base == "CHAR") {
    int length = 0;
    if (paren != std::string::npos) {
      const auto close = t.find(')', paren);
      const std::string inner = upper_trimmed(std::string_view(t).substr(
          paren + 1, close == std::string::npos ? std::string::npos : close - paren - 1));
      const auto [ptr, ec] = std::from_chars(inner.data(), inner.data() + inner.size(), length);
      if (ec != std::errc() || ptr != inner.data() + inner.size() || length < 0) length = 0;
    }
    return {FieldKind::kText, length};
  }
  if (base == "FLOAT" || base == "SINGLE") return {FieldKind::kSingle, 0};
  if (base == "DOUBLE" || base == "DOUBLE PRECISION" || base == "REAL")
    return {FieldKind::kDouble, 0};
  if (base == "SMALLINT") return {FieldKind::kInteger, 0};
  return {FieldKind::kOther, 0};
}

std::string declared_type_of(ColumnType type) {
  switch (type.kind) {
    case FieldKind::kText:
      return type.length > 0 ? "VARCHAR(" + std::to_string(type.length) + ")" : "TEXT";
    case FieldKind::kSingle:
      return "FLOAT";
    case FieldKind::kDouble:
      return "DOUBLE";
    case FieldKind::kInteger:
      return "SMALLINT";
    case FieldKind::kOther:
      break;
  }
  return {};
}

std::size_t utf16_length(std::string_view utf8) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    std::size_t step = 1;
    if (c >= 0xF0) {
      step = 4;
      units += 2;  // beyond the basic plane: a surrogate pair
    } else {
      if (c >= 0xE0) {
        step = 3;
      } else if (c >= 0xC0) {
        step = 2;
      }
      units += 1;
    }
    i += step;
  }
  return units;
}

}  // namespace kelo
