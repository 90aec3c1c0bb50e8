#include "platform/ini_file.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/safe_file.h"

namespace kelo::platform {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

char fold(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

// One line of the file: its text and its line end ("\r\n", "\n", a lone
// "\r" as old Mac editors write, or none for a last line without one), both
// views into the file's bytes.
struct Line {
  std::string_view text;
  std::string_view eol;
};

std::vector<Line> split_lines(std::string_view data) {
  std::vector<Line> lines;
  std::size_t pos = 0;
  while (pos < data.size()) {
    std::size_t end = data.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) {
      lines.push_back({data.substr(pos), {}});
      break;
    }
    std::size_t next = end + 1;
    if (data[end] == '\r' && next < data.size() && data[next] == '\n') ++next;
    lines.push_back({data.substr(pos, end - pos), data.substr(end, next - end)});
    pos = next;
  }
  return lines;
}

enum class Kind { other, section, entry };

struct Parsed {
  Kind kind = Kind::other;
  std::string_view name;   // section or key name, trimmed
  std::string_view value;  // entries only, trimmed
};

Parsed parse(std::string_view text) {
  constexpr std::string_view bom = "\xEF\xBB\xBF";
  if (text.substr(0, bom.size()) == bom) text.remove_prefix(bom.size());
  std::string_view t = trim(text);
  if (t.empty() || t.front() == ';') return {};
  if (t.front() == '[') {
    std::size_t close = t.find(']');
    if (close == std::string_view::npos) return {};
    return {Kind::section, trim(t.substr(1, close - 1)), {}};
  }
  std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) return {};
  std::string_view name = trim(t.substr(0, eq));
  if (name.empty()) return {};
  return {Kind::entry, name, trim(t.substr(eq + 1))};
}

// Where section and key lie in the file: the first section of that name,
// the first key of that name in it, and the section's last key line.
struct Location {
  std::optional<std::size_t> section;
  std::optional<std::size_t> key;
  std::size_t last_in_section = 0;  // the header when the section holds no key
};

Location locate(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
  Location loc;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Parsed p = parse(lines[i].text);
    if (p.kind == Kind::section) {
      if (loc.section) break;
      if (same_name(p.name, section)) loc.section = loc.last_in_section = i;
    } else if (p.kind == Kind::entry && loc.section) {
      loc.last_in_section = i;
      if (same_name(p.name, key)) {
        loc.key = i;
        break;
      }
    }
  }
  return loc;
}

std::optional<std::string> read_all(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) return std::nullopt;
  return bytes.toStdString();
}

std::string_view unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// The first max_chars characters of s; a character is one UTF-8 sequence.
std::string_view cut(std::string_view s, std::size_t max_chars) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    bool continuation = (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
    if (!continuation && chars++ == max_chars) return s.substr(0, i);
  }
  return s;
}

bool has_line_end(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

std::string ini_read(const std::string& path, std::string_view section, std::string_view key,
                     std::string_view def) {
  std::optional<std::string> data = read_all(path);
  if (!data) return std::string(def);
  std::vector<Line> lines = split_lines(*data);
  Location loc = locate(lines, trim(section), trim(key));
  if (!loc.key) return std::string(def);
  return std::string(unquote(parse(lines[*loc.key].text).value));
}

std::string ini_read(const std::string& path, std::string_view section, std::string_view key,
                     std::string_view def, std::size_t max_chars) {
  std::string value = ini_read(path, section, key, def);
  return std::string(trim(cut(value, max_chars)));
}

bool ini_has_section(const std::string& path, std::string_view section) {
  std::optional<std::string> data = read_all(path);
  if (!data) return false;
  section = trim(section);
  for (const Line& line : split_lines(*data)) {
    Parsed p = parse(line.text);
    if (p.kind == Kind::section && same_name(p.name, section)) return true;
  }
  return false;
}

FileResult ini_write(const std::string& path, std::string_view section, std::string_view key,
                     std::string_view value, std::chrono::milliseconds lock_wait) {
  section = trim(section);
  key = trim(key);
  if (section.empty() || key.empty() || has_line_end(section) || has_line_end(key) ||
      has_line_end(value) || section.find(']') != std::string_view::npos ||
      key.find('=') != std::string_view::npos || key.front() == ';' || key.front() == '[') {
    FileResult bad{false, EINVAL,
                   "the name or the value would break the lines of the settings file"};
    bad.fault = FileFault::kBadText;
    return bad;
  }

  const QString qpath = QString::fromStdString(path);
  QFileInfo info(qpath);
  if (info.exists() && !info.isFile()) {
    FileResult not_a_file{false, info.isDir() ? EISDIR : 0, "not a regular file"};
    not_a_file.fault = FileFault::kNotAFile;
    return not_a_file;
  }
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::absolute(path, ec).parent_path(), ec);
  if (ec) return {false, ec.value(), std::strerror(ec.value())};
  // Two running programs may write the file at once: each reads, changes and
  // replaces it under the lock, so that neither loses the other's keys.
  const FileLock lock(path, lock_wait);
  if (!lock.held()) return lock.result();
  // Leftovers of a crashed save; a young one may be another instance's save in progress.
  remove_leftover_temp_files(resolved_path(path), kLeftoverTempAge);
  std::string data;
  info.refresh();  // another program may have created it meanwhile
  if (info.exists()) {
    if (is_read_only_file(path)) {
      FileResult read_only{false, EACCES, std::strerror(EACCES)};
      read_only.fault = FileFault::kReadOnlyFile;
      return read_only;
    }
    std::optional<std::string> existing = read_all(path);
    if (!existing) {
      // Never replace a file we could not read.
      const int e = ::access(path.c_str(), R_OK) != 0 ? errno : EIO;
      return {false, e, std::strerror(e)};
    }
    data = std::move(*existing);
  }

  std::vector<Line> lines = split_lines(data);
  // New lines end as the file's first line does.
  std::string_view eol = "\n";
  if (!lines.empty() && !lines.front().eol.empty()) eol = lines.front().eol;
  Location loc = locate(lines, section, key);
  auto offset = [&](std::string_view part) {
    return static_cast<std::size_t>(part.data() - data.data());
  };

  std::string out;
  out.reserve(data.size() + section.size() + key.size() + value.size() + 8);
  if (loc.key) {
    const Line& line = lines[*loc.key];
    std::string_view name = parse(line.text).name;  // keeps the file's spelling
    out.append(data, 0, offset(name) + name.size());
    out += '=';
    out += value;
    out += line.eol;
    out.append(data, offset(line.text) + line.text.size() + line.eol.size());
  } else if (loc.section) {
    const Line& after = lines[loc.last_in_section];
    std::size_t split = offset(after.text) + after.text.size() + after.eol.size();
    out.append(data, 0, split);
    if (after.eol.empty()) out += eol;
    out += key;
    out += '=';
    out += value;
    out += eol;
    out.append(data, split);
  } else {
    out = data;
    if (!out.empty()) {
      if (lines.back().eol.empty()) out += eol;
      if (!trim(lines.back().text).empty()) out += eol;
    }
    out += '[';
    out += section;
    out += ']';
    out += eol;
    out += key;
    out += '=';
    out += value;
    out += eol;
  }

  return replace_file(path, out);
}

}  // namespace kelo::platform
