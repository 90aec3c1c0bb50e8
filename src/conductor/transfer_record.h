#pragma once
// The conductor transfer file: the conductor-database application writes the
// conductor its user chose as record 1 of a file of 714-byte records.
//
// Layout: 77 members without gaps, little-endian. Integers are 16-bit, Singles
// IEEE binary32, Doubles binary64. Fixed texts are Windows-1252 bytes padded
// with blanks; the ten variable texts at the end are a 16-bit byte count and
// that many bytes. The fixed part takes bytes 0 to 673; the variable texts
// follow and must end by byte 714; whatever follows them is filler.
//
// Reading is all or nothing: a file that is missing, cannot be read, ends
// before the last variable text does, has a length prefix that is negative or
// runs past byte 714, or holds a non-finite number in a member the program
// uses, gives an error and no record. A file may end right after the last
// text (the filler is never read); bytes after record 1 are ignored.
//
// Nothing here touches a file: the platform layer reads the file into a
// TransferFile and the record is decoded from its bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kelo::conductor {

inline constexpr std::size_t kTransferRecordLength = 714;
inline constexpr std::size_t kTransferFixedPartLength = 674;

// One record in memory, members in file order. Texts are UTF-8; the fixed
// texts keep their padding blanks (50 or 250 characters). Members are named
// after the cells of the input data set they fill.
struct Conductor_transfer_record {
  std::string Cond_designation_1;   //  1: fixed text, 50 bytes
  std::string Cond_designation_2;   //  2: fixed text, 50 bytes
  std::string Cond_standard;        //  3: fixed text, 50 bytes
  int16_t Cond_standard_year = 0;   //  4
  int16_t Cond_standard_month = 0;  //  5
  float Conductor_type =
      0.0F;  //  6: 0 not defined, 1 homogeneous, 2 steel core, 3 tube, 4 non-magnetic core
  float Conductor_shape = 0.0F;      //  7: 1 round wires, 2 smooth, 0 not defined
  float Cond_cross_section = 0.0F;   //  8: mm²
  float Conductor_diameter = 0.0F;   //  9: mm
  float Tube_wall_thickness = 0.0F;  // 10: mm, tubular busbars
  std::array<float, 3> Unused_11_13{};
  std::string Cond_remark;               // 14: fixed text, 250 bytes
  float DC_resistance_20C = 0.0F;        // 15: Ohm/km
  float GMR = 0.0F;                      // 16: mm; 0 or less: none
  float AC_resistance_frequency = 0.0F;  // 17: Hz
  // 18 to 29: AC resistance k (Ohm/km, ascending) and its temperature (°C),
  // as pairs R1, T1, R2, T2 … R6, T6.
  std::array<float, 12> AC_RT_pairs{};
  float Cond_rated_current = 0.0F;                 // 30: A
  float Cond_max_temperature = 0.0F;               // 31: °C
  int16_t Layer_wire_count = 0;                    // 32
  float Layer_wire_diameter = 0.0F;                // 33: mm
  int16_t Layer_count = 0;                         // 34
  float Layer_cross_section = 0.0F;                // 35: mm²
  double Layer_density = 0.0;                      // 36: kg/m³
  double Layer_heat_capacity = 0.0;                // 37: J/(kg K)
  double Layer_heat_capacity_tc = 0.0;             // 38: 10^-4/K
  float Layer_dc_resistivity_20C = 0.0F;           // 39: nOhm m
  double Layer_resistivity_alpha = 0.0;            // 40: 10^-3/K
  float Layer_resistivity_beta = 0.0F;             // 41: 10^-7/K²
  int16_t Core_wire_count = 0;                     // 42: 0 = no core
  float Core_wire_diameter = 0.0F;                 // 43: mm
  float Core_diameter = 0.0F;                      // 44: mm
  float Core_cross_section = 0.0F;                 // 45: mm²
  double Core_density = 0.0;                       // 46: kg/m³
  double Core_heat_capacity = 0.0;                 // 47: J/(kg K)
  double Core_heat_capacity_tc = 0.0;              // 48: 10^-4/K
  float Core_dc_resistivity_20C = 0.0F;            // 49: nOhm m
  double Core_resistivity_alpha = 0.0;             // 50: 10^-3/K
  float Core_resistivity_beta = 0.0F;              // 51: 10^-7/K²
  std::array<uint32_t, 16> Unused_52_67{};         // raw bits: Single or 32-bit integer
  std::array<std::string, 10> Unused_texts_68_77;  // variable texts
};

enum class TransferReadError {
  none,
  missing,     // no such file
  unreadable,  // a folder or no regular file, no permission, locked or a read error
  truncated,   // the file ends before the record's data does
  corrupt,     // a length prefix out of range, or a number that is no number
};

struct TransferReadResult {
  std::optional<Conductor_transfer_record> record;
  TransferReadError error = TransferReadError::none;
  std::string message;  // what went wrong, in English, with the path; empty on success
};

// What the platform layer found at the transfer file's path.
struct TransferFile {
  enum class State {
    kRead,        // bytes holds the file
    kMissing,     // nothing at the path, or no path
    kFolder,      // the path names a folder
    kNotAFile,    // the path names a pipe, a device or another non-regular file
    kCannotOpen,  // no permission, locked
    kCannotRead,  // opened, but reading failed
  };
  std::string path;
  State state = State::kMissing;
  std::vector<std::byte> bytes;
};

// Decodes record 1 from the bytes of a transfer file (the path only goes into
// the message). Never reads outside bytes, whatever they hold.
TransferReadResult parse_transfer_record(std::span<const std::byte> bytes,
                                         const std::string& path = {});

// Record 1 of a transfer file as read, or why there is none.
TransferReadResult read_transfer_record(const TransferFile& file);

// A message for the user: language 1 German, any other English.
std::string transfer_error_text(TransferReadError error, const std::string& path, int language);

}  // namespace kelo::conductor
