// The shipped help PDFs against their sources: made from the current sources
// and figures (the hash in their metadata), showing the numbers the methods
// give now, carrying their title and sections, and reading as a fresh build
// of the tool reads.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>
#include <string>
#include <vector>

#include "help_documents.h"
#include "help_figures.h"

namespace kelo::help {
namespace {

const QString kSources = QStringLiteral(KELO_HELP_SOURCES);
const QString kShipped = QStringLiteral(KELO_HELP_SHIPPED);

QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  EXPECT_TRUE(p.waitForFinished(120000)) << program.toStdString();
  EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": "
                             << p.readAllStandardError().toStdString();
  return QString::fromUtf8(p.readAllStandardOutput());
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

TEST(HelpPdfs, AFreshBuildReadsAsTheShippedPdfs) {
  QTemporaryDir out;
  ASSERT_TRUE(out.isValid());
  run(QStringLiteral(KELO_MAKE_HELP_DOCUMENTS), {kSources, out.path()});
  for (const HelpDocument& doc : help_documents()) {
    SCOPED_TRACE(doc.pdf_name);
    const QString fresh = QDir(out.path()).filePath(QString::fromStdString(doc.pdf_name));
    ASSERT_TRUE(QFileInfo::exists(fresh));
    EXPECT_EQ(joined(words(fresh)).toStdString(), joined(words(shipped(doc))).toStdString());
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
