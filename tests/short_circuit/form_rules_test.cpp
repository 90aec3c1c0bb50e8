// The short-circuit form's rules without widgets: the value check of each
// field, the checks of the calculation page and the copy into the cells.

#include "short_circuit/form_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/locale_switch.h"

namespace kelo::short_circuit {
namespace {

using test::kComma;
using test::kPoint;
using test::ScopedSeparator;

TEST(FieldCheck, BoundsAreAcceptedAsTypedInEitherSeparator) {
  struct Case {
    const char* field;
    const char* comma_text;
  };
  const Case accepted[] = {
      {"Text27", "1000"},
      {"Text15", "1000"},
      {"Text26", "2"},
      {"Text3", "99"},
      {"Text11", "500"},
      {"Text14", "-60"},
      {"Text8", "0"},
      {"Text8", "4183"},
      {"Text9", "1"},
      {"Text9", "100"},
      {"Text10", "0"},
      {"Text10", "0,1"},
      {"Text12", "100"},
      {"Text12", "22600"},
      // A hundred-thousandth above 1000 s is 1000 s in single precision.
      {"Text16", "1000,00001"},
      // Only an upper bound: negative values pass; the cross-section has none.
      {"Text6", "-5"},
      {"Text3", "-50"},
      {"Text26", "-1"},
      {"Text5", "-95"},
      {"Text5", "1000000"},
  };
  for (int mode : {kComma, kPoint}) {
    ScopedSeparator sep(mode);
    for (const Case& c : accepted) {
      std::string text = c.comma_text;
      if (mode == kPoint) std::replace(text.begin(), text.end(), ',', '.');
      SCOPED_TRACE(std::string(c.field) + " " + text);
      EXPECT_EQ(check_numeric_field(c.field, text).verdict, FieldVerdict::kAccepted);
    }
  }
}

TEST(FieldCheck, ValuesOutsideGetTheirFieldsMessage) {
  ScopedSeparator sep(kComma);
  struct Case {
    const char* field;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"Text3", "99,01",
       "Maximalwert für die Frequenz des Stromkreises beträgt 99 Hz !\r\n"
       "Geben Sie bitte einen geringeren Wert ein"},
      {"Text24", "1000,1",
       "Maximalwert beträgt 1000 kA !\r\nGeben Sie bitte einen geringeren Wert ein"},
      {"Text2", "1001",
       "Maximalwert beträgt 1000 s !\r\nGeben Sie bitte einen geringeren Wert ein"},
      {"Text26", "2,01", "Maximalwert beträgt 2 !\r\nGeben Sie bitte einen geringeren Wert ein"},
      {"Text11", "501",
       "Maximalwert beträgt 500 °C !\r\nGeben Sie bitte einen geringeren Wert ein"},
      {"Text14", "-61", "Minimalwert beträgt -60°C !\r\nGeben Sie bitte einen größeren Wert ein"},
      {"Text8", "-1",
       "Minimalwert der spez. Wärmekapazität beträgt 0 J/kg*k !\r\n"
       "Maximalwert der spez. Wärmekapazität beträgt 4183 J/kg*k !\r\n"
       "Geben Sie bitte einen korrekten Wert ein."},
      {"Text9", "0,5",
       "Minimalwert des spezifischen Leitfähigkeit beträgt 1 m / (Ohm *qmm) !\r\n"
       "Maximalwert des spezifischen Leitfähigkeit beträgt 100 m / (Ohm *qmm) !\r\n"
       "Geben Sie bitte einen korrekten Wert ein."},
      {"Text10", "0,11",
       "Minimalwert des Temperaturkoeffizienten der Leitfähigkeit beträgt 0 / k !\r\n"
       "Maximalwert des Temperaturkoeffizienten der Leitfähigkeit beträgt 0,1 / k !\r\n"
       "Geben Sie bitte einen korrekten Wert ein."},
      {"Text12", "22601",
       "Minimalwert der Dichte des Leiterwerkstoffes beträgt 100 kg *m^3 !\r\n"
       "Geben Sie bitte einen korrekten Wert ein."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    const FieldCheck check = check_numeric_field(c.field, c.text);
    EXPECT_EQ(check.verdict, FieldVerdict::kOutOfRange);
    EXPECT_EQ(check.message, c.message);
  }
}

TEST(FieldCheck, EmptyNotANumberAndSinglePrecision) {
  ScopedSeparator sep(kComma);
  EXPECT_EQ(check_numeric_field("Text3", "").verdict, FieldVerdict::kEmpty);
  for (const char* text : {"-", ",", "5.5", "abc", "1E+50"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(check_numeric_field("Text25", text).verdict, FieldVerdict::kNotNumber);
  }
  const FieldCheck c = check_numeric_field("Text10", "0,0039");
  EXPECT_EQ(c.value, static_cast<double>(0.0039F));
}

// A typed text below a material constant's range is incomplete while more
// digits can still bring it into the range; anything else is judged at once.
TEST(FieldCheck, TextsOnTheWayIntoAMaterialRange) {
  ScopedSeparator sep(kComma);
  struct Case {
    const char* field;
    const char* text;
    bool incomplete;
  };
  const Case cases[] = {
      {"Text12", "2", true},                              // 2700 to come
      {"Text12", "22", true},                             // 226, 2260 or 22600
      {"Text12", "1", true},                              // 100
      {"Text12", "0", true},                              // 0100
      {"Text12", "99,5", false},                          // the fraction stays below 100
      {"Text12", "2,", false},                            // at most 2,999…
      {"Text12", "-2", false},                            // a sign takes it further away
      {"Text12", "270", false},                           // complete
      {"Text12", "30000", false},                         // above: never back into the range
      {"Text9", "0", true},                               // 01 to 09
      {"Text9", "0,5", false},    {"Text9", "0,", true},  // 0,999999999 is 1 in single precision
      {"Text8", "-1", false},     {"Text10", "-0,1", false},
      {"Text3", "0", false},  // not a material constant
      {"Text12", "1e1", false},   {"Text12", " 2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " <" + c.text + ">");
    EXPECT_EQ(typed_on_the_way_into_range(c.field, c.text), c.incomplete);
  }
  ScopedSeparator point(kPoint);
  EXPECT_TRUE(typed_on_the_way_into_range("Text12", "2"));
  EXPECT_FALSE(typed_on_the_way_into_range("Text12", "2.5"));
  EXPECT_FALSE(typed_on_the_way_into_range("Text9", "0,"));  // the other separator
}

TEST(FieldCheck, NotANumberMessageFollowsTheInterfaceLanguage) {
  EXPECT_EQ(not_a_number_message(1).title, "Fehlerhafte Eingabe");
  EXPECT_EQ(not_a_number_message(2).text,
            "Input value can not be identified as a number. Please correct your input data !");
  EXPECT_TRUE(not_a_number_message(3).text.empty());
}

// A complete case in members: bare copper conductor, I_th computed.
KsFormMembers complete_case() {
  ScopedSeparator sep(kComma);
  KsFormMembers m;
  auto set = [&m](const char* field, const char* text) {
    const NumericField* f = find_numeric_field(field);
    m.*f->text = text;
    m.*f->value = check_numeric_field(field, text).value;
  };
  set("Text3", "50");
  m.Combo1_index = 1;
  m.Combo2_index = 1;
  set("Text25", "20");
  set("Text24", "10");
  set("Text26", "1,8");
  m.Combo3_index = 1;
  set("Text27", "1");
  m.Combo5_index = 1;
  set("Text6", "1");
  set("Text11", "65");
  set("Text14", "250");
  set("Text5", "95");
  set("Text8", "390");
  set("Text9", "56");
  set("Text10", "0,0039");
  set("Text12", "8900");
  return m;
}

TEST(CalculationChecks, TheFirstMissingInputInTableOrder) {
  ScopedSeparator sep(kComma);
  EXPECT_FALSE(check_calculation_inputs(complete_case()));

  KsFormMembers only_frequency;
  only_frequency.Text3_text = "50";
  auto f = check_calculation_inputs(only_frequency);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->focus, "Combo1");
  EXPECT_EQ(f->text,
            "Es wurden keine Auswahl getroffen\r\nob strombegrenzende Schaltgeräte\r\n"
            "vorhanden sind !\r\nBitte korrigieren Sie ihre Eingabe !");

  struct Case {
    const char* name;
    void (*change)(KsFormMembers&);
    const char* focus;
    int page;
  };
  const Case cases[] = {
      {"frequency not a number", [](KsFormMembers& m) { m.Text3_text = "5x"; }, "Text3", 0},
      {"Ik near the generator", [](KsFormMembers& m) { m.Text24_text.clear(); }, "Text24", 0},
      {"second flow of two",
       [](KsFormMembers& m) {
         m.Combo3_index = 2;
         m.Text1_text.clear();
       },
       "Text1", 0},
      {"two missing: the first is reported",
       [](KsFormMembers& m) {
         m.Text26_text.clear();
         m.Text12_text.clear();
       },
       "Text26", 0},
      {"conductor data send the user to page 1", [](KsFormMembers& m) { m.Text9_text.clear(); },
       "Text9", 1},
      {"rated time for both objects", [](KsFormMembers& m) { m.Text6_text.clear(); }, "Text6", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KsFormMembers m = complete_case();
    c.change(m);
    f = check_calculation_inputs(m);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->focus, c.focus);
    EXPECT_EQ(f->page, c.page);
    EXPECT_FALSE(f->minimum);
  }

  // Far from the generator Ik is not needed; equipment needs neither the
  // temperatures nor the conductor data, but I_thr.
  KsFormMembers far = complete_case();
  far.Combo2_index = 2;
  far.Text24_text.clear();
  EXPECT_FALSE(check_calculation_inputs(far));
  KsFormMembers equipment = complete_case();
  equipment.Combo5_index = 2;
  for (std::string* t : {&equipment.Text11_text, &equipment.Text14_text, &equipment.Text5_text,
                         &equipment.Text8_text})
    t->clear();
  f = check_calculation_inputs(equipment);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->focus, "Text7");
  equipment.Text7_text = "25";
  EXPECT_FALSE(check_calculation_inputs(equipment));
}

TEST(CalculationChecks, GivenIthNeedsNoCurrentsAndMinimumsPassAtTheirLimit) {
  ScopedSeparator sep(kComma);
  KsFormMembers m = complete_case();
  m.Combo1_index = 2;
  m.Combo2_index = 0;
  m.Combo3_index = 0;
  for (std::string* t : {&m.Text25_text, &m.Text24_text, &m.Text26_text, &m.Text27_text})
    t->clear();
  auto f = check_calculation_inputs(m);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->focus, "Text15");
  EXPECT_EQ(f->title, "Unvollständige Eingabe");

