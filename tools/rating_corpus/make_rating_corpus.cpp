// Writes a rating corpus: seeded random cases run through the steady
// methods, one line per case (see corpus_record.h), and a summary of the
// outcomes per kind on stderr.
//
//   make_rating_corpus [--kinds TB601,TB207,...] [--direction temperature|current]
//                      [--first N] [--count N] OUTPUT
//
// Without --kinds and --count it writes the stored corpus of the rating
// tests (tests/rating/data/steady_corpus.txt). OUTPUT "-" is stdout.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "rating_corpus/corpus_cases.h"
#include "rating_corpus/corpus_record.h"

namespace {

using kelo::corpus::CaseKey;
using kelo::corpus::CaseKind;

struct PlanEntry {
  CaseKind kind;
  uint32_t count;
};

// The stored corpus: the temperature direction of the methods with a
// bisection of their own, and a smaller share of Webs and Kirn.
const std::vector<PlanEntry> kStoredPlan = {
    {CaseKind::kTB601, 3000}, {CaseKind::kTB207, 3000}, {CaseKind::kBusbar, 2000},
    {CaseKind::kWebs, 300},   {CaseKind::kKirn, 300},
};

[[noreturn]] void usage(const char* why) {
  std::fprintf(stderr,
               "make_rating_corpus: %s\n"
               "usage: make_rating_corpus [--kinds TB601,TB207,Busbar,Webs,Kirn]\n"
               "       [--direction temperature|current] [--first N] [--count N] OUTPUT\n",
               why);
  std::exit(2);
}

std::vector<CaseKind> parse_kinds(std::string_view list) {
  std::vector<CaseKind> kinds;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    const auto kind = kelo::corpus::kind_of_name(list.substr(0, comma));
    if (!kind) usage("unknown kind");
    kinds.push_back(*kind);
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
  }
  return kinds;
}

uint32_t parse_count(const char* text) {
  char* end = nullptr;
  const unsigned long n = std::strtoul(text, &end, 10);
  if (end == text || *end != '\0') usage("not a count");
  return static_cast<uint32_t>(n);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<CaseKind> kinds;
  kelo::steady::Direction direction = kelo::steady::Direction::kTemperature;
  uint32_t first = 0;
  uint32_t count = 0;
  const char* output = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    const auto value = [&] {
      if (i + 1 >= argc) usage("option without value");
      return argv[++i];
    };
    if (a == "--kinds") {
      kinds = parse_kinds(value());
    } else if (a == "--direction") {
      const auto d = kelo::corpus::direction_of_name(value());
      if (!d) usage("unknown direction");
      direction = *d;
    } else if (a == "--first") {
      first = parse_count(value());
    } else if (a == "--count") {
      count = parse_count(value());
    } else if (!a.empty() && a.front() == '-' && a != "-") {
      usage("unknown option");
    } else if (output == nullptr) {
      output = argv[i];
    } else {
      usage("more than one output");
    }
  }
  if (output == nullptr) usage("no output");

  std::vector<PlanEntry> plan;
  if (kinds.empty() && count == 0) {
    plan = kStoredPlan;
  } else {
    if (kinds.empty())
      kinds.assign(std::begin(kelo::corpus::kAllKinds), std::end(kelo::corpus::kAllKinds));
    for (CaseKind k : kinds) plan.push_back({k, count == 0 ? 1000 : count});
  }

  std::ofstream file;
  const bool to_stdout = std::string_view(output) == "-";
  if (!to_stdout) {
    file.open(output, std::ios::binary | std::ios::trunc);
    if (!file) usage("cannot write the output");
  }
  std::ostream& out = to_stdout ? std::cout : file;
  out << kelo::corpus::kCorpusHeader << '\n';

  for (const PlanEntry& p : plan) {
    std::map<std::string, int> outcomes;
    for (uint32_t i = first; i < first + p.count; ++i) {
      const CaseKey key{p.kind, direction, i};
      const auto record = kelo::corpus::record_of(key, kelo::corpus::run_case(key));
      out << kelo::corpus::format_record(record) << '\n';
      ++outcomes[record.ok ? std::string("ok") : "fail |" + record.error_text];
    }
    std::cerr << kelo::corpus::kind_name(p.kind) << ' ' << kelo::corpus::direction_name(direction)
              << ", " << p.count << " cases:\n";
    for (const auto& [what, n] : outcomes) std::cerr << "  " << n << "  " << what << '\n';
  }
  out.flush();
  if (!out) {
    std::fprintf(stderr, "make_rating_corpus: writing the output failed\n");
    return 1;
  }
  return 0;
}
