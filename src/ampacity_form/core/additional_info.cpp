#include "ampacity_form/core/additional_info.h"

#include <span>

namespace kelo::form {
namespace {

// A line and the number of line-feed/carriage-return pairs that follow it.
struct Line {
  std::string_view text;
  int breaks;
};

constexpr Line kGmrGerman[] = {
    {"Der geometrische Ersatzradius (GMR) des Leiterseiles ", 1},
    {"wird zur genauen Berechnung des Wechselstromwiderstandsbelages benötigt.", 1},
    {"Für einen kreisrunden, homogenen, massiven Leiterstab ist er einfach bestimmt: er ", 1},
    {"kann mit GMR = Leiterradius * e^-0.25 berechnet werden.", 1},
    {"Die genaue Berechnung des GMR eines Leiterseiles erfordert dagegen umfangreiche ", 1},
    {"Angaben zum Seilaufbau, wie z. B. die Durchmesser und Abstände der einzelnen ", 1},
    {"Drahtlagen, die in der Praxis oft nicht vorliegen.", 2},
    {"Im Datenblatt des Leiterherstellers ist der GMR teilweise angegeben ", 1},
    {"( Bsp. Datenblatt HTLS-Leiter), dieser Wert kann direkt für die Berechnung ", 1},
    {"nach Cigre TB 601 verwendet werden.", 2},
    {"Werden direkt Wertepaare der AC-Widerstände verwendet (AC-Widerstand 1 bei niedriger ", 1},
    {"Temperatur 1, AC-Widerstand 2 bei hoher Temperatur 2, lineare Interpolation für eine ", 1},
    {"Leitertemperatur dazwischen), wird der GMR nicht benötigt.", 2},
    {"Ist der GMR nicht angegeben und soll der AC-Widerstand aus dem DC-Widerstand ermittelt ", 1},
    {"werden, nähert das Programm den GMR mittels des GMR-Faktors 0.7788 an:", 2},
    {"GMR = Leiterradius * e ^-0.25 = Leiterradius * 0.7788", 2},
    {"Der dabei entstehende Fehler ist für übliche Leiterseile und Stromdichten vernachlässigbar.",
     2},
    {"Der GMR unterscheidet sich bei den üblichen Netzfrequenzen ", 1},
    {"(16,6 Hz / 50 Hz / 60 Hz) nur wenig, so dass ein Wert für alle üblichen ", 1},
    {"Frequenzen bis 60 Hz verwendet werden kann.", 2},
};

constexpr Line kGmrEnglish[] = {
    {"The geometric mean radius (GMR) of the conductor", 1},
    {"is required for a sufficiently accurate calculation of the AC resistance from the DC "
     "resistanc.",
     2},
    {"The GMR differs only slightly between the usual network frequencies", 1},
    {"(16.6 Hz / 50 Hz / 60 Hz), so one value can be used for all frequencies up to 60 Hz.", 2},
    {"The exact GMR of a stranded conductor needs data on the conductor structure", 1},
    {"(diameter and spacing of the layers), which are often not available in practice.", 2},
    {"The GMR is sometimes given in the data sheet of the conductor manufacturer", 1},
    {"(e.g. data sheet HTLS conductors) and can then be used directly for Cigre TB 601.", 2},
    {"If pairs of AC resistances are used directly (AC resistance 1 at a low temperature 1,", 1},
    {"AC resistance 2 at a high temperature 2, linear interpolation in between),", 1},
    {"the GMR is not required.", 2},
    {"If the GMR is not given and the AC resistance is derived from the DC resistance,", 1},
    {"the GMR is approximated by the GMR of a solid tube:", 2},
    {"GMR = conductor radius * e ^ -0.25 = conductor radius * 0.7788", 2},
    {"The error made in this way is usually tolerable for conventional conductors.", 2},
};

constexpr Line kKptGerman[] = {
    {"Bei homogenen, monometallischen Leiterseilen bleibt die ", 1},
    {"radiale thermische Leitfähigkeit konstant. ", 1},
    {"Diese wird in der Cigre TB 207; Kapitel 2.1.4 mit lambda = 2 W/m*K angegeben.", 1},
    {"In Cigre TB 601, Kapitel 3.4 wird diese mit lambda = 1,5 W/m*K angegeben,", 1},
    {"vorausgesetzt die Zugspannung beträgt mindestens 40 N pro Seillage. Das Seil wird ", 1},
    {"dann unterhalb seiner Knie-Punkt-Temperatur betrieben; bei Verbundleitern verteilt ", 1},
    {"sich die Zugkraft auf alle Lagen.", 2},
    {"Oberhalb der Knie-Punkt-Temperatur, die vom Seilaufbau und der Anfangszugspannung ", 1},
    {"abhängt und oft im Bereich von 110 - 130 °C liegt, trägt bei Verbundleitern nur noch ", 1},
    {"der innere Stahlkern; Cigre TB 601 gibt hierfür eine radiale Leitfähigkeit von 0,7 W/ m* K "
     "an.",
     2},
    {"Liegen keine Werte der radialen Leitfähigkeit und der Knie-Punkt-Temperatur vor, können ", 1},
    {"zur Abschätzung der Strombelastbarkeit die obigen Werte aus Cigre TB 601 verwendet werden.",
     1},
};

constexpr Line kKptEnglish[] = {
    {"With homogeneous, monometallic conductors,", 1},
    {"the radial thermal conductivity stays approximately constant.", 2},
    {"In Cigre Technical Brochure 207; Chapter 2.1.4 it is given with lambda = 2 W/m*K.", 1},
    {"In Cigre TB 601, Chapter 3.4, it is specified with lambda = 1.5 W/m*K  ", 2},
    {"assuming a tensile stress of at least 40 N per strand.", 1},
    {"The conductor then operates below its knee-point temperature.", 2},
    {"In composite conductors the tension is spread over all layers;", 1},
    {"the knee-point temperature depends on the construction and the initial tension.", 2},
    {"For composite conductors it lies often in the range of 110 - 130 ° C;", 1},
    {"above it only the inner steel core carries the load, and Cigre TB 601 gives", 1},
    {"a radial thermal conductivity of 0.7 W / m * K above the knee point.", 2},
    {"If no values of the radial conductivity and the knee-point temperature are at hand,", 1},
    {"the current carrying capacity can be estimated with the values listed in Cigre TB 601.", 0},
};

std::string build(std::span<const Line> lines) {
  std::string text;
  for (const Line& line : lines) {
    text += line.text;
    for (int i = 0; i < line.breaks; ++i) text += "\n\r";
  }
  return text;
}

}  // namespace

std::string additional_info_text(std::string_view topic, int16_t language) {
  if (topic == "GMR") {
    if (language == 1) return build(kGmrGerman);
    if (language == 2) return build(kGmrEnglish);
  } else if (topic == "KPT") {
    if (language == 1) return build(kKptGerman);
    if (language == 2) return build(kKptEnglish);
  }
  return {};
}

}  // namespace kelo::form
