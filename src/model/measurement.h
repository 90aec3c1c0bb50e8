#pragma once
// Cells of the measurement window that outlive one opening of it: the port
// and cycle-duration choices, the site inputs, and the means of the last
// evaluated cycle. Only the measurement window reads and writes them; they
// belong to the interface thread.

#include <cstdint>
#include <string>

namespace model {

struct Measurement {
  // Port items (1 to 4) of the two instruments and their texts for the settings file.
  int16_t MUCOM = 2;
  std::string MUCOM_s;
  int16_t MGCOM = 1;
  std::string MGCOM_s;
  // Chosen cycle duration in minutes; only stored, a cycle always lasts one minute.
  int16_t Messzyklusdauer_min = 15;
  std::string Messzyklusdauer_s;

  // Site inputs.
  float H_differenz_S_M = 0.0f;  // height difference measuring head - conductor, m
  std::string H_differenz_S_Ms;  // its text; empty while no valid value is entered
  std::string Kennung_Messung;
  double Bewoelkung_Faktor = 0.0;  // cloud-cover factor, 0 < f <= 1
  std::string Bewoelkung_Faktor_s;
  double Albedo_Boden = 0.0;  // ground albedo, 0 <= a <= 1
  std::string Albedo_Boden_s;
  std::string Messwerttabelle_Pfad;  // file chosen in the measurement-table dialog

  // Means of the last evaluated cycle.
  float wind_V_mittel = 0.0f;    // m/s
  double Wind_R_mittel = 0.0;    // degrees from north, clockwise (0 when calm)
  float Temp_L_mittel = 0.0f;    // °C
  double G_Strahl_mittel = 0.0;  // W/m², a whole number
  std::string Zyklus_Beginn_Datum, Zyklus_Beginn_Zeit;
  std::string Zyklus_Ende_Datum, Zyklus_Ende_Zeit;
  double wind_V_mittel_hoch = 0.0;  // mean wind speed at conductor height, m/s
};

Measurement& measurement();

}  // namespace model
