#pragma once
// Seeded random rating cases: plausible, complete inputs that pass the
// steady-state input checks, drawn from a generator seeded by the case's key
// alone, so any one case can be drawn again without the others. Used to
// record the outcomes of the steady methods and to compare a later build
// against them.

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/host.h"
#include "model/context.h"
#include "model/input_data.h"
#include "rating/steady/outcome.h"

namespace kelo::corpus {

// What is rated: the method and, for TB 207, whether it is the tubular
// busbar variant (Method_Puffer).
enum class CaseKind { kTB601, kTB207, kBusbar, kWebs, kKirn };

inline constexpr CaseKind kAllKinds[] = {CaseKind::kTB601, CaseKind::kTB207, CaseKind::kBusbar,
                                         CaseKind::kWebs, CaseKind::kKirn};

std::string_view kind_name(CaseKind kind);  // "TB601", "TB207", "Busbar", "Webs", "Kirn"
std::optional<CaseKind> kind_of_name(std::string_view name);
steady::Method method_of(CaseKind kind);

std::string_view direction_name(steady::Direction d);  // "current", "temperature"
std::optional<steady::Direction> direction_of_name(std::string_view name);

inline constexpr std::string_view kProgramEnded = "(the program would end)";

struct CaseKey {
  CaseKind kind = CaseKind::kTB601;
  steady::Direction direction = steady::Direction::kTemperature;
  uint32_t index = 0;
};

// The seed of a key's generator: each kind and direction has its own stream.
uint64_t seed_of(const CaseKey& key);

// FNV-1a over texts, for the display values and the messages of a run.
struct Digest {
  uint64_t value = 0xCBF29CE484222325ULL;
  void add(std::string_view s);
};
inline constexpr uint64_t kNoMessages = Digest{}.value;

// A host that shows nothing: it keeps a digest of every message (text,
// style, title), answers questions No (or Yes when asked to) and throws
// EndProgram where the program would end.
class QuietHost final : public Host {
 public:
  explicit QuietHost(bool yes = false) : answer_yes(yes) {}
  int message_box(std::string_view text, int style, std::string_view title) override;
  void close_workbook() override {}
  [[noreturn]] void end_program() override;
  bool answer_yes;
  Digest messages;
};

// The context a case runs on: caller mode 1, heat-balance line shown,
// English, decimal point, standard gravity.
model::CalcContext case_context(const model::InputData& input);

// The case of a key: method flags, direction, site, weather, conductor and
// the given temperature or current per sub-conductor (one sub-conductor).
// Texts are written with a decimal point.
model::InputData draw_case(const CaseKey& key);

// Runs the case's method on a fresh calculation context of its own, as the
// input form would (caller mode 1, heat-balance line shown, English, decimal
// point, standard gravity). Message boxes are answered by a quiet host that
// says No to every question, so a range check leaves its error text; where
// the method would end the program, the outcome is a failure with the text
// kProgramEnded. message_digest, when given, receives the digest of the
// messages shown.
steady::MethodOutcome run_case(const CaseKey& key, uint64_t* message_digest = nullptr);

// The same on a case already drawn (and perhaps changed).
steady::MethodOutcome run_input(CaseKind kind, const model::InputData& input,
                                uint64_t* message_digest = nullptr);

}  // namespace kelo::corpus
