#pragma once
// The German and English texts of the input form, its pages and its menus.
// Controls are named by object name ("Label1_55" for Label1(55)). Captions
// follow the access-key convention: "&&" shows one ampersand, a single "&"
// marks the access key.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kelo::form {

struct Caption {
  std::string_view control;
  std::string_view german;
  std::string_view english;
};

// Every fixed caption of the form's controls and menu items (not the window
// title, the tab titles, the bundle list or the three texts that depend on
// the conductor).
std::span<const Caption> form1_captions();

// Titles of the four tabs of SSTab1, tab 0 to 3.
std::span<const Caption> form1_tab_titles();

// The eight entries of the bundle-size list Combo3 (position = count - 1).
std::span<const Caption> bundle_list_entries();

// The text of a control that depends on the conductor data, in a language
// (1 German, 2 English): the conductor type beside Label2_79 ("Label3"), the
// conductor surface ("Label45") and the second row of the layer column
// ("Label2_13"). Empty when the control keeps the text it shows.
struct ConductorTexts {
  std::optional<std::string_view> Label3;
  std::optional<std::string_view> Label45;
  std::string_view Label2_13;
};
ConductorTexts conductor_texts(int16_t Conductor_type, int16_t Conductor_shape,
                               int16_t Method_Puffer, int16_t language);

}  // namespace kelo::form