  // Typed exactly at their minimum, the single-precision values pass.
  m.Text15_text = "0,01";
  m.Text15_value = check_numeric_field("Text15", "0,01").value;
  m.Text16_text = "0,001";
  m.Text16_value = check_numeric_field("Text16", "0,001").value;
  ASSERT_LT(m.Text15_value, 0.01);
  EXPECT_FALSE(check_calculation_inputs(m));

  KsFormMembers c = complete_case();
  c.Text25_text = "0,0099";
  c.Text25_value = check_numeric_field("Text25", "0,0099").value;
  f = check_calculation_inputs(c);
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->minimum);
  EXPECT_EQ(f->focus, "Text25");
  EXPECT_EQ(f->title, " Fehlerhafte Eingabe");
  EXPECT_EQ(f->text, "Minimalwert beträgt 0,01 kA !\r\nGeben Sie bitte einen größeren Wert ein");
  c = complete_case();
  c.Text26_value = check_numeric_field("Text26", "1,02").value;
  EXPECT_FALSE(check_calculation_inputs(c));
  c.Text26_value = check_numeric_field("Text26", "1,01").value;
  EXPECT_EQ(check_calculation_inputs(c)->text,
            "Minimalwert beträgt 1,02 !\r\nGeben Sie bitte einen größeren Wert ein");
}

