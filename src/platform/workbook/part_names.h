#pragma once
// Part names resolved from relationships.
#include <cstddef>
#include <string>
#include <string_view>

namespace kelo::platform::xlsx {

std::string resolve_target(const std::string& source_part, std::string_view target);
std::string rels_part_of(const std::string& part);

struct Relationship {
  std::string id;
  std::string type;
  std::string target;  // resolved part name
  bool external = false;
};

// The longest Id, Type or Target a relationship may have. A part name or a
// type of a real workbook takes a few hundred bytes at most; a longer one is
// damage, and the bound keeps what resolving a target copies small.
inline constexpr std::size_t kMaxRelationshipText = 64U << 10;

}  // namespace kelo::platform::xlsx
