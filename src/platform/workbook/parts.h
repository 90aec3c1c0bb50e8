#pragma once
// The parts a save writes anew, made as the archive is written.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelo::platform::xlsx {

// A part the save writes anew, made piece by piece as the archive is
// written, so that no more than a piece of it is held at a time.
class PartWriter {
 public:
  virtual ~PartWriter() = default;
  virtual bool open() = 0;
  // The next piece into out (replacing what it held); done after the last.
  virtual bool next(std::string& out, bool& done) = 0;
  virtual void close() = 0;
  // How long the part will be, where that is known before it is made: it
  // is told to libzip before the part is written, for an entry of unknown
  // size gets the 64-bit extension in its headers, which spreadsheet
  // programs are strict about. False where it is not: the save makes the
  // part once to count it.
  virtual bool size(std::uint64_t& bytes) {
    (void)bytes;
    return false;
  }
};

// A part whose text is made whole when it is written (or given).
class TextPart final : public PartWriter {
 public:
  explicit TextPart(std::string text) : text_(std::move(text)), given_(true) {}
  explicit TextPart(std::function<std::string()> make) : make_(std::move(make)) {}
  bool open() override {
    if (!given_ && !made_) text_ = make_();
    made_ = true;
    sent_ = false;
    return true;
  }
  // The text is made here and kept for open, which follows at once.
  bool size(std::uint64_t& bytes) override {
    if (!given_ && !made_) text_ = make_();
    made_ = true;
    bytes = text_.size();
    return true;
  }
  bool next(std::string& out, bool& done) override {
    out.clear();
    if (!sent_) out = given_ ? text_ : std::move(text_);
    sent_ = true;
    done = true;
    return true;
  }
  void close() override {
    if (given_) return;
    std::string().swap(text_);
    made_ = false;
  }

 private:
  std::string text_;
  std::function<std::string()> make_;
  bool given_ = false;
  bool made_ = false;
  bool sent_ = false;
};

// What the stale-value pass gives the save: the sheets it writes anew, and
// what their verdicts and texts take, counted in parsed until the save ends.
// refused: the part of a sheet that could not be read within the budget;
// damaged: that of a sheet that is not well-formed.
struct StaleValues {
  std::vector<std::pair<std::string, std::unique_ptr<PartWriter>>> rewritten;
  std::uint64_t held = 0;
  std::string refused, damaged;
};

// The parts a save writes anew, by folded part name.
using Replaced = std::map<std::string, std::unique_ptr<PartWriter>>;

// What came of writing the workbook's archive by hand.
enum class ArchiveWritten {
  kWritten,
  kFailed,    // a part could not be made; error says which
  kNotPlain,  // an archive with the 64-bit extension: libzip writes it
};

// The archive of source (names: its entries' names, by index) written into
// out with the replaced parts made anew and the dropped ones left out;
// every other entry copied byte for byte, its central record changed only
// in the offset of its local header (archive.cpp).
ArchiveWritten write_archive_as_it_stands(std::string_view source,
                                          const std::vector<std::string>& names,
                                          const Replaced& replaced,
                                          const std::set<std::string>& dropped,
                                          std::vector<char>& out, std::string& error);

}  // namespace kelo::platform::xlsx
