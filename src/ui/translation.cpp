/*
 * Picks and installs Qt's own Chinese translation of its built-in texts. qtTranslationName chooses
 * the traditional or simplified file from the locale, and installQtTranslation loads it from Qt's
 * translations directory into a translator owned by the application.
 */
#include "ui/translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace parlek {

QString qtTranslationName(const QLocale& system) {
    // Traditional for Chinese in traditional script or in Taiwan, Hong Kong or Macao; every other
    // locale, Chinese or not, gets the simplified file name.
    const bool traditional =
        system.language() == QLocale::Chinese &&
        (system.script() == QLocale::TraditionalChineseScript ||
         system.territory() == QLocale::Taiwan || system.territory() == QLocale::HongKong ||
         system.territory() == QLocale::Macao);
    return traditional ? QStringLiteral("qtbase_zh_TW") : QStringLiteral("qtbase_zh_CN");
}

bool installQtTranslation(QCoreApplication& app, const QLocale& system) {
    // Parented to app so it lives as long as the application; deleted at once if the file cannot
    // be loaded.
    auto* translator = new QTranslator(&app);
    if (!translator->load(qtTranslationName(system),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace parlek
