// Reading a stored case back: fields as text by name, and the summary the
// open dialog shows of a record.

#include "cases/core/field_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "cases/core/case_layout.h"
#include "cases/core/record_preview.h"
#include "common/runtime_error.h"
#include "model/input_data.h"
#include "model/model.h"
#include "support/locale_switch.h"
#include "support/recording_host.h"

namespace kelo::cases {
namespace {

// An empty record of a full case table; set() fills a field.
struct Record {
  // The record keeps names, types and values as parallel vectors in case_fields() order. set() and
  // drop() index or erase all three at the same position so they stay aligned.
  CaseRecord r;
  // Each value starts as a default FieldValue, which the tests treat as Null. A field never set
  // therefore reads back as "", as Wind1_db does below.
  Record() {
    for (const FieldDef& f : case_fields()) {
      r.names.emplace_back(f.name);
      r.types.push_back(f.type);
      r.values.emplace_back();
    }
  }
  Record& set(std::string_view name, FieldValue v) {
    // find() gives the field's position, and at() checks that position against the size of values
    // before the assignment replaces the stored value.
    r.values.at(static_cast<std::size_t>(r.find(name))) = std::move(v);
    return *this;
  }
  Record& set(std::string_view name, double v) { return set(name, FieldValue::number(v)); }
  // Removes the field from all three vectors at one index, so the record looks like a table that
  // never had that column.
  Record& drop(std::string_view name) {
    const auto i = static_cast<std::size_t>(r.find(name));
    r.names.erase(r.names.begin() + static_cast<std::ptrdiff_t>(i));
    r.types.erase(r.types.begin() + static_cast<std::ptrdiff_t>(i));
    r.values.erase(r.values.begin() + static_cast<std::ptrdiff_t>(i));
    return *this;
  }
};

// The recording host collects every message box shown during a test in host_->messages, with text,
// title and style. Tests can then assert that no box appeared, or exactly which one did.
class FieldReader : public ::testing::Test {
 protected:
  test::ScopedRecordingHost host_;
};

TEST_F(FieldReader, FieldsReadAsTheDefaultConversionShowsThem) {
  // With the comma separator in effect, every expected number below uses ',' as the decimal mark.
  // GetField therefore formats numbers with the current separator.
  test::ScopedSeparator comma(test::kComma);
  Record rec;
  // Worked examples of the expected conversion. 0.1F widened to double is slightly above 0.1 but
  // reads "0,1". 897.123456789012345 is cut to 15 significant digits, "897,123456789012". 0.00001
  // switches to exponent form, "1E-05".
  rec.set("Projekt_db", FieldValue::text(" "))
      .set("Windgeschwindigkeit_db", static_cast<double>(1.5F))
      .set("Bodenart_db", static_cast<double>(0.1F))  // a single's binary error is not shown
      .set("c_leiter20_db", 897.123456789012345)
      .set("beta_leiter20_db", 0.00001)
      .set("Tag_db", 21)
      .set("Winkel_S_S_db", -90);
  const std::pair<const char*, const char*> expected[] = {
      {"Projekt_db", " "},
      {"Windgeschwindigkeit_db", "1,5"},
      {"Bodenart_db", "0,1"},
      {"c_leiter20_db", "897,123456789012"},
      {"beta_leiter20_db", "1E-05"},
      {"Tag_db", "21"},
      {"Winkel_S_S_db", "-90"},
      {"Wind1_db", ""},                    // Null
      {"WINDGESCHWINDIGKEIT_DB", "1,5"}};  // names without regard to case
  // The field name is streamed into the failure message, so a mismatch names its row of the table.
  for (const auto& [field, text] : expected) EXPECT_EQ(GetField(&rec.r, field), text) << field;
  // Successful reads, including a Null field and a differently cased name, show no message box.
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(FieldReader, OnlyTheMaximumTemperatureOfTheEarlierLayoutMayBeMissingUnnoticed) {
  // This record has no Seiltemperatur_max_db column.
  Record older;
  older.drop("Seiltemperatur_max_db");
  // Only this exact spelling of the missing field comes back as "" with no box.
  EXPECT_EQ(GetField(&older.r, "Seiltemperatur_max_db"), "");
  EXPECT_TRUE(host_->messages.empty());

  // Written otherwise, or another field: the box, once per call, and "".
  for (const char* name : {"seiltemperatur_max_db", "No_such_field"}) {
    // Clearing first makes the size check count the boxes of this one call only.
    host_->messages.clear();
    EXPECT_EQ(GetField(&older.r, name), "");
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_EQ(host_->messages[0].text, "Error 3265 at row 0 occured.");
    EXPECT_EQ(host_->messages[0].title, " Modul01_GetField$");
    EXPECT_EQ(host_->messages[0].style, 16);
  }
  // A table that has it finds it in any spelling.
  Record full;
  // The name is set in its table spelling and read back fully upper-cased.
  full.set("Seiltemperatur_max_db", 80);
  EXPECT_EQ(GetField(&full.r, "SEILTEMPERATUR_MAX_DB"), "80");

  host_->messages.clear();
  // A null record also yields "", but with a box carrying a different error number than the
  // missing-field case.
  EXPECT_EQ(GetField(nullptr, "Projekt_db"), "");
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].text, "Error 3021 at row 0 occured.");
}

// record_field_text throws a RuntimeError instead of showing a box, so the caller decides what to
// do. The host stays empty throughout.
TEST_F(FieldReader, TheDialogsReaderPassesFailuresOn) {
  Record rec;
  try {
    record_field_text(&rec.r, "No_such_field");
    // Reached only if no exception was thrown.
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), err::kItemNotFound);
  }
  try {
    record_field_text(nullptr, "Projekt_db");
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), err::kNoCurrentRecord);
  }
  EXPECT_TRUE(host_->messages.empty());
}

