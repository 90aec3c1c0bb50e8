/*
 * Turns a method outcome into a one-line record and reads it back. record_of copies the outcome's
 * numbers and folds its display values into one digest. format_record writes fourteen
 * blank-separated fields and then the error text, and parse_record splits the line with words and
 * reads the numbers back through hex_value. Doubles travel as hexadecimal floating point, so a
 * line read back gives the same bits, and digests travel as sixteen hex digits.
 */
#include "rating_corpus/corpus_record.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace kelo::corpus {
namespace {

// Every parse failure comes through here, so the exception text always carries the whole offending
// line after the reason.
[[noreturn]] void bad(std::string_view what, std::string_view line) {
  throw std::invalid_argument(std::string(what) + ": " + std::string(line));
}

}  // namespace

// Only the space character separates words; a tab stays inside a word. Runs of blanks and leading
// or trailing blanks give no empty words, so "  a  b " gives two words, and an empty text gives
// none.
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

// The sign is written apart from the magnitude so that negative zero survives: -0.0 gives
// "-0x0p+0" and 3.0 gives "0x1.8p+1". Non-finite values get no "0x" prefix, so infinity is written
// as to_chars spells it, for example "-inf".
std::string hex_text(double x) {
  std::string out = std::signbit(x) ? "-" : "";
  const double a = std::fabs(x);
  if (std::isfinite(a)) out += "0x";
  std::array<char, 64> buf{};
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), a, std::chars_format::hex);
  out.append(buf.data(), res.ptr);
  return out;
}

// This reverses hex_text. It takes an optional leading minus and then an optional "0x", and it
// fails on any text left over after the number, so "0x1.8p+1x" gives nothing.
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

// The tab after each control and the newline after each text keep the boundaries in the digest, so
// the pair ("a","bc") and the pair ("ab","c") digest differently.
uint64_t display_digest(const DisplayValues& values) {
  Digest d;
  for (const auto& v : values) {
    d.add(v.control);
    d.add("\t");
    d.add(v.text);
    d.add("\n");
  }
  return d.value;
}

std::string digest_text(uint64_t digest) {
  std::array<char, 17> buf{};
  // The buffer holds sixteen zero-padded digits plus the terminator, so a digest of zero prints as
  // sixteen zeros. The width is fixed, which parse_record checks.
  std::snprintf(buf.data(), buf.size(), "%016llx", static_cast<unsigned long long>(digest));
  return std::string(buf.data(), 16);
}

Record record_of(const CaseKey& key, const steady::MethodOutcome& outcome,
                 uint64_t message_digest) {
  Record r;
  r.key = key;
  r.ok = outcome.ok;
  r.value = outcome.value;
  r.current = outcome.current;
  r.temperature = outcome.temperature;
  r.terms = outcome.terms;
  r.iterations = outcome.iterations;
  r.display_digest = display_digest(outcome.display);
  r.message_digest = message_digest;
  r.error_text = outcome.error_text;
  return r;
}

// The fields before the error text never contain " |", so the first " |" in the line always marks
// where the error text begins. The error text itself may hold blanks and bars.
std::string format_record(const Record& r) {
  std::string line;
  line += kind_name(r.key.kind);
  line += ' ';
  line += direction_name(r.key.direction);
  line += ' ' + std::to_string(r.key.index);
  line += r.ok ? " ok" : " fail";
  for (double x : {r.value, r.current, r.temperature, r.terms.p_joule, r.terms.p_solar,
                   r.terms.p_convection, r.terms.p_radiation})
    line += ' ' + hex_text(x);
  line += ' ' + std::to_string(r.iterations);
  line += ' ' + digest_text(r.display_digest);
  line += ' ' + digest_text(r.message_digest);
  line += " |" + r.error_text;
  return line;
}

std::optional<Record> parse_record(std::string_view line) {
  // Anything but an empty line or a comment must parse completely, otherwise this throws.
  if (line.empty() || line.front() == '#') return std::nullopt;
  const std::size_t bar = line.find(" |");
  if (bar == std::string_view::npos) bad("no error-text field", line);
  const std::vector<std::string_view> w = words(line.substr(0, bar));
  // Fourteen fields are needed: kind, direction, index, ok or fail, seven numbers, the iteration
  // count and two digests.
  if (w.size() != 14) bad("not fourteen fields before the error text", line);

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
  double* numbers[] = {&r.value,
                       &r.current,
                       &r.temperature,
                       &r.terms.p_joule,
                       &r.terms.p_solar,
                       &r.terms.p_convection,
                       &r.terms.p_radiation};
  for (std::size_t i = 0; i < 7; ++i) {
    const auto x = hex_value(w[4 + i]);
    if (!x) bad("bad number", line);
    *numbers[i] = *x;
  }
  if (std::from_chars(w[11].data(), w[11].data() + w[11].size(), r.iterations).ptr !=
      w[11].data() + w[11].size())
    bad("bad iteration count", line);
  uint64_t* digests[] = {&r.display_digest, &r.message_digest};
  for (std::size_t i = 0; i < 2; ++i) {
    const std::string_view t = w[12 + i];
    // The length check refuses short digests that from_chars would otherwise accept, such as
    // "abc".
    if (t.size() != 16 ||
        std::from_chars(t.data(), t.data() + t.size(), *digests[i], 16).ptr != t.data() + t.size())
      bad("bad digest", line);
  }
  // The error text is kept to the end of the line, including trailing blanks.
  r.error_text = std::string(line.substr(bar + 2));
  return r;
}

}  // namespace kelo::corpus
