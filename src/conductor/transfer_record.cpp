#include "conductor/transfer_record.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string_view>

#include "common/system_reason.h"
#include "conductor/windows1252.h"

namespace kelo::conductor {
namespace {

// Reads members in file order and refuses to go past the end of the bytes it
// was given or past the end of the record.
class Cursor {
 public:
  explicit Cursor(std::span<const std::byte> bytes)
      : bytes_(bytes.first(std::min(bytes.size(), kTransferRecordLength))),
        file_size_(bytes.size()) {}

  bool failed() const { return error_ != TransferReadError::none; }
  TransferReadError error() const { return error_; }
  const std::string& message() const { return message_; }

  int16_t i16() { return static_cast<int16_t>(take_uint(2)); }
  uint32_t u32() { return static_cast<uint32_t>(take_uint(4)); }
  float f32(int member) { return finite(std::bit_cast<float>(u32()), member); }
  double f64(int member) { return finite(std::bit_cast<double>(take_uint(8)), member); }

  std::string fixed_text(std::size_t length) {
    return windows1252_to_utf8(take(length, "fixed text"));
  }

  std::string variable_text(int member) {
    std::size_t at = pos_;
    int16_t length = i16();
    if (failed()) return {};
    if (length < 0 || at + 2 + static_cast<std::size_t>(length) > kTransferRecordLength) {
      fail(TransferReadError::corrupt,
           "member " + std::to_string(member) + " at byte " + std::to_string(at) +
               " has the length " + std::to_string(length) + ", which does not fit in the record");
      return {};
    }
    return windows1252_to_utf8(take(static_cast<std::size_t>(length), "variable text"));
  }

