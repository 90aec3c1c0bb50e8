#pragma once
// Workbooks for the workbook tests: the shipped templates written by the
// template tool into a temporary folder, and workbooks put together part by
// part, as other programs write them.

#include <zip.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "../support/on_stop.h"  // also for the tools that take these helpers
#include "workbook_templates.h"

namespace kelo::test {

namespace fs = std::filesystem;

using Parts = std::vector<std::pair<std::string, std::string>>;  // name, content, in order

// stored: the parts kept as they are, not compressed; time: every entry's
// time where not 0 (else libzip's, the time of writing).
inline std::vector<char> zip_bytes(const Parts& parts, bool stored = false, time_t time = 0) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &err);
  zip_source_keep(src);
  zip_t* z = zip_open_from_source(src, ZIP_TRUNCATE, &err);
  if (z == nullptr) throw std::runtime_error("zip");
  for (const auto& [name, content] : parts) {
    zip_source_t* s = zip_source_buffer(z, content.data(), content.size(), 0);
    const zip_int64_t added = zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_UTF_8);
    if (added < 0) throw std::runtime_error(name);
    if (time != 0) zip_file_set_mtime(z, static_cast<zip_uint64_t>(added), time, 0);
    if (stored) zip_set_file_compression(z, static_cast<zip_uint64_t>(added), ZIP_CM_STORE, 0);
  }
  if (zip_close(z) != 0) throw std::runtime_error("zip close");
  zip_source_open(src);
  zip_source_seek(src, 0, SEEK_END);
  const zip_int64_t size = zip_source_tell(src);
  zip_source_seek(src, 0, SEEK_SET);
  std::vector<char> bytes(static_cast<std::size_t>(size));
  zip_source_read(src, bytes.data(), bytes.size());
  zip_source_close(src);
  zip_source_free(src);
  zip_error_fini(&err);
  return bytes;
}

// Every name of a zip's entries (in the local headers and the central
// directory) written over by another of its length: libzip writes no two
// entries of one name, yet a crafted archive has them.
inline void rename_entries(std::vector<char>& bytes, const std::string& from,
                           const std::string& to) {
  if (from.size() != to.size()) throw std::runtime_error("names of different lengths");
  for (auto at = bytes.begin();
       (at = std::search(at, bytes.end(), from.begin(), from.end())) != bytes.end();)
    at = std::copy(to.begin(), to.end(), at);
}

// Every entry of a zip: name and uncompressed content, in order.
inline Parts unzip(const std::vector<char>& bytes) {
  Parts parts;
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err);
  zip_t* z = zip_open_from_source(src, ZIP_RDONLY, &err);
  zip_error_fini(&err);
  if (z == nullptr) {
    zip_source_free(src);
    throw std::runtime_error("not a zip");
  }
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
    std::string content(static_cast<std::size_t>(st.size), '\0');
    zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
    if (f == nullptr ||
        zip_fread(f, content.data(), content.size()) != static_cast<zip_int64_t>(content.size()))
      throw std::runtime_error("entry");
    zip_fclose(f);
    parts.emplace_back(st.name, content);
  }
  zip_discard(z);
  return parts;
}

inline std::vector<char> file_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const fs::path& p, const std::vector<char>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// An owner file as a spreadsheet program writes it, byte for byte: the
// name's length in a byte and the name in its code page, padded with
// blanks to 54 bytes, then the length in two bytes and the name in UTF-16LE,
// padded with blanks to 54 letters.
inline std::string spreadsheet_owner_file(const std::string& narrow, const std::u16string& wide) {
  std::string f(1, static_cast<char>(narrow.size()));
  f += narrow + std::string(54 - narrow.size(), ' ');
  f += static_cast<char>(wide.size() & 0xff);
  f += static_cast<char>(wide.size() >> 8);
  for (std::size_t i = 0; i < 54; ++i) {
    const char16_t c = i < wide.size() ? wide[i] : u' ';
    f += static_cast<char>(c & 0xff);
    f += static_cast<char>(c >> 8);
  }
  return f;
}

inline std::string part(const Parts& parts, const std::string& name) {
  for (const auto& [n, c] : parts)
    if (n == name) return c;
  throw std::runtime_error("no part " + name);
}

