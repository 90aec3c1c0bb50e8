#pragma once
// One line per case of a rating corpus: the case's key and what the method
// gave. Numbers are written as hexadecimal floating point, so a stored
// outcome reads back bit for bit:
//
//   TB601 temperature 17 ok 0x1.3ap+6 0x1.2cp+9 0x1.3ap+6 0x1.1p+4 0x1.8p+3 0x1.2p+4
//         0x1.4p+3 0 9f0c53a1d2e4b671 cbf29ce484222325 |
//
// kind, direction, index, ok or fail, value, current, temperature, p_joule,
// p_solar, p_convection, p_radiation, iteration count, the digest of the
// display texts, the digest of the messages shown, then after " |" the
// error text to the end of the line (trailing blanks included). Lines
// starting with '#' are comments.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/display_values.h"
#include "rating/steady/outcome.h"
#include "rating_corpus/corpus_cases.h"

namespace kelo::corpus {

struct Record {
  CaseKey key;
  bool ok = false;
  double value = 0.0;
  double current = 0.0;
  double temperature = 0.0;
  steady::HeatTerms terms;
  int iterations = 0;
  uint64_t display_digest = 0;
  uint64_t message_digest = 0;
  std::string error_text;
};

Record record_of(const CaseKey& key, const steady::MethodOutcome& outcome,
                 uint64_t message_digest = kNoMessages);

std::string format_record(const Record& r);

// The record of a line; nothing for a comment or an empty line. A line that
// is neither throws std::invalid_argument naming what is wrong.
std::optional<Record> parse_record(std::string_view line);

// The words of a line, split at blanks.
std::vector<std::string_view> words(std::string_view s);

// Exact text of a double ("0x1.8p+1", "-0x0p+0") and back.
std::string hex_text(double x);
std::optional<double> hex_value(std::string_view text);

// FNV-1a over the controls and texts of display values, in their order.
uint64_t display_digest(const DisplayValues& values);
std::string digest_text(uint64_t digest);  // 16 hex digits

// The first line of a steady corpus file.
inline constexpr std::string_view kCorpusHeader =
    "# rating corpus: kind direction index ok|fail value current temperature p_joule p_solar "
    "p_convection p_radiation iterations display-digest message-digest |error text";

}  // namespace kelo::corpus
