#include "ampacity_form/core/form1_captions.h"

namespace kelo::form {
namespace {

constexpr Caption kTabs[] = {
    {"SSTab1_0", "Berechnungsverfahren u. Eingabedaten", "calculation method && input data"},
    {"SSTab1_1", "Leiterdaten", "conductor data"},
    {"SSTab1_2", "Ergebnis statischer Zustand", "result steady-state-calculation"},
    {"SSTab1_3", "Eingabe Zustandsänderungen u. Ergebnisse transiente Zustände",
     "input data && result unsteady-state-calculation"},
};

constexpr Caption kBundle[] = {
    {"Combo3_0", " Einzel-Leiter ", " single conductor "},
    {"Combo3_1", " Doppel-Leiter ", " 2-conductor-bundle "},
    {"Combo3_2", " 3er-Leiter ", " 3-conductor-bundle "},
    {"Combo3_3", " 4er-Leiter ", " 4-conductor-bundle "},
    {"Combo3_4", " 5er-Leiter ", " 5-conductor-bundle "},
    {"Combo3_5", " 6er-Leiter ", " 6-conductor-bundle "},
    {"Combo3_6", " 7er-Leiter ", " 7-conductor-bundle "},
    {"Combo3_7", " 8er-Leiter ", " 8-conductor-bundle "},
};

constexpr Caption kCaptions[] = {
    // --- page 0: frames ---
    {"Frame1", "Angaben zum Projekt:", "project data:"},
    {"Frame7", "Verfahren zur Bestimmung des Zustandes des Leiters nach ...",
     "calculation method by ..."},
    {"Rahmen4", "Geographische Angaben:", "geographical data:"},
    {"Rahmen2", "Angaben zur Umgebung:", "ambient data:"},
    {"Rahmen1", "Datum und Uhrzeit:", "date and time :"},
    {"Rahmen3", "Angaben zur Leitung:", "overhead line data:"},
    // --- page 0: methods ---
    {"Check2", "Cigre TB 207 - 2002  ( Leiterseil /  statisch && transient )",
     "Cigre TB 207 - 2002  ( overhead conductor / steady && unsteady state )"},
    {"Check3", "WEBS - 1963 ( Leiterseil / statisch )",
     "WEBS - 1963 ( overhead conductor / steady state)"},
    {"Check4", "KIRN - 1987  ( Leiterseil / statisch )",
     "KIRN - 1987  ( overhead conductor / steady state)"},
    {"Check5", "Cigre TB 601 - 2014 ( Leiterseil > 100°C / statisch && transient )",
     "Cigre TB 601 - 2014 ( overhead conductor > 100°C / steady && unsteady state )"},
    {"Check6", "RWTH Aachen /  Puffer 2018 ( Kreisring-Stromschiene / statisch && transient )",
     "RWTH Aachen /  Puffer ( Tubular bus bar / steady && unsteady state )"},
    // --- page 0: buttons ---
    {"Befehl5", "Auswahl aus Schnellzugriff-Tabelle", "Quick-Access-Table..."},
    {"Command9", "Einlesen Meßwerte aus Meßwerttabelle", "Read from measure table"},
    {"Command15", "Anzeige der benötigte Eingabedaten für die jeweiligen Berechnungsverfahren",
     "Show necessary input data for the calculation methods"},
    {"Command8", "E-Vehältnis berechnen", "Calculate emissivity"},
    // --- page 0: direction options and their units ---
    {"Option1", "Leitertemperatur:", "conductor temperature:"},
    {"Label1_36", "° C", "° C"},
    {"Option2", "Stromstärke (Teilleiter):", "current (single conductor):"},
    {"Label1_38", "A", "A"},
    {"Option9", "Stromstärke:", "current:"},
    {"Label1_61", "A", "A"},
    // --- page 0: labels of the input boxes and their units ---
    {"Label1_0", "Projekt:", "project:"},
    {"Label1_1", "Bearbeiter:", "operator:"},
    {"Label1_2", "Datum:", "date:"},
    {"Label1_3", "Firma / Abteilung:", "company/depart.:"},
    {"Label1_4", "Höhe der Freileitung / Anlage über N.N:", "altitude above sea level:"},
    {"Label1_15", "m", "m"},
    {"Label1_5", "Winkel Leiter-/ Nordrichtung:", "conductor angle relative to North:"},
    {"Label1_16", "°", "°"},
    {"Label1_6", "geographischer Breitengrad:", "latitude:"},
    {"Label1_17", "°", "°"},
    {"Label1_7", "geographischer Längengrad:", "longitude:"},
    {"Label1_18", "°", "°"},
    {"Label1_8", "Längengrad der örtlichen Standardzeit:", "longitude of local standard time:"},
    {"Label1_19", "°", "°"},
    {"Label1_9", "Windgeschwindigkeit in Leiterhöhe:", "wind speed at conductor level:"},
    {"Label1_20", "m / s", "m / s"},
    {"Label1_10", "Winkel Wind- / Nordrichtung:", "wind angle relative to North:"},
    {"Label1_21", "°", "°"},
    {"Label1_64", "Umgebungstemperatur:", "ambient temperature:"},
    {"Label1_22", "° C", "° C"},
    {"Label1_11", "Bodentemperatur:", "ground temperature:"},
    {"Label1_23", "° C", "° C"},
    {"Label1_12", "Bodenbeschaffenheit (Albedo):", "ground reflectivity / albedo / albedo:"},
    {"Label1_13", "Globalstrahlung:", "solar heating:"},
    {"Label1_24", "W / qm", "W / m2"},
    {"Label1_14", "Bewölkungsgrad:", "clearness ratio:"},
    {"Label1_25", "Datum (Tag. Monat):", "date (day.month):"},
    {"Label1_27", "Uhrzeit (Stunden:Minuten):", "time (hour:minute):"},
    {"Label1_29", "Spannfeldlänge:", "span length:"},
    {"Label1_30", "m", "m"},
    {"Label1_31", "Höhendifferenz der Aufhängepunkte:", "difference of altitude:"},
    {"Label1_32", "m", "m"},
    {"Label1_33", "Netzfrequenz:", "frequency:"},
    {"Label1_34", "Hz", "Hz"},
    {"Label1_35", "Emissionsverhältnis:", "emissivity:"},
    {"Label1_39", "Absorptionsverhältnis:", "absorptivity:"},
    {"Label1_60", "Anzahl Teilleiter:", "number of conductors:"},
    // --- menus ---
    {"mDatei", "Datei", "File"},
    {"mneu", "Neu", "New"},
    {"mOeffnendatenbank", "Öffnen (SQLite-Datenbank *.db)...", "Open (SQLite database *.db)..."},
    {"mSpeicherndatenbank", "Speichern (SQLite-Datenbank *.db)", "Save (SQLite database *.db)..."},
    {"mbestehendeDatenbank", "in bestehender Datenbank...", "in existing database..."},
    {"mneueDatenbank", "in neuer Datenbank...", "in new database..."},
    {"mZurueck", "Zurück", "Back"},
    {"mMeßwertaufnahme", "Meßwertaufnahme", "Measuring window"},
    {"mEinstellungen", "Einstellungen", "Settings"},
    {"mVerzeichnispfad", "Verzeichnispfad der Seildatenbank festlegen...",
     "Specify path for conductor database (Lumbase)... "},
    {"mVerzeichnispfad_berech", "Verzeichnispfad der &Berechnungsdaten festlegen...",
     "Specify path for calculation tables... "},
    {"mVerzeichnispfad_worstc_194", "Verzeichnispfad der &Schnellzugriff-Tabelle festlegen...",
     "Specify path for quick-access-table... "},
    {"mBerechnungs_e", "Berechnungs- u. Anzeige-Einstellungen festlegen...",
     "Specify calculation- and display-settings..."},
    {"mDruckvorschau", "Druckvorschau", "Print preview"},
    {"mDruckvorschau_ein", "Ein", "On"},
    {"mDruckvorschau_aus", "Aus", "Off"},
    {"mProgrammstart", "Programmstart", "Program start"},
    {"mstart_startfenster", "Startfenster", "Starting window"},
    {"mstartMesswertaufnahme", "Fenster &Meßwertaufnahme", "Measuring window"},
    {"mlanguage", "Sprache", "Language"},
    {"mlanguageUserinterface", "Ben&utzeroberfläche", "Screen"},
    {"m_userinterface_english", "Englisch", "English"},
    {"m_userinterface_german", "Deutsch", "German"},
    {"mlanguage_print", "Aus&druck", "Printer"},
    {"m_printer_english", "Englisch", "English"},
    {"m_printer_german", "Deutsch", "German"},
    {"m_sprachwahlprogrammstart", "Sprachaus&wahl bei Programmstart anzeigen",
     "Show dialog for language choice when program starts"},
    {"Mhilfe", "Hilfe", "Help"},
    {"muserbook", "Ben&utzerhandbuch (PDF)", "User &manual (PDF)"},
    {"mquicktutorial", "Kurz&anleitung (PDF)", "Quick &tutorial (PDF)"},
    {"mshortdescription", "Kurz&beschreibung (PDF)", "Short &description (PDF)"},
    {"mInfo1", "Info...", "Info..."},
    {"mBeenden", "Beenden", "Exit"},

    // --- page 1: buttons ---
    {"Command3", "Leiter aus Seil- / Stromschienen-Datenbank auswählen",
     "Select conductor from conductor database (Lumbase)"},
    {"Command4", "Ausgewählten Leiter in Berechnungsprogramm übernehmen",
     "Read-in the selected conductor to the calculation program"},
    {"Command16", "Anzeige der benötigte Eingabedaten für die jeweiligen Berechnungsverfahren",
     "Show necessary input data for the calculation methods"},
    // --- page 1: identification and overall data ---
    {"Label2_0", "Bezeichnung 1:", "identificator 1:"},
    {"Label2_1", "Bezeichnung 2:", "identificator 2:"},
    {"Label2_2", "Norm:", "standard:"},
    {"Label2_3", "gültig ab (Jahr):", "valid since (year):"},
    {"Label2_4", "Monat:", "month:"},
    {"Label2_79", "Leiterart:", "conductor type:"},
    {"Label2_80", "Leiteroberfläche:", "conductor shape:"},
    {"Label2_5", "Querschnittsfläche:", "total cross section area:"},
    {"Label2_6", "qmm", "mm2"},
    {"Label2_7", "Durchmesser:", "total diameter:"},
    {"Label2_8", "mm", "mm"},
    {"Check7", "GMR - Geometrischer Ersatz-Radius:", "GMR - geometric mean radius:"},
    {"Label2_50", "Dauerstrombelastbarkeit:", "cont. current carrying capacity:"},
    {"Label2_51", "A", "A"},
    {"Label2_52", "bei max. zulässiger Leiter-Temperatur:", "at conductor temperature:"},
    {"Label2_53", "°C", "°C"},
    {"Bezeichnung21_13", "Anmerkung:", "note:"},
    // --- page 1: resistance model ---
    {"Option11",
     "Berechnung mit DC-Widerstand bei 20°C:", "calculation with DC-resistance at 20°C:"},
    {"Label2_75", "u. DC-Resistivität + DC-T-Koeffizent(en)",
     "and DC-resistivity + T-coefficient(s)"},
    {"Option10", "oder mit Frequenz:", "or with frequency:"},
    // --- page 1: AC-resistance rows ---
    {"Label2_57", "AC-Widerstand 1 (niedrigster Wert):", "AC-resistance 1 (lowest value):"},
    {"Label2_60", "AC-Widerstand 2 (aufsteigender Wert):", "AC-resistance 2 (ascending value):"},
    {"Label2_66", "AC-Widerstand 3 (aufsteigender Wert):", "AC-resistance 3 (ascending value):"},
    {"Label2_67", "AC-Widerstand 4 (aufsteigender Wert):", "AC-resistance 4 (ascending value):"},
    {"Label2_68", "AC-Widerstand 5 (aufsteigender Wert):", "AC-resistance 5 (ascending value):"},
    {"Label2_59", "AC-Widerstand 6 (höchster Wert):", "AC-resistance 6 (highest value):"},
    {"Label2_10", "Ohm/km", "Ohms/km"},
    {"Label2_69", "bei:", "at:"},
    {"Label2_70", "bei:", "at:"},
    {"Label2_71", "bei:", "at:"},
    {"Label2_73", "bei:", "at:"},
    {"Label2_72", "bei:", "at:"},
    {"Label2_83", "bei:", "at:"},
    // --- page 1: layer data, outer layers ---
    {"Label2_11", "Leiter -:", "conductor-layer data:"},
    {"Label2_12", "Drahtanzahl:", "number of wires:"},
    {"Label2_14", "mm", "mm"},
    {"Label2_15", "Drahtlagenanzahl:", "number of layers:"},
    {"Label2_16", "Querschnittsfläche:", "cross section area:"},
    {"Label2_17", "qmm", "mm2"},
    {"Label2_18", "Material-Dichte:", "density of material:"},
    {"Label2_19", "kg / m^3", "kg / m^3"},
    {"Label2_20", "Spez. Wärmekapazität:", "heat capacity:"},
    {"Label2_21", "J / kg*K", "J / kg*K"},
    {"Label2_22", "T-Koeffizient Wärmekap:", "temperature coefficient heat capacity:"},
    {"Label2_23", "10^-4 / K", "10^-4 / K"},
    {"Label2_24", "DC-Resistivität:", "DC-Resistivity at 20°C :"},
    {"Label2_25", "n", "n"},
    {"Label2_26", "W", "W"},
    {"Label2_27", "m", "m"},
    {"Label2_28",
     "linearer T-Koeff. DC-Resistivität:", "linear temperature coefficient DC-resistivity:"},
    {"Label2_29", "10^-3 / K", "10^-3 / K"},
    {"Label2_9", "quadratischer T-Koeff. DC-Resistivität:",
     "quadratic temperature coefficient DC-resistivity:"},
    // --- page 1: layer data, core ---
    {"Label2_30", "Träger -:", "Core data:"},
    {"Label2_31", "Drahtanzahl*:", "number of wires*:"},
    {"Label2_32", "Drahtdurchmesser*:", "diameter of wire*:"},
    {"Label2_33", "mm", "mm"},
    {"Label2_34", "Kerndurchmesser:", "core diameter*:"},
    {"Label2_35", "mm", "mm"},
    {"Label2_36", "Kernquerschnitt:", "cross section area*:"},
    {"Label2_37", "qmm", "mm2"},
    {"Label2_38", "Material-Dichte*:", "density of material*:"},
    {"Label2_39", "kg / m^3", "kg / m^3"},
    {"Label2_40", "Spez. Wärmekapazität*:", "heat capacity*:"},
    {"Label2_41", "J / kg*K", "J / kg*K"},
    {"Label2_42", "T-Koeffizient Wärmekap.*:", "temperature coefficient heat capacity*:"},
    {"Label2_43", "10^-4 / K", "10^-4 / K"},
    {"Label2_44", "DC-Resistivität:", "DC-Resistivity at 20°C *:"},
    {"Label2_45", "n", "n"},
    {"Label2_46", "W", "W"},
    {"Label2_47", "m", "m"},
    {"Label2_48",
     "linearer T-Koeff. DC-Resistivität:", "linear temperature coefficient DC-resistivity:"},
    {"Label2_49", "10^-3 / K", "10^-3 / K"},
    {"Label2_76", "quadratischer T-Koeff. DC-Resistivität:",
     "quadratic temperature coefficient DC-resistivity:"},
    // --- page 1: surface and core temperature ---
    {"Frame8",
     "Eingabewerte zur Berechnung der Oberflächen- und Kerntemperatur des Leiterseils - "
     "relevant insbesondere bei Verbundleitern und Betriebstemperaturen oberhalb 100°C",
     "input data for calculation of conductor surface- and core-temperatur - relevant in "
     "particular for steel reinforced or composite conductors and temperatures above 100°C"},
    {"Label2_55",
     "Radiale thermische Leitfähigkeit bei monometallischen Leitern (Bsp. AL1) bzw. bei "
     "Verbundleitern (Bsp. Al/St) unterhalb KPT:",
     "radial thermal conductivity of monometallic (e.g. AAAC) or steel reinforced or composite "
     "conductors (e.g. ACSR) below KPT:"},
    {"Label2_54", "Knie-Punkt-Temperatur KPT bei Verbundleitern:",
     "knee-point-temperature KPT of steel reinforced or composite conductors:"},
    {"Label2_56", "Radiale thermische Leitfähigkeit bei Verbundleitern oberhalb KPT:",
     "radial thermal conductivity of steel reinforced or composite conductors above KPT:"},

    // --- page 2: frames, labels and buttons ---
    {"Frame4", "Wärmebilanz-Gleichung Einzelleiter:", "heat balance equation - single conductor:"},
    {"Frame3", "Windgeschwindigkeit- / Leitertemperatur- / Strom-Tabelle",
     "wind speed- / conductor temperature- / current - table"},
    {"Label36_1",
     "Temperatur Seil-Oberfläche (TB 601):", "temperature conductor surface (TB 601):"},
    {"Label36_2", "Temperatur Seilkern (TB 601):", "temperature conductor core (TB 601):"},
    {"Command5", "Berechnen", "Calculate"},
    {"Label63_0", "bis:", "to:"},
    {"Label64_2", "Schrittweite:", "step:"},
    {"Label65_3", "°C", "°C"},
    {"Label66_0", "Windgeschwindigkeit (m/s)", "wind speed (m/s)"},
    {"Label71", "Seil- Temperatur          (°C)", "conductor temperature          (°C)"},
    {"Label74",
     "Iterationsschritte Temperaturermittlung:", "iteration steps temperature calculation:"},
    {"Command2_0", "Speichern in Schnellzugriff-Tabelle", "Save in Quick-Access-Table"},
    {"Command6", "Graphische Darstellung", "Diagram Steady-State-Calculation "},
    {"Befehl6", "Ausdruck: Stromstärkeberechnung +&Tabelle", "Print: Calculation + table"},
    // --- page 2: the display row; its values are cleared ---
    {"Label90", "Azimut:", "azimut:"},
    {"Label86", "-", "-"},
    {"Label88", "Iterationschritte:", "iteration steps"},
    {"Label73", "-", "-"},
    {"Label94", "Winkel Wind / Leiter:", "angle Wind / Conductor:"},
    {"Label95", "-", "-"},
    {"Label96", "Wind _I_ Leiter:", "wind _I_ conductor:"},
    {"Label98", "-", "-"},
    {"Label92", "Meßwert Stromstärke:", "measured value current:"},
    {"Label93", "Meßwert Leiter-Temperatur:", "measured value conductor temperature:"},

    // --- page 3: notices and starting state ---
    {"Label1_55",
     "Es erfolgte eine Eingabeänderung, die angezeigten Zustandsänderungen sind daher nicht "
     "mehr aktuell, bitte neu berechnen !",
     "There has been a change of input data, please run a new Unsteady-State-Calculation !"},
    {"Label1_59",
     "Achtung: Transiente Berechnung ohne Berücksichtigung des Temperaturkoeffizienten der "
     "Wärmekapazität !",
     "Attention: The Unsteady-State-Calculation runs without consideration of the heat "
     "capacity temperature coeffizient !"},
    {"Label1_41", "Ausgangszustand:", "Starting situation:"},
    {"Label1_42",
     "Als Ausgangszustand wird der aktuell berechnete statische Zustand nach Cigre angenommen, "
     "das Seil befindet sich zum Zeitpunkt t0 = 0 sec im thermischen Gleichgewicht.",
     "The calculated Steady-State by Cigré is assumed as starting situation, the conductor is "
     "at time t0 = 0 sec in thermal equilibrium."},
    {"Label1_53", "Stromstärke des Einzel-Leiteres im Ausgangszustand:",
     "current of single conductor at starting situation:"},
    {"Label1_54",
     "Leitertemperatur im Ausgangszustand:", "conductor temperature at starting situation:"},
    // --- page 3: the six changes of state ---
    {"Label1_44", "Zustandsänderung 1:", "change-of-state 1:"},
    {"Label1_43", "Zustandsänderung 2:", "change-of-state 2:"},
    {"Label1_45", "Zustandsänderung 3:", "change-of-state 3:"},
    {"Label1_46", "Zustandsänderung 4:", "change-of-state 4:"},
    {"Label1_47", "Zustandsänderung 5:", "change-of-state 5:"},
    {"Label1_48", "Zustandsänderung 6:", "change-of-state 6:"},
    {"Label18_1", "t 0-1 =", "t 0-1 ="},
    {"Label18_2", "t 0-2 =", "t 0-2 ="},
    {"Label18_3", "t 0-3 =", "t 0-3 ="},
    {"Label18_4", "t 0-4 =", "t 0-4 ="},
    {"Label18_5", "t 0-5 =", "t 0-5 ="},
    {"Label18_6", "t 0-6 =", "t 0-6 ="},
    {"Option3_1", "Stromstärke neu:", "current (new):"},
    {"Option3_2", "Temperatur neu:", "temperature (new):"},
    {"Option3_3", "Zeitdauer:", "period:"},
    {"Option4_1", "Stromstärke neu:", "current (new):"},
    {"Option4_2", "Temperatur neu:", "temperature (new):"},
    {"Option4_3", "Zeitdauer:", "period:"},
    {"Option5_1", "Stromstärke neu:", "Current (new):"},
    {"Option5_2", "Temperatur neu:", "temperature (new):"},
    {"Option5_3", "Zeitdauer:", "period:"},
    {"Option6_1", "Stromstärke neu:", "current (new):"},
    {"Option6_2", "Temperatur neu:", "temperature (new):"},
    {"Option6_3", "Zeitdauer:", "period:"},
    {"Option7_1", "Stromstärke neu:", "current (new):"},
    {"Option7_2", "Temperatur neu:", "temperature (new):"},
    {"Option7_3", "Zeitdauer:", "period:"},
    {"Option8_1", "Stromstärke neu:", "current (new):"},
    {"Option8_2", "Temperatur neu:", "temperature (new):"},
    {"Option8_3", "Zeitdauer:", "period:"},
    // --- page 3: buttons ---
    {"Command12", "Zustandsänderungen berechnen", "Run Unsteady-State-Calculation"},
    {"Command2_1", "Speichern in Schnellzugriff-Tabelle", "Save in Quick-Access-Table"},
    {"Command11", "Graphische Darstellung", "Diagram Unsteady-State-Calculation "},
    {"Command14", "Ausdruck: Ergebnisse Zustandsänderung", "Print"},
};

std::string_view pick(int16_t language, std::string_view german, std::string_view english) {
  return language == 2 ? english : german;
}

}  // namespace

std::span<const Caption> form1_captions() {
  return kCaptions;
}
std::span<const Caption> form1_tab_titles() {
  return kTabs;
}
std::span<const Caption> bundle_list_entries() {
  return kBundle;
}

ConductorTexts conductor_texts(int16_t Conductor_type, int16_t Conductor_shape,
                               int16_t Method_Puffer, int16_t language) {
  ConductorTexts t;
  if (Conductor_type <= 0) {
    t.Label3 = pick(language, "Leiterart nicht definiert", "conductor type is not defined");
  } else if (Conductor_type == 1) {
    t.Label3 = pick(language,
                    "Homogener, mono-metallischer Leiter aus nichtmagnetischem Werkstoff (Bsp. "
                    "AL1 - AL7 ; AAAC)",
                    "homogenous, monometallic, non ferrous conductor (e.g. AL1 - AL7 ; AAAC)");
  } else if (Conductor_type == 2) {
    t.Label3 =
        pick(language, "Verbundleiter mit Kern aus magnetischen Material / Stahl  (Bsp. ACSR)",
             "bimetallic steel-cored conductor (e.g. ACSR)");
  } else if (Conductor_type == 3) {
    t.Label3 = pick(language, "Kreisring-Stromschiene", "tubular busbar");
  } else if (Conductor_type == 4) {
    t.Label3 = pick(language, "Verbundleiter mit Kern aus nicht magnetischen Material (Bsp. HTLS)",
                    "composite core conductor with non ferrous core (e.g. HTLS)");
  }
  if (Conductor_shape <= 0) {
    t.Label45 = pick(language, "Art der Leiteroberfläche nicht definiert",
                     "conductor shape is not defined");
  } else if (Conductor_shape == 1) {
    t.Label45 = pick(language, "Leiterseil mit  Runddrähten in der äußeren Lage",
                     "conductor with round wires in outer strand");
  } else if (Conductor_shape == 2) {
    t.Label45 = pick(language,
                     "Stromschiene oder Leiterseil mit glatter Oberfläche in der äußeren Lage "
                     "(Bsp. Trapezoid-Drähte)",
                     "busbar or conductor with smooth shape in outer strand (e.g. trapezoid "
                     "wires)");
  }
  t.Label2_13 = Method_Puffer == 1 ? pick(language, "Wandstärke:", "material thickness:")
                                   : pick(language, "Drahtdurchmesser:", "diameter of wire:");
  return t;
}

}  // namespace kelo::form
