#include "checks/core/steady_control.h"

#include <array>
#include <atomic>
#include <string>
#include <string_view>

#include "common/convert.h"
#include "common/display_values.h"
#include "model/checks.h"
#include "model/input_data.h"
#include "model/model.h"
#include "model/settings.h"
#include "model/tb207.h"
#include "model/tb601.h"
#include "model/webs_kirn.h"
#include "rating/steady/steady_methods.h"

namespace kelo::checks {
namespace {

using Direction = SteadyDirection;

std::atomic<uint64_t> calculation_count{0};

constexpr uint32_t kTb207Colour = 0x404040;   // dark grey
constexpr uint32_t kBusbarColour = 0x008080;  // teal

// One result row: caption, value and unit label.
struct Row {
  std::string_view caption, value, unit;
};
constexpr Row kTb601Row{"Label36_0", "Label7", "Label62_4"};
constexpr Row kTb207Row{"Label36_4", "Label22", "Label62_5"};
constexpr Row kWebsRow{"Label36_5", "Label23", "Label62_1"};
constexpr Row kKirnRow{"Label36_3", "Label24", "Label62_3"};

std::string bundle_word(int16_t count, bool german) {
  if (count < 1 || count > 8) return "";
  if (count == 1) return german ? "Einzel-Leiter" : "single conductor";
  if (count == 2) return german ? "Doppel-Leiter" : "2-conductor-bundle";
  return std::to_string(count) + (german ? "er-Leiter" : "-conductor-bundle");
}

void write_captions(ResultPage& page, Direction dir, bool german) {
  const model::InputData& d = model::input();
  if (d.Method_TB207 == 1) {
    page.set_caption(kTb207Row.caption, german ? " nach Cigre TB 207 :" : " by Cigre TB 207 :");
    if (dir == Direction::kTemperature) page.set_fore_colour(kTb207Row.caption, kTb207Colour);
  } else if (d.Method_Puffer == 1) {
    const bool tight = german && dir == Direction::kTemperature;
    page.set_caption(kTb207Row.caption,
                     german ? (tight ? " nach Puffer:" : " nach Puffer :") : " by Puffer :");
    if (dir == Direction::kTemperature) page.set_fore_colour(kTb207Row.caption, kBusbarColour);
  }
  page.set_caption(kTb601Row.caption, german ? " nach Cigre TB 601 :" : " by Cigre TB 601 :");
  page.set_caption(kWebsRow.caption, german ? " nach Webs :" : " by Webs :");
  page.set_caption(kKirnRow.caption, german ? " nach Kirn :" : " by Kirn :");
}

void write_heading(ResultPage& page, Direction dir, int16_t language) {
  const model::InputData& d = model::input();
  const bool captions = language == 1 || language == 2;
  const bool german = language == 1;
  const std::string word = bundle_word(d.Bundle_count, german);
  if (dir == Direction::kCurrent) {
    if (captions) {
      page.set_caption("Label4_0", german ? "Bei gegebener Leitertemperatur von  "
                                          : "By given conductor temperature of  ");
    }
    page.set_caption("Label5", format_number(d.Conductor_temperature, "##0.0"));
    if (captions) {
      page.set_caption("Label4_1", german
                                       ? " \u00b0C  betr\u00e4gt die Stromst\u00e4rke des " + word
                                       : " \u00b0C  the current of the " + word + " ");
    }
    return;
  }
  if (captions) {
    page.set_caption("Label4_0", german ? "Bei gegebener Stromst\u00e4rke des " + word + " von  "
                                        : std::string("By given current of  "));
  }
  const double total = d.Bundle_count * to_double(d.Current_per_subconductor_text);
  page.set_caption("Label5", " " + format_number(total, total >= 100.0 ? "####00" : "##0.0"));
  if (captions) {
    page.set_caption("Label4_1", german ? std::string(" A  betr\u00e4gt die Leitertemperatur ")
                                        : " A  the conductor temperature of the " + word + " ");
  }
}

void lay_out(ResultPage& page) {
  page.set_left("Label5", page.left("Label4_0") + page.width("Label4_0"));
  page.set_left("Label4_1", page.left("Label5") + page.width("Label5"));
  page.set_left(kTb207Row.caption, page.left("Label4_1") + page.width("Label4_1"));
  for (const Row* r : {&kKirnRow, &kWebsRow, &kTb601Row}) {
    page.set_left(r->caption, page.left(kTb207Row.caption));
    page.set_width(r->caption, page.width(kTb207Row.caption));
  }
  const int values_left = page.left(kTb207Row.caption) + page.width(kTb207Row.caption) + 50;
  page.set_left(kTb601Row.value, values_left);
  for (const Row* r : {&kTb207Row, &kWebsRow, &kKirnRow}) page.set_left(r->value, values_left);
  const int units_left = values_left + page.width(kTb207Row.value) + 50;
  for (const Row* r : {&kTb601Row, &kTb207Row, &kWebsRow, &kKirnRow}) {
    page.set_left(r->unit, units_left);
    page.set_top(r->unit, page.top(r->value) + 70);
  }
}

void show_row(ResultPage& page, const Row& row, bool shown) {
  page.set_visible(row.caption, shown);
  page.set_visible(row.value, shown);
  page.set_visible(row.unit, shown);
}

std::string current_text(double per_subconductor) {
  return " " + format_number(model::input().Bundle_count * per_subconductor, "####0");
}

std::string temperature_text(double temperature) {
  return " " + format_number(temperature, "###0.0");
}

void show_display(ResultPage& page, const DisplayValues& values) {
  for (const DisplayValue& v : values) page.set_caption(v.control, v.text);
}

// A TB method's row. Last_result_point takes only a result the method
// delivered: a failed run leaves the last good starting point for the
// transient calculations.
void tb_result(ResultPage& page, const Row& row, Direction dir, bool is_tb601,
               const steady::MethodOutcome& out) {
  show_display(page, out.display);
  if (!out.ok) {
    page.set_caption(row.value, " Error");
    if (is_tb601) {
      page.set_caption("Label9", "");
      page.set_caption("Label16", "");
    }
    return;
  }
  page.set_caption(row.value, dir == Direction::kCurrent ? current_text(out.current)
                                                         : temperature_text(out.temperature));
  if (is_tb601) {
    const auto& radial = model::tb601().TB601_radial_temperatures;
    page.set_caption("Label9", temperature_text(radial[0]));
    page.set_caption("Label16", temperature_text(radial[1]));
  }
  const model::InputData& d = model::input();
  auto& point = model::checks().Last_result_point;
  if (dir == Direction::kCurrent) {
    point = {out.current, d.Conductor_temperature};
  } else {
    point = {to_double(d.Current_per_subconductor_text), out.temperature};
  }
}

void run_tb601(ResultPage& page, Direction dir) {
  tb_result(page, kTb601Row, dir, true, steady::run_tb601());
}

void run_tb207(ResultPage& page, Direction dir) {
  tb_result(page, kTb207Row, dir, false, steady::run_tb207());
}

// Webs and Kirn. A run that stopped on an error, or a temperature search
// that found no temperature, shows " Error" rather than a number.
void run_webs_or_kirn(ResultPage& page, Direction dir, bool webs) {
  const steady::MethodOutcome out = webs ? steady::run_webs() : steady::run_kirn();
  auto& cells = model::webs_kirn();
  double& result = webs ? cells.Webs_result : cells.Kirn_result;
  result = model::input().Conductor_temperature;
  show_display(page, out.display);
  const Row& row = webs ? kWebsRow : kKirnRow;
  if (!out.ok) {
    page.set_caption(row.value, " Error");
  } else if (dir == Direction::kCurrent) {
    page.set_caption(row.value, current_text(out.current));
  } else {
    page.set_caption(row.value, temperature_text(out.temperature));
  }
}

void calculate(ResultPage& page, Direction dir) {
  ++calculation_count;
  const model::InputData& d = model::input();
  Write_steady_result_texts(page, dir);

  const bool tb601 = d.Method_TB601 == 1;
  const bool tb207 = d.Method_TB207 == 1 || d.Method_Puffer == 1;
  const bool webs = d.Method_Webs == 1;
  const bool kirn = d.Method_Kirn == 1;
  // The flags are read once, so the rows shown match the methods called.
  if (dir == Direction::kCurrent) {
    if (tb601) run_tb601(page, dir);
    show_row(page, kTb601Row, tb601);
    if (tb207) run_tb207(page, dir);
    show_row(page, kTb207Row, tb207);
  } else {
    if (tb207) run_tb207(page, dir);
    show_row(page, kTb207Row, tb207);
    if (tb601) run_tb601(page, dir);
    show_row(page, kTb601Row, tb601);
  }
  if (webs) run_webs_or_kirn(page, dir, true);
  show_row(page, kWebsRow, webs);
  if (kirn) run_webs_or_kirn(page, dir, false);
  show_row(page, kKirnRow, kirn);

  if (dir == Direction::kTemperature && model::session().Table_run_active == 0) {
    page.set_caption("Label73", std::to_string(model::webs_kirn().Webs_Kirn_iteration_count));
  }
}

}  // namespace

void Write_steady_result_texts(ResultPage& page, SteadyDirection direction) {
  const std::string_view unit = direction == Direction::kCurrent ? "A" : "\u00b0C";
  for (std::string_view label : {"Label62_5", "Label62_1", "Label62_4", "Label62_3"}) {
    page.set_caption(label, unit);
  }
  const int16_t language = model::language().UI_language;
  if (language == 1 || language == 2) write_captions(page, direction, language == 1);
  write_heading(page, direction, language);
  page.repaint();
  lay_out(page);
  page.repaint();
}

uint64_t steady_calculation_count() {
  return calculation_count.load();
}

void Calculate_steady_current(ResultPage& page) {
  calculate(page, Direction::kCurrent);
}

void Calculate_steady_temperature(ResultPage& page) {
  calculate(page, Direction::kTemperature);
}

}  // namespace kelo::checks
