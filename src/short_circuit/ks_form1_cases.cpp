// Taking a stored case over into the short-circuit form.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "common/convert.h"
#include "short_circuit/ks_case_record.h"
#include "short_circuit/ks_form1.h"
#include "short_circuit/ks_look.h"

namespace kelo::short_circuit {

namespace {

void set_text(QLineEdit* box, const std::string& text) {
  box->setText(look::qs(text));
}

}  // namespace

void KS_Form1::KS72_Daten_einlesen(const KsStoredCase& c) {
  KsFormMembers& m = members;
  set_text(Text4, c.Projekt);
  set_text(Text21, c.Datum);
  set_text(Text20, c.Bearbeiter);
  set_text(Text22, c.Abteilung);
  set_text(Text3, c.Frequenz);

  // The list's click handling releases and greys what the choice decides.
  select_entry(Combo1, c.Strombegrenzschalter);
  if (c.Strombegrenzschalter == 2) {
    set_text(Text15, c.Ith);
    set_text(Text16, c.T_k);
  } else if (c.Strombegrenzschalter == 1) {
    select_entry(Combo2, c.generatornah);
    if (c.generatornah == 1) set_text(Text24, c.IK);
    set_text(Text25, c.IK2);
    set_text(Text26, c.Kappa);
    select_entry(Combo3, c.Anzahl_KS_fluesse);
    if (c.Anzahl_KS_fluesse >= 1) set_text(Text27, c.TK1);
    if (c.Anzahl_KS_fluesse >= 2) set_text(Text1, c.TK2);
    if (c.Anzahl_KS_fluesse >= 3) set_text(Text2, c.TK3);
  }

  select_entry(Combo5, c.Leiter_Bmittel);
  if (c.Leiter_Bmittel == 1) {
    set_text(Text11, c.theta_b);
    set_text(Text14, c.theta_e);
  } else if (c.Leiter_Bmittel == 2) {
    set_text(Text7, c.Ithr);
  }
  set_text(Text6, c.Tkr);
  if (c.Leiter_Bmittel != 1) return;

  // The conductor: the labels show trimmed texts, the members keep them as read.
  Label12->setText(look::qs(trim(c.Werkstoff)));
  Label13->setText(look::qs(trim(c.Nennquerschnitt)));
  Bezeichnung54->setText(look::qs(trim(c.Norm)));
  m.Label12_text = c.Werkstoff;
  m.Label13_text = c.Nennquerschnitt;
  m.Bezeichnung54_text = c.Norm;
  m.Label15_value = c.Normjahr;
  Label15->setText(look::qs(c.Normjahr != 0 ? trim(c.Normjahr_read) : " - "));
  m.Bezeichnung4_value = c.Normmonat;
  Bezeichnung4->setText(look::qs(c.Normmonat != 0 ? trim(c.Normmonat_read) : " - "));
  m.Bezeichnung5_value = c.Seilquerschnitt;
  Bezeichnung5->setText(look::qs(c.Seilquerschnitt != 0.0 ? c.Seilquerschnitt_read : " - "));
  m.Bezeichnung14_value = c.Mantelquerschnitt;
  Bezeichnung14->setText(look::qs(c.Mantelquerschnitt != 0.0 ? c.Mantelquerschnitt_read : " - "));
  set_text(Text5, c.A_Leiter);

  // A material of the list writes its constants; the stored ones follow. The
  // constants' change handling acts on typed keys only, so their members are
  // set here.
  select_entry(Combo4, c.Leitermaterial);
  m.Combo4_index = c.Leitermaterial;
  const std::pair<QLineEdit*, const KsStoredCase::Constant*> constants[] = {
      {Text8, &c.waermekapaz}, {Text9, &c.kappa20}, {Text10, &c.TK20}, {Text12, &c.Dichte}};
  for (const auto& [box, k] : constants) {
    set_text(box, k->read);
    const NumericField* field = find_numeric_field(box->objectName().toStdString());
    m.*field->value = k->value;
    m.*field->text = k->text;
  }
}

}  // namespace kelo::short_circuit
