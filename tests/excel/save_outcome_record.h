#pragma once
// The record of one save outcome, as the corpus of save outcomes keeps it
// (save_outcome_corpus_test.cpp): what the batch said and showed, and the
// files it left beside the workbook, each line made the same on every
// machine and for every user. The corpus file holds these lines of every
// case, sorted; a case's lines begin with its key.

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/file_faults.h"
#include "workbook_support.h"

namespace kelo::test::outcome {

namespace fs = std::filesystem;

// The first 16 hex digits of the SHA-256 of bytes.
inline std::string digest(const std::string& bytes) {
  const QByteArray d = QCryptographicHash::hash(
      QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())),
      QCryptographicHash::Sha256);
  return d.toHex().left(16).toStdString();
}

// Bytes as one line: printable ASCII and UTF-8 as they are, a backslash
// doubled, every other byte as \xNN (a line break as \r, \n).
inline std::string escaped(const std::string& bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\\')
      out += "\\\\";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else if (u >= 0x20 && u != 0x7f)
      out += c;
    else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", u);
      out += hex;
    }
  }
  return out;
}

inline void replace_all(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
}

// Replaces what differs from machine to machine, user to user and run to
// run with placeholders: the work folder, the settings folder, the random
// letters of hidden names, this user's name, the host's name, process ids,
// the time of a lock taken today and a calculation's elapsed time.
class Normaliser {
 public:
  Normaliser(const fs::path& work, const fs::path& appdata) {
    places_ = {{work.string(), "<work>"},
               {appdata.string(), "<appdata>"},
               {appdata.parent_path().string(), "<tests>"}};
    if (const char* home = std::getenv("HOME"); home != nullptr && std::string(home).size() > 1)
      places_.emplace_back(home, "<home>");
    if (const passwd* pw = ::getpwuid(::geteuid()); pw != nullptr) user_ = pw->pw_name;
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0) host_ = host;
    const std::time_t now = std::time(nullptr);
    for (const std::time_t t : {now, now - 86400}) {
      char day[16];
      std::strftime(day, sizeof day, "%d.%m.%Y", std::localtime(&t));
      days_.emplace_back(day);
    }
  }

  // The random letters of the hidden names in names, to be replaced wherever
  // they stand.
  void learn_hidden_names(const std::vector<std::string>& names) {
    static const std::regex hidden(R"(\.kelo-([A-Za-z0-9]{6}))");
    for (const std::string& n : names)
      for (auto m = std::sregex_iterator(n.begin(), n.end(), hidden); m != std::sregex_iterator();
           ++m)
        letters_.insert((*m)[1].str());
  }

  std::string operator()(std::string text) const {
    for (const auto& [from, to] : places_) replace_all(text, from, to);
    for (const std::string& l : letters_) replace_all(text, l, "XXXXXX");
    text = std::regex_replace(text, std::regex(R"(\.kelo-[A-Za-z0-9]{6})"), ".kelo-XXXXXX");
    text = std::regex_replace(text, std::regex(R"(pid=\d+ start=\d+)"), "pid=<pid> start=<start>");
    for (const std::string& day : days_)
      text = std::regex_replace(text, std::regex(day + R"( \d\d:\d\d)"), "<time>");
    text = std::regex_replace(text, std::regex(R"(\d+ h \d\d min \d\d sec)"), "<elapsed>");
    text = std::regex_replace(text, std::regex(R"(\d+ h \d\d min \d\d s)"), "<elapsed>");
    text = word_replaced(text, host_, "<host>");
    return word_replaced(text, user_, "<user>");
  }

  const std::string& user() const { return user_; }

 private:
  // Every whole word word in text (not within a longer name) as to.
  static std::string word_replaced(const std::string& text, const std::string& word,
                                   const std::string& to) {
    if (word.empty()) return text;
    const auto name_char = [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    };
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = 0; (at = text.find(word, at)) != std::string::npos;) {
      const std::size_t end = at + word.size();
      const bool whole =
          (at == 0 || !name_char(text[at - 1])) && (end == text.size() || !name_char(text[end]));
      if (!whole) {
        ++at;
        continue;
      }
      out += text.substr(from, at - from) + to;
      from = at = end;
    }
    return out + text.substr(from);
  }

  std::vector<std::pair<std::string, std::string>> places_;
  std::set<std::string, std::greater<>> letters_;
  std::vector<std::string> days_;
  std::string user_, host_;
};

