#pragma once
// A case entered through the input form's boxes, as a user would: a summer
// noon near Aachen (35 °C, 0.6 m/s across the line, 900 W/m²) with the
// conductor of the checks' valid case taken over.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <string>
#include <utility>
#include <vector>

#include "ampacity_form/form1.h"
#include "model/input_data.h"
#include "model/model.h"
#include "support/standard_case.h"

namespace kelo::test {

// Fills the weather, site and line boxes; one sub-conductor.
inline void enter_site_and_weather(Form1& f) {
  const std::pair<QLineEdit*, const char*> boxes[] = {
      {f.Text3, "300"},  {f.Text27, "90"},  {f.Text25, "50.8"}, {f.Text24, "6.1"},
      {f.Text26, "15"},  {f.Text30, "21"},  {f.Text29, "6"},    {f.Text28, "12"},
      {f.Text15, "0"},   {f.Text11, "0.6"}, {f.Text1, "0"},     {f.Text19, "35"},
      {f.Text36, "35"},  {f.Text37, "0.2"}, {f.Text14, "900"},  {f.Text43, "1"},
      {f.Text44, "350"}, {f.Text45, "0"},   {f.Text17, "50"},   {f.Text2, "0.5"},
      {f.Text31, "0.5"}, {f.Text23, "0.7"}, {f.Text7, "100"},   {f.Text40, "1.5"}};
  for (const auto& [box, text] : boxes) box->setText(QString::fromUtf8(text));
  f.Combo3->setCurrentIndex(0);  // single conductor
}

// Ticks the methods, takes the conductor over and fills the weather, site
// and line boxes; one sub-conductor, no direction chosen yet.
inline void enter_case(Form1& f, Method conductor, const std::vector<QCheckBox*>& methods) {
  for (QCheckBox* box : methods) box->setChecked(true);
  take_over_standard_conductor(conductor, model::input());
  if (conductor != Method::kBusbar) f.Option11->setChecked(true);  // DC resistance
  enter_site_and_weather(f);
}

}  // namespace kelo::test
