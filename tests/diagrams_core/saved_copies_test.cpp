// The diagram command's copies of what the diagram varies.

#include "diagrams/core/saved_copies.h"

#include <gtest/gtest.h>

#include "model/context.h"
#include "model/diagrams.h"
#include "support/locale_switch.h"

namespace kelo::diagrams {
namespace {

// ScopedSeparator makes the comma the decimal separator, so "0100,50" is read as 100.5. It comes
// back rewritten as "100,5", not as the text it was stored from. The four webs_kirn values are
// wiped with wk = {} and must come back as well.
TEST(SavedCopies, RestoreBringsBackWhatTheStoreTook) {
  model::context() = {};
  test::ScopedSeparator comma(test::kComma);
  auto& in = model::input();
  auto& wk = model::webs_kirn();
  in.Conductor_temperature = 80;
  in.Wind_speed = 0.6;
  in.Current_per_subconductor_text = "0100,50";
  wk.Webs_current = 600;
  wk.Kirn_current = 610;
  wk.Webs_result = 70;
  wk.Kirn_result = 71;
  store_saved_copies();
  in.Conductor_temperature = 1;
  in.Wind_speed = 2;
  in.Current_per_subconductor_text = "3";
  wk = {};
  restore_saved_copies();
  EXPECT_EQ(in.Conductor_temperature, 80.0);
  EXPECT_EQ(in.Wind_speed, 0.6);
  EXPECT_EQ(in.Current_per_subconductor_text, "100,5");
  EXPECT_EQ(wk.Webs_current, 600.0);
  EXPECT_EQ(wk.Kirn_current, 610.0);
  EXPECT_EQ(wk.Webs_result, 70.0);
  EXPECT_EQ(wk.Kirn_result, 71.0);
  // A text that held no number comes back as it was.
  in.Current_per_subconductor_text = "";
  // An empty current text has no number to store; restore puts the empty text back instead of
  // keeping the "5" written in between.
  store_saved_copies();
  in.Current_per_subconductor_text = "5";
  restore_saved_copies();
  EXPECT_EQ(in.Current_per_subconductor_text, "");
  model::context() = {};
}

}  // namespace
}  // namespace kelo::diagrams
