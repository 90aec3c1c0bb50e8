// The result page of the short-circuit form: opening it checks the inputs,
// runs the proof and shows its outcome.

#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <cmath>
#include <string>

#include "common/convert.h"
#include "common/host.h"
#include "model/checks.h"
#include "model/short_circuit.h"
#include "platform/busy_pointer.h"
#include "short_circuit/ks_form1.h"
#include "short_circuit/ks_handler.h"
#include "short_circuit/ks_look.h"
#include "short_circuit/proof.h"

namespace kelo::short_circuit {
namespace {

// The index of the result tab; the proof runs only when this tab becomes current.
constexpr int kResultPage = 2;

}  // namespace

void KS_Form1::SSTab1_Click() {
  // The tab-change handler passes its work to run_handler under its own name.
  run_handler("SSTab1_Click", [this] { page_change(); });
}

void KS_Form1::page_change() {
  // A page change leaves the field: a text still incomplete is checked now.
  if (!check_incomplete_field()) return;
  // Every result frame is hidden on each page change, so no frame from an earlier run stays
  // visible; Show_results shows again only those that fit the current inputs.
  for (QGroupBox* frame : {Frame2, Frame3, Frame4, Frame7, Frame8}) frame->setVisible(false);
  if (SSTab1->currentIndex() == kResultPage) {
    // The hourglass until a message or the results show.
    platform::BusyPointer busy;
    int16_t& input_ok = model::checks().Input_ok;
    // -1 means not yet decided; each failure path sets 0, so the value stays -1 only when the
    // checks pass.
    input_ok = -1;
    if (const std::optional<CalcCheckFailure> failure = check_calculation_inputs(members)) {
      // The busy pointer is released before any message box.
      busy.release();
      // For a non-minimum failure the tab switches to the failing page before the message; for a
      // minimum failure the message and focus come first, and the tab then goes to page 0.
      if (!failure->minimum) {
        SSTab1->setCurrentIndex(failure->page);
        host().message_box(failure->text, mb::kCritical, failure->title);
        input_ok = 0;
        focus_control(failure->focus);
      } else {
        host().message_box(failure->text, mb::kCritical, failure->title);
        focus_control(failure->focus);
        SSTab1->setCurrentIndex(0);
        input_ok = 0;
      }
    }
    if (input_ok == -1) {
      // The proof runs on a copy of the form's values converted into the model's input type.
      const model::ShortCircuitInputs inputs = cells_from_members(members);
      const ProofOutcome outcome = Check_thermal_strength(inputs);
      if (outcome.refusal) {
        // Inputs the formulas cannot take: said like a failed check, and the
        // cells keep the last run.
        busy.release();
        const ControlPlace place = place_of(outcome.refusal->input);
        SSTab1->setCurrentIndex(place.page);
        host().message_box(outcome.refusal->text, mb::kCritical, kRefusalTitle);
        input_ok = 0;
        focus_control(place.control);
      } else {
        model::ShortCircuitCells& cells = model::short_circuit();
        // Inputs and results are stored together and only on success, so Show_results always reads
        // a matching pair.
        cells.inputs = inputs;
        store_results(outcome, cells.results);
        Show_results();
      }
    }
  }
}

// Reads only the stored model cells: Frame3 always shows, Frame2 shows when Ks_ith_mode is 1,
// Frame4 when Ks_object_kind is 1, and Frame7 or Frame8 when it is 2.
void KS_Form1::Show_results() {
  const model::ShortCircuitCells& cells = model::short_circuit();
  const model::ShortCircuitInputs& in = cells.inputs;
  const model::ShortCircuitResults& r = cells.results;
  auto text = [](QLabel* label, const std::string& t) { label->setText(look::qs(t)); };
  // Writing a value also resets the box to the window colour, which undoes the light grey given to
  // unused cells below.
  auto value = [&](int index, double v, const char* pattern) {
    QLabel* label = Label_results[index];
    text(label, format_number(v, pattern));
    look::set_back(label, look::window_colour());
  };
  // The answers are the proof's verdict, never a second comparison.
  auto yes_no = [&](int index, bool yes) { text(Label_results[index], yes ? "ja" : "nein"); };

  Frame3->setTitle(QString());
  Frame3->setVisible(true);
  // With no verdict, Label72 keeps its earlier text and colour.
  if (const std::optional<Verdict> verdict = proof_verdict(r)) {
    Label72->setText(look::qs(verdict->text));
    look::set_fore(Label72, verdict->proved ? look::kGreen : look::kRed);
  }

  const QString section = QString::fromUtf8("Zwischenergebnisse nach EN 60865-1 ; Abschnitt ");
  if (in.Ks_ith_mode == 1) {
    // Boxes 5–13 are cleared to grey first, so flows beyond Ks_flow_count stay empty; with 2
    // flows, boxes 5–10 are filled and 11–13 stay grey.
    for (int i = 5; i <= 13; ++i) {
      Label_results[i]->setText(QString());
      look::set_back(Label_results[i], look::kLightGrey);
    }
    const char* ith_patterns[] = {"#####0.0#", "#####0.0#", kIthPattern};
    for (int flow = 0; flow < 3; ++flow) {
      if (in.Ks_flow_count < flow + 1) break;
      const auto k = static_cast<std::size_t>(flow);
      // The m and n factors are interleaved: flow k reads entries 2k and 2k+1, so flow 1 puts
      // entries 2 and 3 into boxes 8 and 9.
      value(5 + 3 * flow, r.Ks_m_n_factors[2 * k], kFactorPattern);
      value(6 + 3 * flow, r.Ks_m_n_factors[2 * k + 1], kFactorPattern);
      value(7 + 3 * flow, r.Ks_ith_per_flow[k], ith_patterns[flow]);
    }
    value(14, r.Ks_ith_tk[0], kIthPattern);
    value(16, r.Ks_ith_tk[1], kIthPattern);
    Frame2->setTitle(section + QStringLiteral("3.2.2"));
    Frame2->setVisible(true);
  }

  if (in.Ks_object_kind == 1) {
    value(29, r.Ks_sthr[0], kDensityPattern);
    value(28, r.Ks_sthr[1], kDensityPattern);
    value(27, r.Ks_sthr[2], kDensityPattern);
    value(26, r.Ks_sthr[3], kDensityPattern);
    yes_no(25, r.Ks_result_flags[1] == 1);
    Frame4->setTitle(section + QStringLiteral("3.2.4.2"));
    Frame4->setVisible(true);
  }

  if (in.Ks_object_kind == 2) {
    const double tk = r.Ks_ith_tk[1];
    const double tkr = in.Ks_tkr_ithr[0];
    const double ithr = in.Ks_tkr_ithr[1];
    if (tk <= tkr) {
      yes_no(0, true);
      yes_no(1, r.Ks_result_flags[0] == 1);
      Frame7->setTitle(section + QStringLiteral("3.2.4.1"));
      Frame7->setVisible(true);
      Frame8->setVisible(false);
    } else {
      // Shown only when T_k > T_kr; with I_thr = 20, T_kr = 1 and T_k = 4, the limit is 20 *
      // sqrt(0.25) = 10.
      const double limit = ithr * std::sqrt(tkr / tk);
      yes_no(2, false);
      text(Label_results[3], format_number(limit, kDensityPattern));
      yes_no(4, r.Ks_result_flags[0] == 1);
      Frame8->setTitle(section + QStringLiteral("3.2.4.1"));
      Frame8->setVisible(true);
      Frame7->setVisible(false);
    }
  }
}

}  // namespace kelo::short_circuit
