// The shipped help PDFs against their sources: made from the current sources
// and figures (the hash in their metadata), showing the numbers the methods
// give now, carrying their title and sections, and reading as a fresh build
// of the tool reads.

#include <gtest/gtest.h>
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "help_documents.h"
#include "help_figures.h"
#include "support/oracle_programs.h"
#include "support/qt_program.h"
#include "support/qt_runtime.h"
#include "support/qt_temp_dir.h"

namespace kelo::help {
namespace {

// The tool starts Qt as this program does: both use a run-time folder of
// this program's, made before any test.
[[maybe_unused]] const bool kOwnRuntimeFolder = (test::own_runtime_folder(), true);

const QString kSources = QStringLiteral(KELO_HELP_SOURCES);
const QString kShipped = QStringLiteral(KELO_HELP_SHIPPED);

QString run(const QString& program, const QStringList& args,
            const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  return QString::fromUtf8(test::program_output(program, args, env));
}

// Why the tests that read the PDFs with poppler's tools cannot run: nothing
// where they are installed.
std::optional<std::string> missing_poppler() {
  for (const char* tool : {"pdftotext", "pdfinfo", "pdfimages", "pdffonts"})
    if (auto missing = test::missing_program(tool, "poppler-utils")) return missing;
  return std::nullopt;
}

QString collapsed(QString s) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  return s.replace(blanks, QStringLiteral(" ")).trimmed();
}

// The words of a PDF, whitespace collapsed.
QString words(const QString& pdf) {
  return collapsed(run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
}

QString shipped(const HelpDocument& doc) {
  return QDir(kShipped).filePath(QString::fromStdString(doc.pdf_name));
}

QString source(const HelpDocument& doc) {
  QFile f(source_path(kSources, doc));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
  return QString::fromUtf8(f.readAll());
}

// Headings of a source: the title (#) and its sections (##), markup removed.
QStringList headings(const QString& markdown) {
  static const QRegularExpression h(QStringLiteral("^##? (.+)$"),
                                    QRegularExpression::MultilineOption);
  QStringList out;
  for (auto it = h.globalMatch(markdown); it.hasNext();)
    out << collapsed(it.next().captured(1).remove(QLatin1Char('*')).remove(QLatin1Char('`')));
  return out;
}

// A line may break after a hyphen, which pdftotext then drops ("Aktiv-"
// "Kennung" reads "AktivKennung"): compare without hyphens.
QString joined(QString s) {
  static const QRegularExpression hyphen(QStringLiteral("-\\s*"));
  return s.remove(hyphen);
}

const std::map<std::string, std::string>& figures() {
  static const std::map<std::string, std::string> f = compute_figures();
  return f;
}

TEST(HelpPdfs, ShippedPdfsCarryTheHashOfTheCurrentSourcesAndFigures) {
  KELO_SKIP_IF_MISSING(missing_poppler());
  const QString expected = creator_text(sources_hash(kSources, figures()));
  for (const HelpDocument& doc : help_documents()) {
    SCOPED_TRACE(doc.pdf_name);
    ASSERT_TRUE(QFileInfo::exists(shipped(doc)));
    EXPECT_LT(QFileInfo(shipped(doc)).size(), 1536 * 1024);
    const QString info = run(QStringLiteral("pdfinfo"), {shipped(doc)});
    static const QRegularExpression creator(QStringLiteral("^Creator:\\s*(.*)$"),
                                            QRegularExpression::MultilineOption);
    EXPECT_EQ(creator.match(info).captured(1).trimmed().toStdString(), expected.toStdString())
        << "the PDFs are out of date: run make_help_documents docs/help data/help";
  }
}

TEST(HelpPdfs, WorkedNumbersAreThoseTheMethodsGiveNow) {
  KELO_SKIP_IF_MISSING(missing_poppler());
  static const QRegularExpression placeholder(QStringLiteral("\\{\\{([a-z0-9_]+)\\}\\}"));
  int checked = 0;
  for (const HelpDocument& doc : help_documents()) {
    SCOPED_TRACE(doc.pdf_name);
    const QString text = words(shipped(doc));
    for (auto it = placeholder.globalMatch(source(doc)); it.hasNext();) {
      const std::string name = it.next().captured(1).toStdString();
      ASSERT_TRUE(figures().count(name)) << name;
      QString value = QString::fromStdString(figures().at(name));
      if (doc.german) value.replace(QLatin1Char('.'), QLatin1Char(','));
      EXPECT_TRUE(text.contains(value)) << name << " = " << value.toStdString();
      ++checked;
    }
  }
  EXPECT_GT(checked, 40);
  // The examples themselves: a plausible rating and a short-circuit proof.
  EXPECT_GT(std::stod(figures().at("tb601_current")), 500.0);
  EXPECT_LT(std::stod(figures().at("tb601_current")), 800.0);
  EXPECT_GT(std::stod(figures().at("tatl_15min")), std::stod(figures().at("patl")));
  EXPECT_EQ(figures().at("ks_verdict_de"), "erbracht");
}

// What each document must cover, besides its own headings.
struct Topics {
  const char* pdf_name;
  std::vector<const char*> words;
};
const std::vector<Topics> kTopics = {
    {"kelo_usermanual.pdf",
     {"The calculation methods",
      "Cigre TB 601",
      "Cigre TB 207",
      "Webs",
      "Kirn",
      "tubular busbar",
      "Input data",
      "Conductor data",
      "Worked examples",
      "Case databases",
      "SQLite",
      "Excel batches",
      "fixed_input",
      "variable_input_result",
      "active-row flag",
      "Cell mode",
      "array mode",
      "templates",
      "Printing",
      "Settings",
      "measurement window",
      "reads no instrument",
      "10⁻⁴ per K",
      "NAME - results.xlsx",
      "Error 1",
      "Error x",
      "4–5 hours",
      "IEC 60865-1"}},
    {"tumi_benutzerhandbuch.pdf",
     {"Die Berechnungsverfahren",
      "Eingabedaten",
      "Seildaten",
      "Rechenbeispiele",
      "Falldatenbanken",
      "SQLite",
      "Excel-Berechnungen",
      "fixed_input",
      "Aktiv-Kennung",
      "Zellmodus",
      "Array-Modus",
      "Vorlagen",
      "Drucken",
      "Einstellungen",
      "Messfenster",
      "liest kein Messgerät",
      "10⁻⁴ je K",
      "NAME - Ergebnisse.xlsx",
      "Error 4",
      "4–5 Stunden"}},
    {"ferb_benutzerhandbuch.pdf",
     {"Faktor m", "Faktor n", "I_th", "S_thr", "Rechenbeispiel", "generatornah"}},
};

TEST(HelpPdfs, EachPdfHasItsTitleSectionsAndTopics) {
  KELO_SKIP_IF_MISSING(missing_poppler());
  for (const HelpDocument& doc : help_documents()) {
    SCOPED_TRACE(doc.pdf_name);
    const QString text = joined(words(shipped(doc)));
    const QStringList h = headings(source(doc));
    ASSERT_GE(h.size(), 3);
    for (const QString& heading : h) {
      EXPECT_TRUE(text.contains(joined(heading))) << heading.toStdString();
    }
    EXPECT_EQ(run(QStringLiteral("pdfinfo"), {shipped(doc)}).contains(h.front()), true);
    for (const Topics& t : kTopics) {
      if (doc.pdf_name != t.pdf_name) continue;
      for (const char* w : t.words) EXPECT_TRUE(text.contains(joined(QString::fromUtf8(w)))) << w;
    }
  }
}

// The documents as the tool writes them on this machine, made once.
QString fresh_build() {
  static test::QtTempDir out;
  static const bool made = [] {
    run(QStringLiteral(KELO_MAKE_HELP_DOCUMENTS),
        {kSources, out.path(), out.filePath(QStringLiteral("kelo-at-work.png"))});
    return true;
  }();
  (void)made;
  return out.path();
}

QString fresh(const HelpDocument& doc) {
  return QDir(fresh_build()).filePath(QString::fromStdString(doc.pdf_name));
}

// The screenshots of a PDF as pdfimages decodes them, in the order they
// stand in it.
std::vector<QImage> screenshots(const QString& pdf) {
  test::QtTempDir dir;
  run(QStringLiteral("pdfimages"),
      {QStringLiteral("-png"), pdf, dir.filePath(QStringLiteral("shot"))});
  std::vector<QImage> out;
  for (const QString& name :
       QDir(dir.path()).entryList({QStringLiteral("shot-*.png")}, QDir::Files, QDir::Name))
    out.push_back(QImage(dir.filePath(name)).convertToFormat(QImage::Format_RGB32));
  return out;
}

// Screenshots pixel for pixel: a window drawn before its layout had
// finished shows a box or a caption elsewhere.
void expect_same_screenshots(const std::vector<QImage>& got, const std::vector<QImage>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (got[i] == expected[i]) continue;
    if (got[i].size() != expected[i].size()) {
      ADD_FAILURE() << "screenshot " << i + 1 << " is " << got[i].width() << "x" << got[i].height()
                    << " pixels instead of " << expected[i].width() << "x" << expected[i].height();
      continue;
    }
    int differing = 0;
    QPoint first;
    for (int y = 0; y < got[i].height(); ++y)
      for (int x = 0; x < got[i].width(); ++x)
        if (got[i].pixel(x, y) != expected[i].pixel(x, y) && differing++ == 0) first = {x, y};
    ADD_FAILURE() << "screenshot " << i + 1 << ": " << differing << " pixels differ, the first at ("
                  << first.x() << ", " << first.y() << ")";
  }
}

TEST(HelpPdfs, AFreshBuildReadsAsTheShippedPdfs) {
  KELO_SKIP_IF_MISSING(missing_poppler());
  static const QRegularExpression shot(QStringLiteral("!\\[[^\\]]*\\]\\(screenshot-"));
  for (const HelpDocument& doc : help_documents()) {
    SCOPED_TRACE(doc.pdf_name);
    ASSERT_TRUE(QFileInfo::exists(fresh(doc)));
    EXPECT_EQ(joined(words(fresh(doc))).toStdString(), joined(words(shipped(doc))).toStdString());
    const std::vector<QImage> expected = screenshots(shipped(doc));
    EXPECT_EQ(expected.size(), static_cast<std::size_t>(source(doc).count(shot)));
    expect_same_screenshots(screenshots(fresh(doc)), expected);
  }
}

// The README's picture of the input form at work is the tool's too, kept
// current the same way: a fresh build draws it pixel for pixel.
TEST(HelpPdfs, AFreshBuildDrawsTheReadmePicture) {
  const QImage shipped(QStringLiteral(KELO_README_PICTURE));
  ASSERT_FALSE(shipped.isNull()) << "cannot read " << KELO_README_PICTURE;
  const QString drawn = QDir(fresh_build()).filePath(QStringLiteral("kelo-at-work.png"));
  ASSERT_TRUE(QFileInfo::exists(drawn));
  expect_same_screenshots({QImage(drawn).convertToFormat(QImage::Format_RGB32)},
                          {shipped.convertToFormat(QImage::Format_RGB32)});
}

// The fonts a PDF embeds, by the names pdffonts gives them
// ("LiberationSans-Bold", a subset prefix "ABCDEF+" removed).
QStringList embedded_fonts(const QString& pdf) {
  static const QRegularExpression subset(QStringLiteral("^[A-Z]{6}\\+"));
  const QStringList lines = run(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'));
  QStringList names;
  for (qsizetype i = 2; i < lines.size(); ++i) {
    const QString name = lines[i].section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    if (!name.isEmpty()) names << QString(name).remove(subset);
  }
  return names;
}

bool is_named_font(const QString& embedded) {
  const QString family = embedded.section(QLatin1Char('-'), 0, 0);
  for (const QStringList* named : {&document_fonts().body, &document_fonts().code})
    for (QString f : *named)
      if (family == f.remove(QLatin1Char(' '))) return true;
  return false;
}

// Whatever else the machine has installed, a document embeds only the fonts
// it names, so the shipped PDFs and a build anywhere lay out alike.
TEST(HelpPdfs, OnlyTheNamedFontsAreEmbedded) {
  KELO_SKIP_IF_MISSING(missing_poppler());
  for (const HelpDocument& doc : help_documents()) {
    for (const QString& pdf : {shipped(doc), fresh(doc)}) {
      SCOPED_TRACE(pdf.toStdString());
      const QStringList fonts = embedded_fonts(pdf);
      EXPECT_FALSE(fonts.isEmpty());
      for (const QString& f : fonts) EXPECT_TRUE(is_named_font(f)) << f.toStdString();
    }
  }
}

// A TrueType font's family, style and version, from its name table (the
// Windows records); empty where it has none.
std::string font_identity(std::string_view f) {
  const auto u16 = [&](std::size_t at) {
    return at + 2 <= f.size() ? static_cast<unsigned>(static_cast<unsigned char>(f[at]) << 8 |
                                                      static_cast<unsigned char>(f[at + 1]))
                              : 0U;
  };
  const auto u32 = [&](std::size_t at) { return u16(at) << 16 | u16(at + 2); };
  std::map<unsigned, std::string> names;
  for (unsigned t = 0; t < u16(4); ++t) {
    const std::size_t entry = 12 + 16 * t;
    if (f.substr(entry, 4) != "name") continue;
    const std::size_t table = u32(entry + 8);
    const std::size_t strings = table + u16(table + 4);
    for (unsigned k = 0; k < u16(table + 2); ++k) {
      const std::size_t r = table + 6 + 12 * k;
      const unsigned id = u16(r + 6), length = u16(r + 8), offset = u16(r + 10);
      if (u16(r) != 3 || (id != 1 && id != 2 && id != 5)) continue;
      std::string text;  // UTF-16BE, ASCII in these fonts
      for (unsigned i = 1; i < length; i += 2)
        if (strings + offset + i < f.size()) text += f[strings + offset + i];
      names[id] = text;
    }
  }
  return names.empty() ? std::string() : names[1] + " " + names[2] + " [" + names[5] + "]";
}

// The identities of the font programs a PDF embeds (its deflated streams
// that hold a TrueType font).
std::vector<std::string> embedded_font_programs(const QString& pdf) {
  QFile file(pdf);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  const std::string_view all(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  std::vector<std::string> out;
  for (std::size_t at = all.find("stream"); at != std::string_view::npos;
       at = all.find("stream", at + 6)) {
    std::size_t begin = at + 6;
    if (begin < all.size() && all[begin] == '\r') ++begin;
    if (begin >= all.size() || all[begin] != '\n') continue;
    ++begin;
    const std::size_t end = all.find("endstream", begin);
    if (end == std::string_view::npos) break;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) continue;
    std::string font(1U << 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(all.data() + begin));
    z.avail_in = static_cast<uInt>(end - begin);
    int result = Z_OK;
    while (result == Z_OK) {
      if (z.avail_out == 0) font.resize(font.size() * 2);
      z.next_out = reinterpret_cast<Bytef*>(font.data() + z.total_out);
      z.avail_out = static_cast<uInt>(font.size() - z.total_out);
      result = inflate(&z, Z_NO_FLUSH);
    }
    font.resize(z.total_out);
    inflateEnd(&z);
    if (result == Z_STREAM_END && font.compare(0, 4, std::string("\0\1\0\0", 4)) == 0)
      out.push_back(font_identity(font));
    at = end;
  }
  return out;
}

// The font programs a document embeds are those of the files scripts/setup
// installs, by their version too: a same-named font of another package (a
// newer Liberation) would lay the text out otherwise.
TEST(HelpPdfs, TheEmbeddedFontsAreTheFilesSetupInstalls) {
  std::set<std::string> installed;
  for (const std::string& path : document_font_files()) {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    const QByteArray bytes = file.readAll();
    const std::string identity =
        font_identity(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    ASSERT_NE(identity.find("[Version "), std::string::npos) << path;
    installed.insert(identity);
  }
  for (const HelpDocument& doc : help_documents()) {
    for (const QString& pdf : {shipped(doc), fresh(doc)}) {
      SCOPED_TRACE(pdf.toStdString());
      const std::vector<std::string> fonts = embedded_font_programs(pdf);
      EXPECT_FALSE(fonts.empty());
      for (const std::string& f : fonts) {
        EXPECT_NE(f.find("[Version "), std::string::npos) << f;
        EXPECT_EQ(installed.count(f), 1U) << f;
      }
    }
  }
}

// A machine that offers another font of the family the documents are set in,
// and offers it first (as an office suite's newer Liberation does): here
// Liberation Serif, renamed "Liberation Sans" as fontconfig reads it, through
// a configuration of the test's own over the system's. The tool lays out
// with its own files all the same.
TEST(HelpPdfs, AnotherFontOfTheSameFamilyChangesNothing) {
  KELO_SKIP_IF_MISSING(missing_poppler());
  test::QtTempDir stage;
  const QString impostor = stage.filePath(QStringLiteral("impostor.ttf"));
  ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/share/fonts/truetype/liberation/"
                                         "LiberationSerif-Regular.ttf"),
                          impostor));
  QFile config(stage.filePath(QStringLiteral("fonts.conf")));
  ASSERT_TRUE(config.open(QIODevice::WriteOnly));
  config.write(QStringLiteral(
                   "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                   "<fontconfig>\n"
                   "<dir>%1</dir>\n<cachedir>%1/cache</cachedir>\n"
                   "<match target=\"scan\"><test name=\"file\"><string>%2</string></test>"
                   "<edit name=\"family\" mode=\"assign_replace\"><string>Liberation Sans</string>"
                   "</edit></match>\n"
                   "<include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
                   "</fontconfig>\n")
                   .arg(stage.path(), impostor)
                   .toUtf8());
  config.close();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("FONTCONFIG_FILE"), config.fileName());
  test::QtTempDir out;
  run(QStringLiteral(KELO_MAKE_HELP_DOCUMENTS), {kSources, out.path()}, env);
  for (const HelpDocument& doc : help_documents()) {
    SCOPED_TRACE(doc.pdf_name);
    const QString pdf = QDir(out.path()).filePath(QString::fromStdString(doc.pdf_name));
    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_EQ(joined(words(pdf)).toStdString(), joined(words(shipped(doc))).toStdString());
    EXPECT_EQ(embedded_fonts(pdf), embedded_fonts(shipped(doc)));
  }
}

