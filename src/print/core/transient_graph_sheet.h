#pragma once
// The transient graph sheet without a drawing target: its title, the
// information column and the labels of the time, temperature and current
// axes. The axes are the transient diagram window's, which it worked out
// for the same run when it opened, so the printed curves match the labels.

#include <array>
#include <optional>
#include <string>

#include "diagrams/core/transient_diagram.h"

namespace kelo::print {

// The frame of the last run as the diagram window stored it; when the
// window has stored none, the frame it would store.
diagrams::TransientFrame window_transient_frame(transient::Variant variant);

struct TransientSheetTexts {
  std::string title;
  std::array<std::string, 8> info;  // the column right of the plot, top down
  bool minutes = false;             // the time axis counts minutes
  std::string time_caption;
  std::string time_note;
  std::array<std::string, 11> time_labels;
  std::string temperature_caption;
  std::string temperature_note;
  std::array<std::string, 9> temperature_labels;  // from the bottom
  std::string current_caption;
  std::string current_note;
  std::array<std::string, 9> current_labels;  // bundle currents, from the bottom
};

TransientSheetTexts transient_sheet_texts(const diagrams::TransientFrame& frame);

}  // namespace kelo::print
