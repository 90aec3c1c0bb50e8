#include "ampacity_form/core/steady_advice.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

#include "common/convert.h"
#include "common/host.h"
#include "model/input_data.h"
#include "model/model.h"
#include "model/settings.h"
#include "model/webs_kirn.h"

namespace kelo::form {
namespace {

constexpr std::string_view kCrLf = "\r\n";

// Lines each followed by a line break, the last one too unless told not to.
std::string lines(std::initializer_list<std::string> parts, bool break_after_last = true) {
  std::string text;
  std::size_t i = 0;
  for (const std::string& line : parts) {
    text += line;
    if (++i < parts.size() || break_after_last) text += kCrLf;
  }
  return text;
}

void show(std::string text, std::string_view title) {
  model::Messages& m = model::messages();
  m.Msg_text = std::move(text);
  host().message_box(m.Msg_text, mb::kOk + mb::kCritical, title);
}

void webs_angle_advice(bool german, double angle, double perpendicular) {
  if (german) {
    show(lines({"Der Winkel zwischen Leiterseil u. angreifender Luftgeschwindigkeit",
                "betr\u00e4gt " + format_number(angle, "##0.0") +
                    " \u00b0 und ist damit kleiner 60\u00b0 bzw. gr\u00f6\u00dfer 120\u00b0!",
                "", "Bei Verwendung des Berechnungsergebnisses zur",
                "Ermittlung der Dauerstrombelastbarkeit nach Webs",
                "wird empfohlen, den Betrag der im 90\u00b0-Winkel zum Leiterseil",
                "angreifenden Luftgeschwindigkeit (= " + format_number(perpendicular, "##0.0#") +
                    " m/s)",
                "als Windgeschwindigkeit zu verwenden",
                "und die Windrichtung auf einen Wert abzu\u00e4ndern",
                "welcher 90\u00b0 zur Seilrichtung ergibt !", "",
                "Siehe auch Benutzerhandbuch, Abschnitt:",
                "Empfehlungen f\u00fcr die Berechnung der Dauerstrombelastbarkeit",
                "von Freileitungen bei variablen Umgebungsparametern"}),
         "Wichtige Anmerkung zum Berechnungsergebnis nach Webs:");
    return;
  }
  show(lines({"The angle betwenn conductor and wind vector",
              "is " + format_number(angle, "##0.0") +
                  " \u00b0 and more little than 60\u00b0 or bigger than 120\u00b0!",
              "", "To use the results to get knowledge about the",
              "permanent steady-state current by Webs",
              "it is recommended, to use the amount of the wind vector with 90\u00b0-angle to "
              "conductor",
              "as wind speed", "and to change the wind direction angle to an value",
              "which completes to 90\u00b0 to conductor direction !", "",
              "See also in Kelo-userbook - chapter:",
              "Recommendations for calculation the permanent steady-state current",
              "of overhead conductors at variable ambient parameters"}),
       "Important remark to calculation result by Webs:");
}

void low_wind_advice(bool german, double wind_speed, double angle, double perpendicular) {
  const std::string speed = format_number(wind_speed, "##0.0#");
  const std::string angle_text = format_number(angle, "##0.0");
  const std::string perp = format_number(perpendicular, "##0.0#");
  if (german) {
    show(
        lines({"Der Betrag der im 90\u00b0-Winkel zum Leiterseil angreifenden "
               "Luftgeschwindigkeit",
               "ist bei Windgeschwindigkeit: " + speed + " m/s " +
                   "und Anstr\u00f6mwinkel Wind/Seil : " + angle_text + " \u00b0",
               "= " + perp + " m/s u. damit kleiner als der Wert 0,6 m/s!", "",
               "Ein Wert kleiner 0.6 m/s f\u00fcr die Luftgeschwindigkeit liefert",
               "bei Anstr\u00f6mwinkeln Wind/Seil kleiner 20\u00b0 bzw. gr\u00f6\u00dfer 160\u00b0",
               "bei Eingabe von real gemessenen Werten zur Verwendung",
               "bei der Nachvermessung von Freileitungsspannfeldern",
               "aufgrund m\u00f6glicher Diskrepanz",
               "zwischen Me\u00dfwert u. tats\u00e4chlich f\u00fcr die W\u00e4rmeabfuhr",
               "vorhandener Luftgeschwindigkeit keine Sicherheit",
               "da\u00df die hiermit berechnete Seiltemperatur",
               "innerhalb der Grenze +/- 3 K zur Realit\u00e4t liegt !",
               "Es k\u00f6nnen bei Unterschreitung der Empfehlung ",
               "im Einzelfall Abweichungen bis zu +/- 7 K auftreten !"},
              false),
        "Empfehlung 1 f\u00fcr Nachvermessung unterschritten:");
    return;
  }
  show(lines({"The amount of the wind speed at 90\u00b0 to conductor orientation",
              "is at wind speed: " + speed + " m/s " +
                  "and angle wind / conductor : " + angle_text + " \u00b0",
              "= " + perp + " m/s and thereby more little as the value 0,6 m/s!", "",
              "A wind speed value more little than 0.6 m/s delivers",
              "by angles wind / conductor more little than 20\u00b0 or bigger than 160\u00b0",
              "for use to measuring of span fields",
              "no security the calculated conductor temperature is between the range",
              "of +/- 3 K to reality !", "In this case there can be differences up to +/- 7 K",
              "in extreme cases !"},
             false),
       "Recommendation 1 for measuring of span fields failed:");
}

void high_current_advice(bool german) {
  if (german) {
    show(
        lines({"Die eingegebene Stromst\u00e4rke ist wesentlich h\u00f6her",
               "als die Nennstromst\u00e4rke des Seiles !",
               "Aufgrund fehlender Vergleiche Me\u00dfwerte/Berechnungswerte",
               "kann nicht sichergestellt werden", "da\u00df die hiermit berechnete Seiltemperatur",
               "innerhalb der Grenze +/- 3 K zur Realit\u00e4t liegt !"}),
        "Empfehlung 2 f\u00fcr Nachvermessung unterschritten:");
    return;
  }
  show(lines({"The input current is much higher than the allowable staead-state current of the "
              "conductor",
              "There is no security the calculated conductor temperature ",
              "is between the range of +/- 3 K to reality !"}),
       "Recommendation 2 for measuring of span fields failed:");
}

void high_temperature_advice(bool german, double kirn_result) {
  const std::string value = format_number(kirn_result, "##0.0") + " \u00b0C";
  if (german) {
    show(lines({"Die nach Kirn berechnete Seiltemperatur betr\u00e4gt",
                value + "und damit mehr als 65 \u00b0C!",
                "Aufgrund fehlender Vergleiche Me\u00dfwerte/Berechnungswerte",
                "f\u00fcr diesen Temperaturbereich", "kann nicht sichergestellt werden",
                "da\u00df die hiermit berechnete Seiltemperatur",
                "innerhalb der Grenze +/- 3 K zur Realit\u00e4t liegt !"}),
         "Empfehlung 3 f\u00fcr Nachvermessung unterschritten:");
    return;
  }
  show(lines({"The calculated conductor temperature by to Kirn is",
              value + "and thereby more than 65 \u00b0C!",
              "There is no security the calculated conductor temperature",
              "is between the range of +/- 3 K to reality !"}),
       "Recommendation 3 for measuring of span fields failed:");
}

}  // namespace

void Show_steady_run_advice() {
  const model::InputData& d = model::input();
  const model::WebsKirnCells& wk = model::webs_kirn();
  const int16_t language = model::language().UI_language;
  const bool known_language = language == 1 || language == 2;
  const bool german = language == 1;
  const bool interactive = model::session().Calc_caller_mode == 1;
  const double angle = std::fabs(d.Wind_conductor_angle);
  const double perpendicular = std::fabs(wk.Wind_speed_perpendicular);

  if (d.Method_Webs == 1 && interactive && known_language && (angle < 60.0 || angle > 120.0)) {
    webs_angle_advice(german, d.Wind_conductor_angle, wk.Wind_speed_perpendicular);
  }

  if (model::session().wi_v_wi_merker != -1 || d.Method_Kirn != 1 ||
      d.Mode_temperature_from_current != -1 || !interactive || !known_language) {
    return;
  }
  if (perpendicular < 0.6 && (angle < 20.0 || angle > 160.0)) {
    low_wind_advice(german, d.Wind_speed, d.Wind_conductor_angle, wk.Wind_speed_perpendicular);
  }
  // The given current has passed the input check; a text that is no number
  // gives no advice rather than an error.
  if (d.Cond_rated_current > 0.0 && is_numeric(d.Current_per_subconductor_text) &&
      to_double(d.Current_per_subconductor_text) > 1.5 * d.Cond_rated_current) {
    high_current_advice(german);
  }
  if (wk.Kirn_result > 65.0) high_temperature_advice(german, wk.Kirn_result);
}

}  // namespace kelo::form
