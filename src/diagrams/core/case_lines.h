#pragma once
// The case lines above both diagrams.

#include <cstdint>
#include <string>

namespace kelo::diagrams {

// "single conductor", "2-conductor-bundle" ... by bundle count 1 to 8 in
// German (1) or English (2); empty otherwise.
std::string bundle_text(int16_t bundle_count, int16_t language);

// Designations, standard and bundle of the case's conductor.
std::string conductor_line(int16_t language);

}  // namespace kelo::diagrams
