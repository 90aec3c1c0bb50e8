// Webs method: the Grashof and low-wind questions and the Reynolds message in
// the user's language, and the division-by-zero note, always in German.

#include "rating/steady/webs_kirn/webs_messages.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "common/convert.h"
#include "common/host.h"
#include "model/model.h"
#include "model/webs_kirn.h"

namespace kelo::webs {
namespace {

// Last line of the division-by-zero note.
constexpr std::string_view kDeveloperContactLine = "in Verbindung.";

using model::german;

// Replaces Msg_text by the lines, each ended by CR LF.
void set_message(std::initializer_list<std::string> lines) {
  // Msg_text is the buffer that message_box shows; clearing it first keeps text of an earlier
  // message out of a new one.
  auto& msg = model::messages().Msg_text;
  msg.clear();
  for (const auto& line : lines) msg += line + "\r\n";
}

// Unwinds to the interface thread, which saves the open workbook and ends.
[[noreturn]] void end_program() {
  // Being a throw, it unwinds out of the routine that asked, so nothing after the call in that
  // routine runs; the callers here never get control back.
  throw EndProgram();
}

}  // namespace

void ask_grashof_question(double wind_speed_m_s, double ambient_temperature_c,
                          double conductor_temperature_c) {
  // The wind speed and ambient temperature are formatted by pattern; the conductor temperature
  // goes through number_text.
  const std::string w = format_number(wind_speed_m_s, "##0.0#");
  const std::string a = format_number(ambient_temperature_c, "###0.0");
  const std::string c = number_text(conductor_temperature_c);
  // german() picks the text. Both versions name the same three values and end in the question.
  if (german()) {
    set_message({"Grashofzahl größer als 10000000 ", "Die Genauigkeit der Berechnung ",
                 "ist bei den Eingabewerten für :", "Windgeschwindigkeit: " + w + " m/s",
                 "Umgebungstemperatur: " + a + " °C", "Leitertemperatur: " + c + " °C",
                 "nicht mehr gewährleistet.",
                 "Wollen Sie die Berechnung trotzdem weiterführen ? "});
  } else {
    set_message({"Grashof number greater than 10000000 ", "The usability of the calculation ",
                 "with inpunt data :", "Wind speed: " + w + " m/s",
                 "Ambient temperature: " + a + " °C", "conductor temperature: " + c + " °C",
                 "can't be granted.", "Do you want to continue the calculation ? "});
  }
  auto& msgs = model::messages();
  // The answer is kept in Msg_answer as well as being tested on the next line.
  msgs.Msg_answer = static_cast<int16_t>(message_box(msgs.Msg_text, mb::kYesNo | mb::kExclamation));
  // Only Yes goes on. A No, or any other value the box returns, leads to the closing message and
  // the end of the program.
  if (msgs.Msg_answer == mb::kAnswerYes) return;
  if (german()) {
    set_message(
        {"Das Programm muß zur Erlangung eines", "definierten Zustandes leider beendet werden!"});
  } else {
    set_message(
        {"For coming into a defined state, the application ", "must be closed and restarted !"});
  }
  // This box offers OK only, so once the question is answered No the end cannot be avoided.
  message_box(msgs.Msg_text, mb::kOk);
  end_program();
}

void ask_low_wind_question(double wind_speed_m_s, double wind_conductor_angle_deg,
                           double v_perpendicular) {
  // The angle has its own pattern; the two speeds share the pattern used for the wind in the
  // Grashof question.
  const std::string w = format_number(wind_speed_m_s, "##0.0#");
  const std::string b = format_number(wind_conductor_angle_deg, "0#0.0");
  const std::string v = format_number(v_perpendicular, "##0.0#");
  if (german()) {
    set_message({"Der Betrag der im 90°-Winkel zum Leiterseil ",
                 "angreifenden Luftgeschwindigkeit ist bei", "Windgeschwindigkeit: " + w + " m/s",
                 "und Winkel Wind/Seil : " + b + " °", "kleiner 0,2 m/s!", "(Wind90 = " + v + " )",
                 "", "Dieser Wert für die Luftgeschwindigkeit tritt in der Praxis ",
                 "aufgrund von Bodenthermik u. freier Konvektion nicht auf! ",
                 "Wollen Sie daher mit der praxisnäheren Mindestluftgeschwindigkeit 0,2 m/s",
                 "weiterrechnen ?"});
  } else {
    set_message({"The 90°angle amount of the wind direction ", "relative to conductor direction ",
                 "is at windspeed: " + w + " m/s", "and angle wind/condutor : " + b + " °",
                 "less than 0,2 m/s!", "(Wind90 = " + v + " )", "",
                 "This value for the wind speed / air speed is because of ",
                 "ground thermic influences and convection practically never appearing! ",
                 "Would you prefer to go on calculating ",
                 "with the more practically minimum wind speed of 0,2 m/s ?"});
  }
  auto& msgs = model::messages();
  msgs.Msg_answer = static_cast<int16_t>(message_box(msgs.Msg_text, mb::kYesNo | mb::kExclamation));
  // Yes stores 2, which lets the current routine raise the speed to 0.2 m/s; any other answer
  // stores 1 and keeps the low speed. Because the value is now non-zero, the current routine asks
  // no more.
  model::webs_kirn().Webs_min_wind_answer = msgs.Msg_answer == mb::kAnswerYes ? 2 : 1;
}

// The first line names the procedure in the same form in both languages; after the OK the program
// ends.
[[noreturn]] void reynolds_too_small() {
  if (german()) {
    set_message({"Error in: Modul_Webs.S1_Rechnung_strom_webs", "Reynoldszahl kleiner als 0.1 !",
                 "Bitte überprüfe Sie ihre Eigabedaten.", "Das Programm muß zur Erlangung eines",
                 "definierten Zustandes leider beendet werden!"});
  } else {
    set_message({"Error in: Modul_Webs.S1_Rechnung_strom_webs", "Reynoldszahl less than 0.1 !",
                 "Please check and correct the input data.",
                 "To get an defined state, the application will be closed now !"});
  }
  message_box(model::messages().Msg_text, mb::kOk);
  end_program();
}

// Unlike set_message, this keeps what Msg_text holds and adds each line after it.
void show_division_by_zero_note() {
  auto& msgs = model::messages();
  // Appended to what the buffer holds; German in both languages.
  for (std::string_view l :
       {std::string_view("Funktionsaufruf unzulässig "),
        std::string_view("Evtl. liegt ein Eingabe-Zahlenwert ausserhalb des Zahlenbereiches"),
        std::string_view(" für welchen die Berechnung durchgeführt werden kann."),
        std::string_view("Bitte überprüfen u. korrigieren Sie ihre Eingabedaten"),
        std::string_view("oder starten Sie das Programm bitte neu !"),
        std::string_view("Tritt dieser Fehler häufig auf"),
        std::string_view("setzen Sie sich bitte mit dem Entwickler"), kDeveloperContactLine}) {
    // Each line ends in CR LF, as in set_message.
    msgs.Msg_text += l;
    msgs.Msg_text += "\r\n";
  }
  // Returns after OK; the program does not end here, and the error itself is left to
  // trap_current_error, which the caller runs next.
  message_box(msgs.Msg_text, mb::kOk);
}

}  // namespace kelo::webs
