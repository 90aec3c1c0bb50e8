#include "transfer_writer.h"

#include <array>
#include <bit>
#include <stdexcept>

namespace kelo::tools {
namespace {

// Characters of 0x80 to 0x9F; 0 where the code page defines none.
constexpr std::array<char32_t, 32> kUpper = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char to_byte(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (std::size_t i = 0; i < kUpper.size(); ++i)
    if (kUpper[i] != 0 && kUpper[i] == c) return static_cast<char>(0x80 + i);
  throw std::invalid_argument("character U+" + std::to_string(static_cast<uint32_t>(c)) +
                              " has no Windows-1252 byte");
}

class Writer {
 public:
  void fixed_text(const std::string& utf8, std::size_t width) {
    std::string bytes = utf8_to_windows1252(utf8);
    if (bytes.size() > width)
      throw std::invalid_argument("text \"" + utf8 + "\" is longer than " + std::to_string(width));
    bytes.resize(width, ' ');
    out_.insert(out_.end(), bytes.begin(), bytes.end());
  }
  void i16(int16_t v) { le(static_cast<uint16_t>(v), 2); }
  void u32(uint32_t v) { le(v, 4); }
  void f32(float v) { le(std::bit_cast<uint32_t>(v), 4); }
  void f64(double v) { le(std::bit_cast<uint64_t>(v), 8); }
  void variable_text(const std::string& utf8) {
    const std::string bytes = utf8_to_windows1252(utf8);
    i16(static_cast<int16_t>(bytes.size()));
    out_.insert(out_.end(), bytes.begin(), bytes.end());
  }
  std::vector<uint8_t>& bytes() { return out_; }

 private:
  void le(uint64_t v, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  std::vector<uint8_t> out_;
};

}  // namespace

std::string utf8_to_windows1252(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t n = b < 0x80           ? 1
                    : (b >> 5) == 0x6  ? 2
                    : (b >> 4) == 0xE  ? 3
                    : (b >> 3) == 0x1E ? 4
                                       : 0;
    if (n == 0 || i + n > text.size()) throw std::invalid_argument("malformed UTF-8");
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
      const auto cont = static_cast<unsigned char>(text[i + k]);
      if ((cont >> 6) != 0x2) throw std::invalid_argument("malformed UTF-8");
      c = (c << 6) | (cont & 0x3F);
    }
    out += to_byte(c);
    i += n;
  }
  return out;
}

std::vector<uint8_t> encode_transfer_record(const conductor::Conductor_transfer_record& r) {
  Writer w;
  w.fixed_text(r.Cond_designation_1, 50);
  w.fixed_text(r.Cond_designation_2, 50);
  w.fixed_text(r.Cond_standard, 50);
  w.i16(r.Cond_standard_year);
  w.i16(r.Cond_standard_month);
  w.f32(r.Conductor_type);
  w.f32(r.Conductor_shape);
  w.f32(r.Cond_cross_section);
  w.f32(r.Conductor_diameter);
  w.f32(r.Tube_wall_thickness);
  for (float v : r.Unused_11_13) w.f32(v);
  w.fixed_text(r.Cond_remark, 250);
  w.f32(r.DC_resistance_20C);
  w.f32(r.GMR);
  w.f32(r.AC_resistance_frequency);
  for (float v : r.AC_RT_pairs) w.f32(v);
  w.f32(r.Cond_rated_current);
  w.f32(r.Cond_max_temperature);
  w.i16(r.Layer_wire_count);
  w.f32(r.Layer_wire_diameter);
  w.i16(r.Layer_count);
  w.f32(r.Layer_cross_section);
  w.f64(r.Layer_density);
  w.f64(r.Layer_heat_capacity);
  w.f64(r.Layer_heat_capacity_tc);
  w.f32(r.Layer_dc_resistivity_20C);
  w.f64(r.Layer_resistivity_alpha);
  w.f32(r.Layer_resistivity_beta);
  w.i16(r.Core_wire_count);
  w.f32(r.Core_wire_diameter);
  w.f32(r.Core_diameter);
  w.f32(r.Core_cross_section);
  w.f64(r.Core_density);
  w.f64(r.Core_heat_capacity);
  w.f64(r.Core_heat_capacity_tc);
  w.f32(r.Core_dc_resistivity_20C);
  w.f64(r.Core_resistivity_alpha);
  w.f32(r.Core_resistivity_beta);
  for (uint32_t v : r.Unused_52_67) w.u32(v);
  if (w.bytes().size() != conductor::kTransferFixedPartLength)
    throw std::logic_error("fixed part has the wrong length");
  for (const std::string& t : r.Unused_texts_68_77) w.variable_text(t);
  if (w.bytes().size() > conductor::kTransferRecordLength)
    throw std::invalid_argument("the variable texts do not fit in the record");
  w.bytes().resize(conductor::kTransferRecordLength, 0);
  return std::move(w.bytes());
}

}  // namespace kelo::tools