// How a PDF is laid out: each word with its box, page by page, and each
// image (the screenshots) with its page, pixel size and resolution there,
// and its pixels.
struct Layout {
  QStringList boxes;
  QStringList images;
  std::vector<QImage> pixels;
};

Layout layout(const QString& pdf) {
  Layout l;
  for (const QString& line :
       run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")})
           .split(QLatin1Char('\n')))
    if (line.contains(QStringLiteral("<page")) || line.contains(QStringLiteral("<word")))
      l.boxes << line.trimmed();
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  const QStringList lines = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  for (qsizetype i = 2; i < lines.size(); ++i) {
    // page num type width height … x-ppi y-ppi size ratio: the size depends
    // on how the pixels compress, so it is left out.
    const QStringList f = lines[i].trimmed().split(blanks);
    if (f.size() >= 14) l.images << (f.mid(0, 5) + f.mid(12, 2)).join(QLatin1Char(' '));
  }
  l.pixels = screenshots(pdf);
  return l;
}

void expect_same_layout(const Layout& got, const Layout& expected) {
  EXPECT_EQ(got.boxes.size(), expected.boxes.size());
  for (qsizetype i = 0; i < std::min(got.boxes.size(), expected.boxes.size()); ++i)
    if (got.boxes[i] != expected.boxes[i]) {
      ADD_FAILURE() << "the first word placed otherwise: " << got.boxes[i].toStdString()
                    << "\n  instead of " << expected.boxes[i].toStdString();
      break;
    }
  EXPECT_EQ(got.images, expected.images);
  expect_same_screenshots(got.pixels, expected.pixels);
}