// Adds a sheet after the workbook's last: its part, its relationship and
// its content type (a chart sheet when chart). The workbook part is
// xl/workbook.xml, the sheet's part one below xl/.
inline void add_sheet(Parts& parts, const std::string& name, const std::string& sheet_part,
                      std::string content, bool chart = false) {
  const std::string id = "rIdAdded" + std::to_string(parts.size());
  const std::string kind = chart ? "chartsheet" : "worksheet";
  const auto insert_before = [](std::string& text, const std::string& end, const std::string& add) {
    const auto at = text.rfind(end);
    if (at == std::string::npos) throw std::runtime_error("no " + end);
    text.insert(at, add);
  };
  for (auto& [n, c] : parts) {
    if (n == "xl/workbook.xml") {
      const bool prefixed = c.find("</x:sheets>") != std::string::npos;
      insert_before(c, prefixed ? "</x:sheets>" : "</sheets>",
                    std::string(prefixed ? "<x:sheet" : "<sheet") + " name=\"" + name +
                        "\" sheetId=\"" + std::to_string(parts.size() + 100) + "\" r:id=\"" + id +
                        "\"/>");
    } else if (n == "xl/_rels/workbook.xml.rels") {
      insert_before(c, "</Relationships>",
                    "<Relationship Id=\"" + id +
                        "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                        "relationships/" +
                        kind + "\" Target=\"" + sheet_part.substr(3) + "\"/>");
    } else if (n == "[Content_Types].xml") {
      insert_before(c, "</Types>",
                    "<Override PartName=\"/" + sheet_part +
                        "\" ContentType=\"application/"
                        "vnd.openxmlformats-officedocument.spreadsheetml." +
                        kind + "+xml\"/>");
    }
  }
  parts.emplace_back(sheet_part, std::move(content));
}

// What the archive refers to but does not hold: the target of every
// relationship within it, the part of every content type override.
inline std::vector<std::string> dangling_references(const Parts& parts) {
  std::set<std::string> names;
  for (const auto& [n, c] : parts) names.insert(n);
  std::vector<std::string> dangling;
  const std::regex tag("<(Relationship|Override)\\b[^>]*>");
  const auto attribute = [](const std::string& t, const std::string& name) {
    std::smatch m;
    return std::regex_search(t, m, std::regex("\\b" + name + "=\"([^\"]*)\"")) ? m[1].str()
                                                                               : std::string();
  };
  for (const auto& [n, c] : parts) {
    const bool rels = n.size() > 5 && n.ends_with(".rels");
    if (!rels && n != "[Content_Types].xml") continue;
    const std::string folder = rels ? n.substr(0, n.find("_rels/")) : std::string();
    for (auto m = std::sregex_iterator(c.begin(), c.end(), tag); m != std::sregex_iterator(); ++m) {
      const std::string t = m->str();
      std::string target;
      if (rels) {
        if (attribute(t, "TargetMode") == "External") continue;
        target = attribute(t, "Target");
        target = target.starts_with('/') ? target.substr(1) : folder + target;
      } else if (m->str(1) == "Override") {
        target = attribute(t, "PartName").substr(1);
      } else {
        continue;
      }
      if (names.count(target) == 0) dangling.push_back(n + " -> " + target);
    }
  }
  return dangling;
}

// A temporary folder for one test; removed afterwards, also where the test
// program is stopped.
class TempFolder {
 public:
  TempFolder() {
    std::random_device rd;
    path_ = fs::temp_directory_path() /
            ("kelo-wb-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    on_stop_.remove(path_);
    fs::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
  OnStop on_stop_;
};

// The template of that file name, written by the template tool.
inline fs::path make_template(const fs::path& folder, const std::string& name) {
  for (const tools::WorkbookTemplate& t : tools::workbook_templates())
    if (t.file_name == name) {
      const fs::path p = folder / name;
      tools::write_workbook_template(t, p.string());
      return p;
    }
  throw std::runtime_error("no template " + name);
}

// Makes and returns a folder below base whose path takes length bytes, in
// folders of 'd' or of 'ä' (a 'd' first where the number of bytes is odd),
// for paths at the program's limits.
inline fs::path folder_of_length(const fs::path& base, std::size_t length, bool umlauts) {
  fs::path folder = base;
  while (folder.string().size() < length) {
    const std::size_t left = length - folder.string().size() - 1;  // after the slash
    const std::size_t take = left > 200 ? 100 : left;
    std::string name = umlauts ? std::string(take % 2, 'd') : std::string(take, 'd');
    if (umlauts)
      for (std::size_t i = 0; i < take / 2; ++i) name += "ä";
    folder /= name;
  }
  fs::create_directories(folder);
  return folder;
}

inline constexpr const char* kTransientGerman = "Template_calc_german_81a_cfix_transient.xlsx";
inline constexpr const char* kSteadyGerman = "Template_calc_h_german_80.xlsx";

}  // namespace kelo::test
