// The selection lists of the short-circuit form: what each choice releases,
// greys or clears, and the material constants of the material list.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <array>

#include "common/convert.h"
#include "short_circuit/ks_form1.h"
#include "short_circuit/ks_look.h"

namespace kelo::short_circuit {
namespace {

constexpr int kConductorPage = 1;

// Empties a text box and the two members behind it.
void clear_box(KS_Form1& f, QLineEdit* box) {
  box->setText(QString());
  if (const NumericField* field = find_numeric_field(box->objectName().toStdString())) {
    (f.members.*field->text).clear();
    f.members.*field->value = 0.0;
  }
}

// Greyed: disabled, light grey, grey caption; a text box is also emptied.
void grey(KS_Form1& f, QWidget* input, QLabel* caption) {
  input->setEnabled(false);
  look::set_back(input, look::kLightGrey);
  look::set_fore(caption, look::kGrey);
  if (auto* box = qobject_cast<QLineEdit*>(input)) clear_box(f, box);
}

// Released: enabled, window colour, black caption; the text stays.
void release(QWidget* input, QLabel* caption) {
  input->setEnabled(true);
  look::set_back(input, look::window_colour());
  look::set_fore(caption, look::kBlack);
}

// Shaded: greyed and emptied, but still open for typing.
void shade(KS_Form1& f, QLineEdit* box, QLabel* caption) {
  look::set_back(box, look::kLightGrey);
  look::set_fore(caption, look::kGrey);
  clear_box(f, box);
  box->setEnabled(true);
}

void unshade(QLineEdit* box, QLabel* caption) {
  look::set_back(box, look::window_colour());
  look::set_fore(caption, look::kBlack);
  box->setEnabled(true);
}

}  // namespace

void KS_Form1::select_entry(QComboBox* list, int index) {
  if (list->currentIndex() == index) {
    list_clicked(list);
  } else {
    list->setCurrentIndex(index);  // its click handling runs on the change
  }
}

void KS_Form1::list_clicked(QComboBox* list) {
  if (list == Combo1)
    Combo1_Click();
  else if (list == Combo2)
    Combo2_Click();
  else if (list == Combo3)
    Combo3_Click();
  else if (list == Combo4)
    Combo4_Click();
  else if (list == Combo5)
    Combo5_Click();
}

void KS_Form1::Combo1_Click() {
  const int index = Combo1->currentIndex();
  members.Combo1_index = static_cast<int16_t>(index);
  auto release_computed_group = [this] {
    release(Combo2, Bezeichnung40);
    release(Text25, Bezeichnung41);
    release(Text24, Label5);
    release(Text26, Label8);
    release(Combo3, Label30[0]);
    release(Text27, Label9);
    release(Text1, Label21);
    release(Text2, Label22);
    // The near/far choice and the number of flows still stand: keep what
    // they closed closed, so that no duration of a flow not in use adds to T_k.
    if (members.Combo2_index == 2) grey(*this, Text24, Label5);
    if (members.Combo3_index == 1 || members.Combo3_index == 2) grey(*this, Text2, Label22);
    if (members.Combo3_index == 1) grey(*this, Text1, Label21);
  };
  switch (index) {
    case 0:
      release_computed_group();
      break;
    case 1:
      release_computed_group();
      grey(*this, Text15, Label26);
      grey(*this, Text16, Label28);
      break;
    case 2:
      release(Text15, Label26);
      release(Text16, Label28);
      select_entry(Combo2, 0);
      grey(*this, Combo2, Bezeichnung40);
      grey(*this, Text25, Bezeichnung41);
      grey(*this, Text24, Label5);
      grey(*this, Text26, Label8);
      select_entry(Combo3, 0);
      grey(*this, Combo3, Label30[0]);
      grey(*this, Text27, Label9);
      grey(*this, Text1, Label21);
      grey(*this, Text2, Label22);
      break;
    default:
      break;
  }
}

void KS_Form1::Combo2_Click() {
  const int index = Combo2->currentIndex();
  members.Combo2_index = static_cast<int16_t>(index);
  if (index == 0 || index == 1) {
    release(Text24, Label5);
  } else if (index == 2) {
    grey(*this, Text24, Label5);
  }
}

void KS_Form1::Combo3_Click() {
  const int index = Combo3->currentIndex();
  members.Combo3_index = static_cast<int16_t>(index);
  if (index < 0 || index > 3) return;
  release(Text27, Label9);
  if (index == 1) {
    grey(*this, Text1, Label21);
    grey(*this, Text2, Label22);
  } else if (index == 2) {
    release(Text1, Label21);
    grey(*this, Text2, Label22);
  } else {
    release(Text1, Label21);
    release(Text2, Label22);
  }
}

void KS_Form1::Combo5_Click() {
  const int index = Combo5->currentIndex();
  members.Combo5_index = static_cast<int16_t>(index);
  switch (index) {
    case 0:
      release(Text7, Label6[2]);
      SSTab1->setTabEnabled(kConductorPage, true);
      break;
    case 1:
      grey(*this, Text7, Label6[2]);
      SSTab1->setTabEnabled(kConductorPage, true);
      unshade(Text11, Label6[0]);
      unshade(Text14, Label23);
      break;
    case 2:
      release(Text7, Label6[2]);
      SSTab1->setTabEnabled(kConductorPage, false);
      shade(*this, Text11, Label6[0]);
      shade(*this, Text14, Label23);
      break;
    default:
      break;
  }
}

void KS_Form1::Combo4_Click() {
  members.Material_key_flag = 0;
  const int index = Combo4->currentIndex();
  if (index == 0) {
    members.Combo4_index = 0;
    return;
  }
  if (index < 1 || index > 7) return;
  // The members take the table's exact numbers; the texts follow the
  // user's decimal separator. The fields' change handling leaves both alone.
  take_material(members, static_cast<int16_t>(index));
  const std::array<QLineEdit*, std::size(kMaterialBoxes)> boxes{Text8, Text10, Text9, Text12};
  for (QLineEdit* box : boxes)
    box->setText(look::qs(members.*find_numeric_field(box->objectName().toStdString())->text));
}

}  // namespace kelo::short_circuit
