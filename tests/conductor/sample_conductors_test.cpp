#include "sample_conductors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/convert.h"
#include "conductor/conductor_import.h"
#include "conductor/transfer_record.h"
#include "model/input_data.h"
#include "transfer_writer.h"

namespace kelo::conductor {
namespace {

namespace fs = std::filesystem;

const fs::path kShipped = fs::path(KELO_SOURCE_DATA_DIR) / "conductors";

std::vector<uint8_t> file_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Record 1 of a shipped file; the test reads the file, the parser its bytes.
TransferReadResult read_shipped(const fs::path& p) {
  const std::vector<uint8_t> bytes = file_bytes(p);
  return parse_transfer_record(std::as_bytes(std::span(bytes)), p.string());
}

TEST(SampleConductors, ShippedFilesAreWhatTheGeneratorWrites) {
  ASSERT_FALSE(tools::sample_conductors().empty());
  for (const tools::SampleConductor& c : tools::sample_conductors()) {
    const fs::path file = kShipped / c.file_name;
    ASSERT_TRUE(fs::is_regular_file(file)) << file;
    EXPECT_EQ(file_bytes(file), tools::encode_transfer_record(tools::sample_record(c)))
        << c.file_name << ": run make_sample_conductors data/conductors";
  }
}

TEST(SampleConductors, EveryShippedFileReadsBackAndSuitsItsKindOfMethod) {
  std::size_t files = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(kShipped)) {
    if (e.path().extension() != ".dat") continue;
    ++files;
    SCOPED_TRACE(e.path().filename().string());
    const TransferReadResult read = read_shipped(e.path());
    ASSERT_TRUE(read.record) << read.message;
    const Conductor_transfer_record& r = *read.record;

    model::InputData overhead, busbar;
    overhead.Method_TB601 = 1;
    overhead.Method_TB207 = 1;
    busbar.Method_Puffer = 1;
    const bool is_tube = r.Conductor_type == 3.0F;
    EXPECT_EQ(check_method_fit(r.Conductor_type, is_tube ? busbar : overhead), MethodFit::kFits);
    EXPECT_NE(check_method_fit(r.Conductor_type, is_tube ? overhead : busbar), MethodFit::kFits);

    // What the steady methods need: diameter, resistances rising with the
    // temperature, the layer's material data; a core where there is one.
    EXPECT_GT(r.Conductor_diameter, 0.0F);
    EXPECT_GT(r.DC_resistance_20C, 0.0F);
    EXPECT_EQ(r.AC_resistance_frequency, 50.0F);
    EXPECT_GT(r.AC_RT_pairs[0], r.DC_resistance_20C);  // skin effect at 20 °C
    for (int k = 1; k < 6; ++k) {
      EXPECT_GT(r.AC_RT_pairs[2 * k], r.AC_RT_pairs[2 * k - 2]);
      EXPECT_GT(r.AC_RT_pairs[2 * k + 1], r.AC_RT_pairs[2 * k - 1]);
    }
    EXPECT_GT(is_tube ? r.Tube_wall_thickness : r.Layer_wire_diameter, 0.0F);
    EXPECT_GT(r.Layer_resistivity_alpha, 0.0);
    EXPECT_GT(r.Layer_heat_capacity, 0.0);
    EXPECT_EQ(r.Core_wire_count > 0, r.Conductor_type == 2.0F);
    if (r.Conductor_type == 2.0F) {
      EXPECT_GT(r.Core_diameter, 0.0F);
      EXPECT_GT(r.Layer_count, 1);
    }
    // A stranded conductor's GMR lies between 0.7 and 1 times its radius.
    if (r.GMR > 0.0F) {
      EXPECT_GT(r.GMR, r.Conductor_diameter / 2 * 0.7F);
      EXPECT_LT(r.GMR, r.Conductor_diameter / 2);
    }
  }
  EXPECT_EQ(files, tools::sample_conductors().size());
}

TEST(SampleConductors, DerivedDataMatchThePublishedTables) {
  struct Published {
    const char* file;
    const char* designation;
    float total_area;  // mm²
    float layer_area;
    float core_area;
  };
  const Published cases[] = {
      {"243-AL1_39-ST1A.dat", "243-AL1/39-ST1A", 282.54F, 243.05F, 39.49F},
      {"490-AL1_64-ST1A.dat", "490-AL1/64-ST1A", 553.83F, 490.28F, 63.55F},
      // 61 x 2.25 mm = 242.54 mm², which the designation rounds to 243
      {"243-AL3.dat", "243-AL3", 242.54F, 242.54F, 0.0F},
      {"Cu_95.dat", "Cu 95", 93.27F, 93.27F, 0.0F},
      {"Tube_100x8_AlMgSi.dat", "Rohr 100 x 8", 2312.21F, 2312.21F, 0.0F},
  };
  for (const Published& p : cases) {
    const TransferReadResult read = read_shipped(kShipped / p.file);
    ASSERT_TRUE(read.record) << read.message;
    EXPECT_EQ(trim(read.record->Cond_designation_1), p.designation) << p.file;
    EXPECT_EQ(read.record->Cond_cross_section, p.total_area) << p.file;
    EXPECT_EQ(read.record->Layer_cross_section, p.layer_area) << p.file;
    EXPECT_EQ(read.record->Core_cross_section, p.core_area) << p.file;
  }
}

// Construction, resistance and rated current as the conductor standards list
// them (EN 50182 with its German tables, DIN 48201-1). Where a standard gives
// no value the sample's own derivation is checked: the copper resistance from
// hard-drawn copper (17.77 nOhm m) with the 19-wire stranding increment of
// aluminium (93-AL1: 0.3081 Ohm/km over 28.264 / 93.27 = 1.0167):
// 17.77 / 93.27 * 1.0167 = 0.1937 Ohm/km.
TEST(SampleConductors, ConstructionResistanceAndCurrentAreTheStandardOnes) {
  struct Standard {
    const char* file;
    int layer_wires;
    float layer_wire_diameter;  // mm
    int layers;
    int core_wires;
    float core_wire_diameter;  // mm
    float diameter;            // mm
    float dc_resistance;       // Ohm/km at 20 °C
    float rated_current;       // A
    float max_temperature;     // °C
  };
  const Standard cases[] = {
      {"243-AL1_39-ST1A.dat", 26, 3.45F, 2, 7, 2.68F, 21.8F, 0.1188F, 645.0F, 80.0F},
      {"490-AL1_64-ST1A.dat", 54, 3.40F, 3, 7, 3.40F, 30.6F, 0.0590F, 960.0F, 80.0F},
      // 243-AL1 (same stranding) has 0.1193 Ohm/km; AL3 wires 32.84 nOhm m:
      // 0.1193 * 32.84 / 28.264 = 0.1386 Ohm/km.
      {"243-AL3.dat", 61, 2.25F, 4, 0, 0.0F, 20.3F, 0.1386F, 580.0F, 80.0F},
      {"Cu_95.dat", 19, 2.50F, 2, 0, 0.0F, 12.5F, 0.1937F, 380.0F, 70.0F},
  };
  for (const Standard& s : cases) {
    SCOPED_TRACE(s.file);
    const TransferReadResult read = read_shipped(kShipped / s.file);
    ASSERT_TRUE(read.record) << read.message;
    const Conductor_transfer_record& r = *read.record;
    EXPECT_EQ(r.Layer_wire_count, s.layer_wires);
    EXPECT_EQ(r.Layer_wire_diameter, s.layer_wire_diameter);
    EXPECT_EQ(r.Layer_count, s.layers);
    EXPECT_EQ(r.Core_wire_count, s.core_wires);
    EXPECT_EQ(r.Core_wire_diameter, s.core_wire_diameter);
    EXPECT_EQ(r.Conductor_diameter, s.diameter);
    EXPECT_EQ(r.DC_resistance_20C, s.dc_resistance);
    EXPECT_EQ(r.Cond_rated_current, s.rated_current);
    EXPECT_EQ(r.Cond_max_temperature, s.max_temperature);
  }
  // The tube: 100 mm outside, 8 mm wall, E-AlMgSi0,5 (33.3 nOhm m):
  // 33.3 / (pi / 4 * (100² - 84²)) = 33.3 / 2312.21 = 0.01440 Ohm/km.
  const TransferReadResult tube = read_shipped(kShipped / "Tube_100x8_AlMgSi.dat");
  ASSERT_TRUE(tube.record) << tube.message;
  EXPECT_EQ(tube.record->Conductor_diameter, 100.0F);
  EXPECT_EQ(tube.record->Tube_wall_thickness, 8.0F);
  EXPECT_EQ(tube.record->DC_resistance_20C, 0.01440F);
}

TEST(TransferWriter, WritesWhatTheReaderReads) {
  Conductor_transfer_record r = tools::sample_record(tools::sample_conductors().front());
  r.Unused_texts_68_77[2] = "Müller €";  // 8 bytes in the code page
  r.Unused_texts_68_77[9] = "x";
  const std::vector<uint8_t> bytes = tools::encode_transfer_record(r);
  ASSERT_EQ(bytes.size(), kTransferRecordLength);
  EXPECT_EQ(bytes[674 + 4], 8);  // length prefix of text 70
  const TransferReadResult back = parse_transfer_record(std::as_bytes(std::span(bytes)));
  ASSERT_TRUE(back.record) << back.message;
  EXPECT_EQ(back.record->Cond_designation_1, r.Cond_designation_1 + std::string(35, ' '));
  EXPECT_EQ(back.record->Cond_remark.substr(0, 90), r.Cond_remark.substr(0, 90));
  EXPECT_EQ(back.record->Unused_texts_68_77[2], "Müller €");
  EXPECT_EQ(back.record->AC_RT_pairs, r.AC_RT_pairs);
  EXPECT_EQ(back.record->Core_density, r.Core_density);
}

TEST(TransferWriter, RefusesWhatTheRecordCannotHold) {
  Conductor_transfer_record r;
  r.Cond_designation_1 = std::string(51, 'a');
  EXPECT_THROW(tools::encode_transfer_record(r), std::invalid_argument);
  r = {};
  r.Unused_texts_68_77[0] = std::string(21, 'a');
  EXPECT_THROW(tools::encode_transfer_record(r), std::invalid_argument);
  EXPECT_THROW(tools::utf8_to_windows1252("\xE2\x9C\x93"), std::invalid_argument);  // check mark
  EXPECT_THROW(tools::utf8_to_windows1252("\xC3"), std::invalid_argument);
  EXPECT_EQ(tools::utf8_to_windows1252("a\xC3\xBC\xE2\x82\xAC"), "a\xFC\x80");
}

}  // namespace
}  // namespace kelo::conductor
