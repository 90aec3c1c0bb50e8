#pragma once
// The golden corpus of the rating core: what the steady methods, the
// transient chains, the TATL rows and the standard case's result tables and
// diagrams give, as lines of text with every number written exactly. A
// refactoring of the core must give every stored line again, character for
// character (tests/rating/data).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rating_corpus/corpus_cases.h"

namespace kelo::corpus {

// The steady cases of the golden corpus: every kind in both directions.
struct SteadyPlanEntry {
  CaseKind kind;
  steady::Direction direction;
  uint32_t count;
};
const std::vector<SteadyPlanEntry>& golden_steady_plan();

// The line of a steady case (see corpus_record.h).
std::string steady_line(const CaseKey& key);

// A transient chain on the case {kind, current, index} (TB601, TB207 or
// Busbar): the steady current at the case's conductor temperature is the
// start point, six drawn states follow; the chain runs as the
// transient-steps page runs it. The line holds the start point, whether it
// ran and converged, the heat-balance evaluations and every step record
// after the run, with the digests of the display values and the messages.
std::string chain_line(CaseKind kind, uint32_t index);

// A row of the transient workbook on the TB 601 case {TB601, current, index}:
// the PATL at the case's conductor temperature, the steady temperature at a
// drawn preload and the TATL over a drawn time span.
std::string tatl_line(uint32_t index);

// The result tables (both kinds, 100 rows × 6 winds) and the steady
// diagrams (both kinds, set-up and the four methods' curves) of the
// standard case.
std::vector<std::string> standard_lines();

// The files of the golden corpus, header line first.
std::vector<std::string> golden_steady_lines();
std::vector<std::string> golden_transient_lines();  // chains and TATL rows

inline constexpr uint32_t kGoldenChainsPerKind = 150;
inline constexpr uint32_t kGoldenTatlRows = 300;

// The line the current build gives for a stored steady, chain or TATL line
// (by the key at its start); nothing for a comment or a line of another
// kind. Throws std::invalid_argument for a key it cannot read.
std::optional<std::string> regenerate_line(std::string_view stored);

}  // namespace kelo::corpus