TEST(CellsFromMembers, CopiesEveryInputAndTheConductivityInSiemensPerMetre) {
  KsFormMembers m = complete_case();
  m.Text4_text = "Feld 12";
  m.Text20_text = "Bearbeiter";
  m.Text21_text = "01.02.2025";
  m.Text22_text = "Netz";
  m.Label12_text = "Cu";
  m.Bezeichnung5_value = 94.8;
  m.Combo4_index = 1;
  const model::ShortCircuitInputs c = cells_from_members(m);
  EXPECT_EQ(c.Ks_header_texts[0], "Feld 12");
  EXPECT_EQ(c.Ks_header_texts[1], "Bearbeiter");
  EXPECT_EQ(c.Ks_header_texts[2], "01.02.2025");
  EXPECT_EQ(c.Ks_header_texts[3], "Netz");
  EXPECT_EQ(c.Ks_conductivity20, 56.0e6);
  EXPECT_EQ(c.Ks_ik[0], 20.0);
  EXPECT_EQ(c.Ks_ik[1], 10.0);
  EXPECT_EQ(c.Ks_tk[0], 1.0);
  EXPECT_EQ(c.Ks_cross_sections[0], 94.8);
  EXPECT_EQ(c.Ks_cross_sections[2], 95.0);
  EXPECT_EQ(c.Ks_alpha20, static_cast<double>(0.0039F));
  EXPECT_EQ(c.Ks_material_kind, 1);
  EXPECT_EQ(c.Ks_conductor_ident[0], "Cu");
  EXPECT_EQ(c.Ks_object_kind, 1);
  EXPECT_EQ(c.Ks_ith_mode, 1);
  EXPECT_EQ(c.Ks_generator_far, 1);
}

}  // namespace
}  // namespace kelo::short_circuit
