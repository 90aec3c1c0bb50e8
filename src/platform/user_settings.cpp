#include "platform/user_settings.h"

#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace kelo::platform {
namespace {

QString from_utf8(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// QSettings keeps the user folder from its first use; naming the file
// ourselves makes every call follow the current XDG_CONFIG_HOME.
QString settings_file(std::string_view app) {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return dir + QStringLiteral("/Kelo/") + (app.empty() ? from_utf8(kSettingsApp) : from_utf8(app)) +
         QStringLiteral(".conf");
}

QString setting_key(std::string_view section, std::string_view key) {
  return from_utf8(section) + QLatin1Char('/') + from_utf8(key);
}

}  // namespace

void save_setting(std::string_view app, std::string_view section, std::string_view key,
                  std::string_view value) {
  QSettings settings(settings_file(app), QSettings::IniFormat);
  settings.setValue(setting_key(section, key), from_utf8(value));
  settings.sync();
}

std::string get_setting(std::string_view app, std::string_view section, std::string_view key,
                        std::string_view def) {
  QSettings settings(settings_file(app), QSettings::IniFormat);
  QVariant value = settings.value(setting_key(section, key));
  if (!value.isValid()) return std::string(def);
  // An unquoted text with commas, edited by hand, reads as a list.
  if (value.typeId() == QMetaType::QStringList)
    return value.toStringList().join(QLatin1Char(',')).toStdString();
  return value.toString().toStdString();
}

}  // namespace kelo::platform
