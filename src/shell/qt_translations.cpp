/*
 * Installs Qt's German translator for interface language 1, and first removes the one an earlier
 * call installed, so at most one stays active.
 */
#include "shell/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace kelo::shell {

bool apply_qt_translations(int16_t ui_language) {
  static std::unique_ptr<QTranslator> installed;
  if (installed) {
    QCoreApplication::removeTranslator(installed.get());
    installed.reset();
  }
  if (ui_language != 1) return true;
  auto german = std::make_unique<QTranslator>();
  // A failed load leaves no translator installed, so Qt falls back to English.
  if (!german->load(QStringLiteral("qtbase_de"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return false;
  QCoreApplication::installTranslator(german.get());
  installed = std::move(german);
  return true;
}

}  // namespace kelo::shell