// The entries of a zip archive as a reader sees them (names and contents,
// in order), digested; empty where bytes are no archive that opens.
inline std::string entries_digest(const std::string& bytes) {
  try {
    std::string all;
    for (const auto& [name, content] : unzip(std::vector<char>(bytes.begin(), bytes.end())))
      all += name + '\0' + std::to_string(content.size()) + '\0' + content;
    return digest(all);
  } catch (const std::exception&) {
    return {};
  }
}

// What a file left beside the workbook holds, on one line: an archive by
// the digest of its entries as a reader sees them, never of its compressed
// bytes, which depend on zlib ("=before" where it is the workbook as it
// was before the batch), a small file by its content made
// the same for every user, a larger one by its size and digest.
inline std::string file_content(const fs::path& p, const std::string& before,
                                const Normaliser& normal) {
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(p, ec)))
    return "link to " + normal(fs::read_symlink(p, ec).string());
  if (fs::is_directory(p, ec)) return "folder";
  if (!fs::is_regular_file(p, ec)) return "other";
  const std::string bytes = read_bytes(p);
  if (bytes == before) return "=before";
  if (bytes.starts_with("PK")) {
    const std::string entries = entries_digest(bytes);
    return entries.empty() ? "damaged archive bytes=" + digest(bytes)
                           : "archive entries=" + entries;
  }
  if (bytes.size() > 400) return "bytes=" + digest(bytes) + " size=" + std::to_string(bytes.size());
  std::string text = bytes;
  // An owner file of ours: the length of the user's name in a byte before it.
  const std::string& user = normal.user();
  if (!user.empty() && text.size() > user.size() && text.substr(1, user.size()) == user &&
      static_cast<unsigned char>(text[0]) == user.size())
    text = "<length>" + text.substr(1);
  return "text=" + escaped(normal(text));
}

// Lines of one case, numbered so that sorting keeps their order: key,
// number, then the line.
class CaseLines {
 public:
  explicit CaseLines(std::string key) : key_(std::move(key)) {}
  void add(const std::string& kind, const std::string& text) {
    char number[8];
    std::snprintf(number, sizeof number, "%03d", static_cast<int>(lines_.size()));
    lines_.push_back(key_ + " #" + number + " " + kind + ": " + text);
  }
  // A text of several lines (\r\n or \n), each a line of its own.
  void add_text(const std::string& kind, const std::string& text) {
    std::size_t from = 0, n = 0;
    for (;;) {
      const std::size_t at = text.find('\n', from);
      std::string line = text.substr(from, at == std::string::npos ? at : at - from);
      if (line.ends_with('\r')) line.pop_back();
      add(kind + "[" + std::to_string(n++) + "]", escaped(line));
      if (at == std::string::npos) return;
      from = at + 1;
    }
  }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::string key_;
  std::vector<std::string> lines_;
};

// The lines of the stored corpus.
inline std::vector<std::string> read_lines(const std::string& file) {
  std::vector<std::string> lines;
  std::ifstream in(file, std::ios::binary);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The key of a corpus line (up to " #").
inline std::string key_of(const std::string& line) {
  return line.substr(0, line.find(" #"));
}

// Writes the lines of the cases recorded into the corpus file anew: their
// old lines go, the lines of every other case stay, the whole sorted. Under
// a lock of the file's folder, so blocks that record at once each keep
// their lines.
inline bool record_cases(const std::string& file, const std::vector<std::string>& lines) {
  const int fd = ::open(fs::path(file).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX) != 0) {
    ::close(fd);
    return false;
  }
  std::set<std::string> keys;
  for (const std::string& l : lines) keys.insert(key_of(l));
  std::vector<std::string> all;
  for (const std::string& l : read_lines(file))
    if (keys.count(key_of(l)) == 0) all.push_back(l);
  all.insert(all.end(), lines.begin(), lines.end());
  std::sort(all.begin(), all.end());
  std::string text;
  for (const std::string& l : all) text += l + "\n";
  const std::string temp = file + ".new";
  write_bytes(temp, text);
  const bool ok = ::rename(temp.c_str(), file.c_str()) == 0;
  ::close(fd);
  return ok;
}

}  // namespace kelo::test::outcome