// ---- the record summary ----

class Preview : public ::testing::Test {
 protected:
  // A record with the temperature given and everything the summary reads.
  static Record stored_case() {
    // The five calculation-method flags start at 0, so every method label is hidden unless a test
    // sets its flag to 1.
    Record rec;
    for (const char* f :
         {"rechnung_cigre601_merker_db", "rechnung_cigre207_merker_db", "rechnung_webs_merker_db",
          "rechnung_kirn_merker_db", "rechnung_TBB_merker_db"})
      rec.set(f, 0);
    // The flags mark the temperature as the given quantity: Leitertemp_Merker_db is -1 and both
    // current flags are 0.
    rec.set("Projekt_db", FieldValue::text("Line 7"))
        .set("Datum_db", FieldValue::text("1.2.2024"))
        .set("Bearbeiter_db", FieldValue::text("Ann"))
        .set("Abteilung_db", FieldValue::text("Grid"))
        .set("Bezeichnung1_db", FieldValue::text("264-AL1/34-ST1A"))
        .set("Bezeichnung2_db", FieldValue::text(" "))
        .set("Norm_db", FieldValue::text("EN 50182"))
        .set("Normjahr_db", 2001)
        .set("Normmonat_db", 12)
        .set("conductor_type_db", 2)
        .set("conductor_shape_db", 1)
        .set("Hoehe_ueber_NN_db", 300)
        .set("Winkel_S_S_db", -90)
        .set("Windgeschwindigkeit_db", static_cast<double>(0.6F))
        .set("Winkel_W_S_db", 180)
        .set("Umgebungstemperatur_db", 35)
        .set("Anzahl_Teilleiter_db", 2)
        .set("Leitertemp_Merker_db", -1)
        .set("Leitertemp_db", 80)
        .set("Stromstaerke_Merker_db", 0)
        .set("Stromstaerkebuendel_Merker_db", 0)
        .set("Stromstaerke_db", 0);
    return rec;
  }
  test::ScopedRecordingHost host_;
  // Preview tests default to the point separator, so expected numbers use '.'.
  test::ScopedSeparator point_{test::kPoint};
};

TEST_F(Preview, ShowsTheRecordAndKeepsTheCaseInWork) {
  // The global case in work is reset and given Conductor_type 4. The check below can then tell
  // whether the preview wrote into it.
  model::input() = {};
  model::input().Conductor_type = 4;
  Record rec = stored_case();
  // Two of the five method flags are set to 1. The visible map below must show exactly two of its
  // five labels as true.
  rec.set("rechnung_cigre207_merker_db", 1).set("rechnung_webs_merker_db", 1);
  RecordView view;
  Show_record_preview_in_db_open(rec.r, 2, view);

  const std::map<std::string, bool> lines = {{"Label6", true},
                                             {"Label5", true},
                                             {"Label7", false},
                                             {"Label10", false},
                                             {"Label11", false}};
  // The whole map is compared, so the preview must set visibility for exactly these five labels.
  EXPECT_EQ(view.visible, lines);
  const std::pair<const char*, const char*> texts[] = {
      {"Label14_0", "Line 7"},
      {"Label14_2", "1.2.2024"},
      {"Label14_1", "Ann"},
      {"Label14_3", "Grid"},
      {"Label12", "264-AL1/34-ST1A"},
      {"Label13", " "},
      {"Bezeichnung54", "EN 50182"},
      {"Label15", "2001"},
      {"Bezeichnung4", "12"},
      {"Label18", "Bimetallic steel-cored conductor (e.g. ACSR)"},
      {"Label21", "Conductor with round wires in outer strand"},
      {"Label27_0", "300"},
      {"Label27_2", "90"},  // stored from south: -90 is 90 from north
      {"Label14_10", "0.6"},
      {"Label14_17", "360"},
      {"Label14_18", "35"},
      {"Label14_5", "2-conductor-bundle"},
      {"Label14_30", "80"},
      {"Label14_4", ""},
      {"Label14_31", ""}};
  for (const auto& [label, text] : texts) EXPECT_EQ(view.text[label], text) << label;
  // The window colour marks the box of the given quantity. Here that is the temperature, and both
  // current boxes stay empty and uncoloured.
  EXPECT_TRUE(view.window_colour["Label14_30"]);
  EXPECT_FALSE(view.window_colour["Label14_4"]);
  EXPECT_FALSE(view.window_colour["Label14_31"]);
  // The stored codes are copied into the view, not into model::input().
  EXPECT_EQ(view.Conductor_type, 2);
  EXPECT_EQ(view.Conductor_shape, 1);
  // Browsing never touches the case in work.
  EXPECT_EQ(model::input().Conductor_type, 4);
  EXPECT_TRUE(host_->messages.empty());
  // The global is reset again so later tests start from an empty case.
  model::input() = {};
}

