#include <string>
#include <string_view>

#include "checks/core/check_messages.h"
#include "checks/core/steady_input_check.h"
#include "model/checks.h"
#include "model/input_data.h"

namespace kelo::checks {
namespace {

constexpr int kConductorPage = 1;

void refuse(CheckForm& form, const CheckMessage& message, std::string_view focus) {
  form.select_page(kConductorPage);
  show(message);
  model::checks().Input_ok = 0;
  if (form.can_focus(focus)) form.focus(focus);
}

CheckMessage gmr_choice_missing() {
  return {join_lines({"Es wurde keine Auswahl getroffen, ob mit vereinfacht intern berechnetem  ",
                      "Geometrischen Ersatzradius gerechnet werden soll ",
                      "oder ob eine Eingabe des GMR erfolgen soll !",
                      "Bitte vervollst\u00e4ndigen Sie ihre Eingabe"},
                     true),
          "Unvollst\u00e4ndige Eingabe",
          join_lines({"You have not made the choice, if you want to use",
                      "a simplified internally calculated geometric mean  radius (GMR)",
                      "or wether the GMR should be entered as input data.",
                      "Please complete your input. "},
                     true),
          "Input incomplete !"};
}

CheckMessage gmr_missing() {
  return {join_lines({"Es erfolgte keine Angabe zum GMR / geometrischer Ersatzradius",
                      "obwohl das Eingabefeld aktiv gesetzt wurde. ",
                      "Bitte geben sie einen GMR ein, oder setzen alternativ das Eingabefeld",
                      "durch Entfernen des H\u00e4kchens inaktiv. ",
                      "Es wird in diesem Fall programmintern mit:", "GMR = Seilradius * e^-0,25",
                      "ein vereinfachter Ersatzradius gebildet"},
                     true),
          "Unvollst\u00e4ndige Eingabe",
          join_lines({"You havn't made an input for GMR / geometric mean radius!",
                      "Please complete your input !"
                      "or inactivate alternatively the input data field",
                      "by removing the check mark to the left of it. ",
                      "In this case the program will internally calculate with:",
                      "GMR = conductro radius * e^-0,25", "as a simplified value"},
                     true),
          "Input incomplete !"};
}

CheckMessage gmr_out_of_range() {
  return {join_lines({"Die Eingabe des GMR ist kleiner als 0.1 * Seilradius.",
                      "oder gr\u00f6\u00dfer als 1 x Seilradius. "},
                     true) +
              "Dies sind kein in der Realit\u00e4t vorkommenden Werte\n"
              "bei einzelnen Seilen oder Kreisring-Stromschienen\n"
              "Bitte koorigieren sie die Eingabe ! \r\n",
          "Fehlerhafte Eingabe",
          join_lines({"The input data of GMR is less than 0.1 x conductor radius.",
                      "or larger than 1 x conductor radius."
                      "These values do not occur in reality",
                      "of single overhead or tubular busbars. ", "Please correct your input."},
                     true),
          "Input incorrect !"};
}

constexpr std::string_view kAcFrequencyEn =
    "You havn't selected a conductor from the conductor database (Lumbase)\r\n"
    "or the selected conductor hasn't a value for: \r\n"
    "frequency of the AC-resistances \r\n"
    "Please check and complete your selected conductor \r\n"
    "within the conductor database application Lumbase \r\n";

constexpr std::string_view kAcFrequencyTailDe =
    "Frequenz der Wechselstrom-Widerst\u00e4nde\r\n"
    "des Leiterwerkstoffes.\r\n"
    "Bitte \u00fcberpr\u00fcfen Sie mit \r\n"
    "- Aus Seildatenbank ausw\u00e4hlen - \r\n"
    "ihr gew\u00e4hltes Seil ! \r\n";

CheckMessage ac_frequency_missing() {
  return {std::string("Es wurde kein Seil aus der Seildatenbank ausgew\u00e4hlt \r\n"
                      "oder beim ausgew\u00e4hlten Seil \r\n"
                      "erfolgte keine Angabe zur\r\n") +
              std::string(kAcFrequencyTailDe),
          "Unvollst\u00e4ndige Eingabe", std::string(kAcFrequencyEn), "Input incomplete !"};
}

CheckMessage ac_frequency_mismatch() {
  return {std::string("Die Frequenz des AC-Widerstandsbelag\r\n"
                      "passt nicht zur angegebenen NetzFrequenz der Leitung.\r\n"
                      "Bitte \u00e4ndern sie einen der beiden Werte.\r\n") +
              std::string(kAcFrequencyTailDe),
          "Unvollst\u00e4ndige Eingabe", std::string(kAcFrequencyEn), "Input incomplete !"};
}

CheckMessage first_pairs_incomplete() {
  return {join_lines(
              {"Bei Auswahl der Berechnung mit Widerstand/Temperatur-Werte-Paaren",
               "m\u00fcssen mindestens die ersten beiden Wertepaare ",
               "Widerstand 1 / Temperatur 1 und Widerstand 2 / Temperatur 2.", "vorhanden sein. ",
               "Die enthaltenen Werte m\u00fcssen alle gr\u00f6\u00dfer 0 sein.",
               "Widerstand 2 muss gr\u00f6\u00dfer sein als Widerstand 1",
               "Temperatur 2 muss gr\u00f6\u00dfer sein als Temperatur 1.",
               "Bitte \u00fcberpr\u00fcfen und \u00e4ndern Sie mit ",
               "- Aus Seildatenbank ausw\u00e4hlen - ", "ihr gew\u00e4hltes Seil ! "},
              true),
          "Fehlerhafte Eingabe",
          join_lines(
              {"By selecting the calculation mode with AC-resistance / temperature values",
               "at least the first two value pairs ",
               "resistance 1 /temperature 1 and resistance 1 /temperature 2.", "must be available.",
               "All the 4 values have to be bigger than  0.",
               "Resistance 2 must be bigger than resistance, 1",
               "temperature 2 must be biggern temperature 1.",
               "Please check and change your conductor with", "- Select from conductor database -"},
              true),
          "Input incomplete !"};
}

// Pair k is not above pair j, the last pair before it that is given.
CheckMessage pair_not_ascending(int k, int j) {
  const std::string ks = std::to_string(k);
  const std::string js = std::to_string(j);
  return {
      join_lines({"Bei Auswahl der Berechnung mit Widerstand/Temperatur-Werte-Paaren",
                  "m\u00fcssen  die Wertepaare jeweils numerisch aufsteigend sein. ",
                  "Widerstand " + ks + " ist kleiner oder gleich Widerstand " + js,
                  "und/oder Temperatur " + ks + " ist kleiner oder gleich Temperatur " + js + ".",
                  "Falls Widerstand " + ks + " und Temperatur " + ks + " nicht bekannt",
                  "bitte die entsprechenden Eingabefelder in der Seildatenbank",
                  "leer lassen oder 0-Werte eingeben.",
                  "Bitte \u00fcberpr\u00fcfen und \u00e4ndern Sie mit ",
                  "- Aus Seildatenbank ausw\u00e4hlen - ", "ihr gew\u00e4hltes Seil ! "},
                 true),
      "Fehlerhafte Eingabe",
      join_lines(
          {"By selecting the calculation mode with AC-resistance / temperature values",
           "the value pairs must numerically ascending.",
           "Resistance " + ks + " is less than or equal to resistance " + js,
           "and / or temperature " + ks + " is less than or equal to temperature " + js + ".",
           "If resistance " + ks + " and temperature " + ks + " are unknown",
           "please leave the corresponding input fields",
           "within the conductor database empty or enter 0 values.",
           "Please check and change your conductor with", "- Select from conductor database -"},
          true),
      "Input incorrect !"};
}

}  // namespace

void Check_conductor_electrical_data(CheckForm& form) {
  const model::InputData& d = model::input();
  if (d.Method_TB601 != 1) return;

  if (d.GMR_entered != 0 && d.GMR_entered != 1) refuse(form, gmr_choice_missing(), "Check7");

  // The band is wider than the message says (0.01 r to 1.1 r); both bounds
  // are compared in single precision.
  const double r = d.Conductor_diameter / 2.0;
  if (d.GMR_entered == 1) {
    if (d.GMR == 0.0F) {
      refuse(form, gmr_missing(), "Text41");
    } else if (d.GMR < static_cast<float>(0.01 * r) || d.GMR > static_cast<float>(1.1 * r)) {
      refuse(form, gmr_out_of_range(), "Text41");
    }
  }

  if (d.Resistance_mode != 2) return;
  const float f_ac = d.AC_resistance_frequency;
  if (f_ac < 0.0F || f_ac > 100.0F) {
    refuse(form, ac_frequency_missing(), "Command3");
    return;
  }
  if (f_ac < static_cast<float>(d.Frequency - 1.0) ||
      f_ac > static_cast<float>(d.Frequency + 1.0)) {
    refuse(form, ac_frequency_mismatch(), "Command3");
    return;
  }

  const auto R = [&d](int k) { return d.AC_RT_pairs[2 * k - 1].value; };
  const auto T = [&d](int k) { return d.AC_RT_pairs[2 * k].value; };
  if (!(R(1) > 0.0F && T(1) > 0.0F && R(2) > 0.0F && T(2) > 0.0F && R(1) < R(2) && T(1) < T(2))) {
    refuse(form, first_pairs_incomplete(), "Command3");
    return;
  }
  // Each further pair must lie above the last pair given before it: a
  // missing pair in between must not let a falling resistance through.
  int last = 2;
  for (int k = 3; k <= 6; ++k) {
    if (R(k) == 0.0F && T(k) == 0.0F) continue;
    if (!(R(last) < R(k) && T(last) < T(k))) {
      refuse(form, pair_not_ascending(k, last), "Command3");
      return;
    }
    last = k;
  }
}

}  // namespace kelo::checks