QString font_rules(const char* rules) {
  return QStringLiteral(
             "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
             "<fontconfig>\n%1\n</fontconfig>\n")
      .arg(QString::fromUtf8(rules));
}

// What a user sets for the programs on their desktop, in a home of its own.
struct Staging {
  const char* id;  // the case's name for ctest
  const char* name;
  std::vector<std::pair<QString, QString>> files;      // below the home
  std::vector<std::pair<QString, QString>> variables;  // "~" is the home
};

void PrintTo(const Staging& s, std::ostream* os) {
  *os << s.name;
}

const char* const kHintFull =
    "<match target=\"font\"><edit name=\"hintstyle\" mode=\"assign\">"
    "<const>hintfull</const></edit></match>";

const std::vector<Staging>& user_stagings() {
  // Render settings are set on the font matched, where they override what a
  // configuration sets on the pattern.
  static const std::vector<Staging> stagings = {
      {"HomeFontsConf",
       "~/.fonts.conf sets hintfull",
       {{".fonts.conf", font_rules(kHintFull)}},
       {}},
      {"OtherFontconfigPlaces",
       "the other places fontconfig reads: drawing without antialiasing, with subpixels and "
       "the autohinter; another font for Arial; hintfull",
       {{".fonts.conf.d/99-user.conf",
         font_rules("<match target=\"font\">"
                    "<edit name=\"antialias\" mode=\"assign\"><bool>false</bool></edit>"
                    "<edit name=\"rgba\" mode=\"assign\"><const>rgb</const></edit>"
                    "<edit name=\"autohint\" mode=\"assign\"><bool>true</bool></edit>"
                    "<edit name=\"lcdfilter\" mode=\"assign\"><const>lcdlegacy</const></edit>"
                    "</match>")},
        {".config/fontconfig/fonts.conf", font_rules(kHintFull)},
        {".config/fontconfig/conf.d/99-user.conf",
         font_rules("<alias binding=\"strong\"><family>Arial</family>"
                    "<prefer><family>DejaVu Sans</family></prefer></alias>")},
        {"search/conf.d/99-user.conf", font_rules(kHintFull)}},
       {{"XDG_CONFIG_HOME", "~/.config"}, {"FONTCONFIG_PATH", "~/search"}}},
      {"QtVariables",
       "Qt's variables for scale, resolution, style and theme, and the desktop's name",
       {},
       {{"QT_SCALE_FACTOR", "2"},
        {"QT_FONT_DPI", "144"},
        {"QT_USE_PHYSICAL_DPI", "1"},
        {"QT_STYLE_OVERRIDE", "Windows"},
        {"QT_QPA_PLATFORMTHEME", "gtk3"},
        {"QT_NO_SYNTHESIZED_BOLD", "1"},
        {"XDG_CURRENT_DESKTOP", "GNOME"}}},
      {"FontEngineSettings",
       "the font engine's own settings: FreeType's older interpreter and stem darkening, "
       "HarfBuzz's fallback shaper",
       {},
       {{"FREETYPE_PROPERTIES",
         "truetype:interpreter-version=35 cff:no-stem-darkening=0 "
         "autofitter:no-stem-darkening=0"},
        {"HB_SHAPER_LIST", "fallback"},
        {"HB_OPTIONS", "uniscribe-bug-compatible"}}},
  };
  return stagings;
}