TEST_F(Preview, TheGivenQuantityLiesOnTheWindowColour) {
  struct Case {
    const char* name;
    int separator;
    int bundle;
    double current;
    bool bundle_given;
    const char* per_conductor;
    const char* total;
  };
  // The total is the per-conductor current times the bundle count: 45.5 × 2 shows as "91.0" and
  // 250 × 2 as "500". 99.6F × 3, about 298.8, shows as "299". A bundle count of 0 leaves the total
  // empty.
  const Case cases[] = {
      {"current given", test::kPoint, 2, 45.5, false, "45.5", "91.0"},
      {"current given, comma", test::kComma, 2, 45.5, false, "45,5", "91,0"},
      {"large current given", test::kPoint, 2, 250, false, "250", "500"},
      {"no bundle count", test::kPoint, 0, 250, false, "250", ""},
      {"bundle total given", test::kPoint, 3, static_cast<double>(99.6F), true, "99.6", "299"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScopedSeparator separator(c.separator);
    Record rec = stored_case();
    rec.set("Leitertemp_Merker_db", 0)
        .set("Stromstaerke_Merker_db", -1)
        .set("Stromstaerkebuendel_Merker_db", c.bundle_given ? -1 : 0)
        .set("Anzahl_Teilleiter_db", c.bundle)
        .set("Stromstaerke_db", c.current);
    RecordView view;
    // Pre-filling the temperature box checks that the preview clears it when the current is the
    // given quantity.
    view.text["Label14_30"] = "old";
    Show_record_preview_in_db_open(rec.r, 1, view);
    EXPECT_EQ(view.text["Label14_4"], c.per_conductor);
    EXPECT_EQ(view.text["Label14_31"], c.total);
    EXPECT_EQ(view.text["Label14_30"], "");
    // The colour goes to the per-conductor box, or to the total box when the bundle flag is -1. It
    // never goes to the temperature box.
    EXPECT_EQ(view.window_colour["Label14_4"], !c.bundle_given);
    EXPECT_EQ(view.window_colour["Label14_31"], c.bundle_given);
    EXPECT_FALSE(view.window_colour["Label14_30"]);
  }
}

TEST_F(Preview, CodesWithoutATextLeaveTheLabelAsItWas) {
  Record rec = stored_case();
  // Type 7, shape 0 and bundle count 9 are codes the preview has no stored text for.
  rec.set("conductor_type_db", 7).set("conductor_shape_db", 0).set("Anzahl_Teilleiter_db", 9);
  RecordView view;
  view.text["Label18"] = "before";
  Show_record_preview_in_db_open(rec.r, 1, view);
  // An unknown type code writes nothing to Label18, but the code itself is still copied into
  // view.Conductor_type.
  EXPECT_EQ(view.text["Label18"], "before");
  EXPECT_EQ(view.text["Label21"], "Art der Leiteroberfläche nicht definiert");
  EXPECT_EQ(view.text["Label14_5"], "");
  EXPECT_EQ(view.Conductor_type, 7);

  // The same view is reused, so Label18 still holds "before" until type 0 writes its own "not
  // defined" text.
  rec.set("conductor_type_db", 0);
  Show_record_preview_in_db_open(rec.r, 1, view);
  EXPECT_EQ(view.text["Label18"], "Leiterart nicht definiert");
}

TEST_F(Preview, AFieldThatIsNoNumberStopsThePreviewAtThatField) {
  Record rec = stored_case();
  // The Null bundle count fails to convert to a number, and the preview throws kTypeMismatch
  // there.
  rec.set("Anzahl_Teilleiter_db", FieldValue{});  // Null reads as "", which is no number
  RecordView view;
  view.text["Label14_5"] = "before";
  view.text["Label14_30"] = "before";
  try {
    Show_record_preview_in_db_open(rec.r, 2, view);
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), err::kTypeMismatch);
  }
  // Labels filled before the failing field keep their new text. Labels the preview would fill at
  // or after it keep their old text.
  EXPECT_EQ(view.text["Label14_18"], "35");  // written before the failing field
  EXPECT_EQ(view.text["Label14_5"], "before");
  EXPECT_EQ(view.text["Label14_30"], "before");
}

}  // namespace
}  // namespace kelo::cases