 private:
  std::string_view take(std::size_t n, const char* what) {
    if (failed()) return {};
    if (pos_ + n > bytes_.size()) {
      if (file_size_ >= kTransferRecordLength)
        fail(TransferReadError::corrupt, std::string("a ") + what + " at byte " +
                                             std::to_string(pos_) + " runs past the record");
      else
        fail(TransferReadError::truncated, "the file ends at byte " + std::to_string(file_size_) +
                                               ", before the end of the " + what + " at byte " +
                                               std::to_string(pos_));
      return {};
    }
    std::string_view s(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
    pos_ += n;
    return s;
  }

  uint64_t take_uint(std::size_t n) {
    std::string_view s = take(n, "number");
    uint64_t v = 0;
    for (std::size_t i = s.size(); i-- > 0;) v = (v << 8) | static_cast<uint8_t>(s[i]);
    return v;
  }

  template <typename T>
  T finite(T v, int member) {
    if (!failed() && !std::isfinite(v))
      fail(TransferReadError::corrupt,
           "member " + std::to_string(member) + " is not a finite number");
    return v;
  }

  void fail(TransferReadError e, std::string message) {
    if (failed()) return;
    error_ = e;
    message_ = std::move(message);
  }

  std::span<const std::byte> bytes_;
  std::size_t file_size_;
  std::size_t pos_ = 0;
  TransferReadError error_ = TransferReadError::none;
  std::string message_;
};

TransferReadResult failure(TransferReadError error, const std::string& path,
                           const std::string& detail) {
  TransferReadResult r;
  r.error = error;
  r.message = "Conductor transfer file \"" + path + "\": " + detail;
  return r;
}

}  // namespace

TransferReadResult parse_transfer_record(std::span<const std::byte> bytes,
                                         const std::string& path) {
  if (bytes.empty()) return failure(TransferReadError::truncated, path, "the file is empty");

  Cursor in(bytes);
  Conductor_transfer_record r;
  r.Cond_designation_1 = in.fixed_text(50);
  r.Cond_designation_2 = in.fixed_text(50);
  r.Cond_standard = in.fixed_text(50);
  r.Cond_standard_year = in.i16();
  r.Cond_standard_month = in.i16();
  r.Conductor_type = in.f32(6);
  r.Conductor_shape = in.f32(7);
  r.Cond_cross_section = in.f32(8);
  r.Conductor_diameter = in.f32(9);
  r.Tube_wall_thickness = in.f32(10);
  for (float& v : r.Unused_11_13) v = std::bit_cast<float>(in.u32());
  r.Cond_remark = in.fixed_text(250);
  r.DC_resistance_20C = in.f32(15);
  r.GMR = in.f32(16);
  r.AC_resistance_frequency = in.f32(17);
  for (int i = 0; i < 12; ++i) r.AC_RT_pairs[i] = in.f32(18 + i);
  r.Cond_rated_current = in.f32(30);
  r.Cond_max_temperature = in.f32(31);
  r.Layer_wire_count = in.i16();
  r.Layer_wire_diameter = in.f32(33);
  r.Layer_count = in.i16();
  r.Layer_cross_section = in.f32(35);
  r.Layer_density = in.f64(36);
  r.Layer_heat_capacity = in.f64(37);
  r.Layer_heat_capacity_tc = in.f64(38);
  r.Layer_dc_resistivity_20C = in.f32(39);
  r.Layer_resistivity_alpha = in.f64(40);
  r.Layer_resistivity_beta = in.f32(41);
  r.Core_wire_count = in.i16();
  r.Core_wire_diameter = in.f32(43);
  r.Core_diameter = in.f32(44);
  r.Core_cross_section = in.f32(45);
  r.Core_density = in.f64(46);
  r.Core_heat_capacity = in.f64(47);
  r.Core_heat_capacity_tc = in.f64(48);
  r.Core_dc_resistivity_20C = in.f32(49);
  r.Core_resistivity_alpha = in.f64(50);
  r.Core_resistivity_beta = in.f32(51);
  for (uint32_t& v : r.Unused_52_67) v = in.u32();
  for (int i = 0; i < 10; ++i) r.Unused_texts_68_77[i] = in.variable_text(68 + i);

  if (in.failed()) return failure(in.error(), path, in.message());
  TransferReadResult ok;
  ok.record = std::move(r);
  return ok;
}

TransferReadResult read_transfer_record(const TransferFile& file) {
  using State = TransferFile::State;
  switch (file.state) {
    case State::kRead:
      return parse_transfer_record(file.bytes, file.path);
    case State::kMissing:
      return failure(TransferReadError::missing, file.path, "the file is missing");
    case State::kFolder:
      return failure(TransferReadError::unreadable, file.path, "the path names a folder");
    case State::kNotAFile:
      return failure(TransferReadError::unreadable, file.path, "the path names no regular file");
    case State::kCannotOpen:
      return failure(TransferReadError::unreadable, file.path, "the file cannot be opened");
    case State::kCannotRead:
      return failure(TransferReadError::unreadable, file.path, "the file cannot be read");
  }
  return failure(TransferReadError::unreadable, file.path, "the file cannot be read");
}

std::string transfer_error_text(TransferReadError error, const std::string& path, int language) {
  const bool german = language == 1;
  std::string reason;
  switch (error) {
    case TransferReadError::none:
      return {};
    case TransferReadError::missing:
      reason = german ? "Die Datei wurde nicht gefunden." : "The file was not found.";
      break;
    case TransferReadError::unreadable:
      reason = german ? "Die Datei kann nicht gelesen werden; vielleicht ist sie noch von der "
                        "Seildatenbank geöffnet."
                      : "The file cannot be read; the conductor database may still hold it open.";
      break;
    case TransferReadError::truncated:
      reason = german ? "Die Datei ist unvollständig." : "The file is incomplete.";
      break;
    case TransferReadError::corrupt:
      reason = german ? "Die Datei ist beschädigt." : "The file is damaged.";
      break;
  }
  const std::string lead = german ? "Der Leiter kann nicht aus der Übergabedatei gelesen werden:"
                                  : "The conductor cannot be read from the transfer file:";
  const std::string advice =
      german ? "Bitte wählen Sie den Leiter in der Seildatenbank erneut aus."
             : "Please select the conductor in the conductor database (Lumbase) again.";
  return lead + name_on_own_line(path) + reason + "\r\n" + advice + "\r\n";
}

}  // namespace kelo::conductor