// Whatever the user has set for fonts, the font engine and Qt, the tool lays
// the documents out as under a bare environment: the words of the shipped
// PDFs, each in the same place, and the same screenshots, pixel for pixel.
// The build runs while the bare one does, as on a busy machine, where a
// window drawn before it has settled would differ. A case for each staging,
// so that ctest spreads them over the cores.
class UserSettings : public ::testing::TestWithParam<Staging> {};

TEST_P(UserSettings, ChangeNothing) {
  KELO_SKIP_IF_MISSING(missing_poppler());
  const Staging& staging = GetParam();
  test::QtTempDir home, out;
  QProcess tool;
  for (const auto& [path, text] : staging.files) {
    ASSERT_TRUE(QDir(home.path()).mkpath(QFileInfo(path).path()));
    QFile file(home.filePath(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
  }
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home.path());
  for (const auto& [name, value] : staging.variables)
    env.insert(name, QString(value).replace(QLatin1Char('~'), home.path()));
  tool.setProcessEnvironment(env);
  tool.start(QStringLiteral(KELO_MAKE_HELP_DOCUMENTS), {kSources, out.path()});
  std::map<std::string, Layout> expected;
  for (const HelpDocument& doc : help_documents()) expected[doc.pdf_name] = layout(fresh(doc));
  SCOPED_TRACE(staging.name);
  ASSERT_TRUE(tool.waitForFinished(-1));
  ASSERT_TRUE(tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0)
      << KELO_MAKE_HELP_DOCUMENTS << " ended with status " << tool.exitCode() << "\n"
      << tool.readAllStandardError().toStdString();
  for (const HelpDocument& doc : help_documents()) {
    SCOPED_TRACE(doc.pdf_name);
    const QString pdf = QDir(out.path()).filePath(QString::fromStdString(doc.pdf_name));
    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_EQ(joined(words(pdf)).toStdString(), joined(words(shipped(doc))).toStdString());
    expect_same_layout(layout(pdf), expected[doc.pdf_name]);
  }
}

INSTANTIATE_TEST_SUITE_P(HelpPdfs, UserSettings, ::testing::ValuesIn(user_stagings()),
                         [](const ::testing::TestParamInfo<Staging>& info) {
                           return std::string(info.param.id);
                         });

// A font file the documents are laid out with that is missing is named.
TEST(HelpPdfs, AMissingFontFileIsNamed) {
  test::QtTempDir dir;
  std::vector<std::string> files = document_font_files();
  ASSERT_NO_THROW(document_fonts_config(files, dir.path().toStdString()));
  files.push_back(dir.filePath(QStringLiteral("LiberationSans-Gone.ttf")).toStdString());
  try {
    document_fonts_config(files, dir.path().toStdString());
    ADD_FAILURE() << "no refusal";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(files.back()), std::string::npos) << e.what();
  }
}

