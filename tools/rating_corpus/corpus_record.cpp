#include "rating_corpus/corpus_record.h"

#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace kelo::corpus {
namespace {

std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < s.size() && s[i] != ' ') ++i;
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

[[noreturn]] void bad(std::string_view what, std::string_view line) {
  throw std::invalid_argument(std::string(what) + ": " + std::string(line));
}

}  // namespace

std::string hex_text(double x) {
  std::string out = std::signbit(x) ? "-" : "";
  const double a = std::fabs(x);
  if (std::isfinite(a)) out += "0x";
  std::array<char, 64> buf{};
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), a, std::chars_format::hex);
  out.append(buf.data(), res.ptr);
  return out;
}

std::optional<double> hex_value(std::string_view text) {
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  if (text.starts_with("0x")) text.remove_prefix(2);
  double a = 0.0;
  const auto res =
      std::from_chars(text.data(), text.data() + text.size(), a, std::chars_format::hex);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
  return negative ? -a : a;
}

Record record_of(const CaseKey& key, const steady::MethodOutcome& outcome) {
  Record r;
  r.key = key;
  r.ok = outcome.ok;
  r.value = outcome.value;
  r.terms = outcome.terms;
  r.iterations = outcome.iterations;
  r.error_text = outcome.error_text;
  return r;
}

std::string format_record(const Record& r) {
  std::string line;
  line += kind_name(r.key.kind);
  line += ' ';
  line += direction_name(r.key.direction);
  line += ' ' + std::to_string(r.key.index);
  line += r.ok ? " ok" : " fail";
  for (double x :
       {r.value, r.terms.p_joule, r.terms.p_solar, r.terms.p_convection, r.terms.p_radiation})
    line += ' ' + hex_text(x);
  line += ' ' + std::to_string(r.iterations);
  line += " |" + r.error_text;
  return line;
}

std::optional<Record> parse_record(std::string_view line) {
  if (line.empty() || line.front() == '#') return std::nullopt;
  const std::size_t bar = line.find(" |");
  if (bar == std::string_view::npos) bad("no error-text field", line);
  const std::vector<std::string_view> w = words(line.substr(0, bar));
  if (w.size() != 10) bad("not ten fields before the error text", line);

  Record r;
  const auto kind = kind_of_name(w[0]);
  const auto direction = direction_of_name(w[1]);
  if (!kind) bad("unknown kind", line);
  if (!direction) bad("unknown direction", line);
  r.key.kind = *kind;
  r.key.direction = *direction;
  uint32_t index = 0;
  if (std::from_chars(w[2].data(), w[2].data() + w[2].size(), index).ptr !=
      w[2].data() + w[2].size())
    bad("bad index", line);
  r.key.index = index;
  if (w[3] != "ok" && w[3] != "fail") bad("neither ok nor fail", line);
  r.ok = w[3] == "ok";
  double* numbers[] = {&r.value, &r.terms.p_joule, &r.terms.p_solar, &r.terms.p_convection,
                       &r.terms.p_radiation};
  for (std::size_t i = 0; i < 5; ++i) {
    const auto x = hex_value(w[4 + i]);
    if (!x) bad("bad number", line);
    *numbers[i] = *x;
  }
  if (std::from_chars(w[9].data(), w[9].data() + w[9].size(), r.iterations).ptr !=
      w[9].data() + w[9].size())
    bad("bad iteration count", line);
  r.error_text = std::string(line.substr(bar + 2));
  return r;
}

}  // namespace kelo::corpus
