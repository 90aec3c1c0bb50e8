#pragma once
// The parts a save writes anew, made piece by piece as they are deflated.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kelo::platform::xlsx {

// A part the save writes anew, made piece by piece as it is deflated, so
// that no more than a piece of its text is held at a time.
class PartWriter {
 public:
  virtual ~PartWriter() = default;
  virtual bool open() = 0;
  // The next piece into out (replacing what it held); done after the last.
  virtual bool next(std::string& out, bool& done) = 0;
  virtual void close() = 0;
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

}  // namespace kelo::platform::xlsx