// A character no named font holds would come from a fallback font: the tool
// refuses it, naming the document and the character, in text and in code.
TEST(HelpPdfs, ACharacterNoNamedFontHoldsIsRefused) {
  static int argc = 1;
  static char name[] = "test_help";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QGuiApplication(argc, argv);
  for (const char* markdown :
       {"# T\n\nOhm \xce\xa9 and \xe4\xb8\xad\n", "# T\n\n`x \xe4\xb8\xad`\n"}) {
    SCOPED_TRACE(markdown);
    test::QtTempDir dir;
    const HelpDocument doc{"probe.pdf", false};
    QFile src(source_path(dir.path(), doc));
    ASSERT_TRUE(src.open(QIODevice::WriteOnly));
    src.write(markdown);
    src.close();
    try {
      write_pdf(dir.path(), doc, dir.filePath(QStringLiteral("probe.pdf")), {}, "0", {});
      ADD_FAILURE() << "no refusal";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("probe.pdf"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("U+4E2D"), std::string::npos) << e.what();
    }
  }
}

TEST(HelpPdfs, AnUnknownPlaceholderIsRefused) {
  EXPECT_THROW(filled_source(QStringLiteral("{{no_such_figure}}"), figures(), false),
               std::runtime_error);
  EXPECT_EQ(filled_source(QStringLiteral("I = {{tb601_current}} A, P = {{tb601_joule}}"),
                          {{"tb601_current", "612"}, {"tb601_joule", "55.6"}}, true),
            QStringLiteral("I = 612 A, P = 55,6"));
}

}  // namespace
}  // namespace kelo::help
