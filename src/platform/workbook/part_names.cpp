// Part names resolved from relationships.

#include "platform/workbook/part_names.h"

#include <string>
#include <vector>

#include "platform/workbook/xml.h"

namespace kelo::platform::xlsx {

namespace {

std::string percent_decoded(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A '%' is decoded only when two hex digits follow it. Example: "a%20b" decodes the escape,
    // while "100%" stays as written.
    if (s[i] == '%' && i + 2 < s.size() && hex_value(s[i + 1]) >= 0 && hex_value(s[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string folder_of(const std::string& part) {
  const auto slash = part.rfind('/');
  // The folder keeps its trailing slash: "xl/workbook.xml" gives "xl/", and a name without a slash
  // gives empty.
  return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

}  // namespace

// A relationship's target as a part name (no leading slash, no "..").
std::string resolve_target(const std::string& source_part, std::string_view target) {
  std::string t = percent_decoded(target);
  // A leading slash resolves from the package root. Any other target resolves from the source
  // part's folder.
  std::string joined = !t.empty() && t.front() == '/' ? t.substr(1) : folder_of(source_part) + t;
  std::vector<std::string> segments;
  std::size_t start = 0;
  while (start <= joined.size()) {
    const auto slash = joined.find('/', start);
    const std::string seg =
        joined.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    // ".." drops the last segment but never goes above the root. Example: "xl/workbook.xml" with
    // "../docProps/app.xml" gives "docProps/app.xml".
    if (seg == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!seg.empty() && seg != ".") {
      segments.push_back(seg);
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  std::string out;
  for (const auto& s : segments) out += (out.empty() ? "" : "/") + s;
  return out;
}

std::string rels_part_of(const std::string& part) {
  const auto slash = part.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
  const std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
  // Example: "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels".
  return folder + "_rels/" + file + ".rels";
}

}  // namespace kelo::platform::xlsx
