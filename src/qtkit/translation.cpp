/*
 * Picks Qt's Chinese translation for the system locale, makes the matching QLocale the default and
 * installs the translation on the application.
 */
#include "qtkit/translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace parlek {

QString qtTranslationName(const QLocale& system) {
    const bool traditional =
        system.language() == QLocale::Chinese &&
        (system.script() == QLocale::TraditionalChineseScript ||
         system.territory() == QLocale::Taiwan || system.territory() == QLocale::HongKong ||
         system.territory() == QLocale::Macao);
    return traditional ? QStringLiteral("qtbase_zh_TW") : QStringLiteral("qtbase_zh_CN");
}

bool installQtTranslation(QCoreApplication& app, const QLocale& system) {
    // Dates and numbers in Qt's dialogs follow the same language.
    const QString name = qtTranslationName(system);
    // Strips the "qtbase_" prefix, so the default locale becomes zh_TW or zh_CN; this happens even
    // when loading then fails.
    QLocale::setDefault(QLocale(name.mid(QStringLiteral("qtbase_").size())));
    // Parented to the application, which owns it once installed; deleted at once when the file
    // cannot be loaded.
    auto* translator = new QTranslator(&app);
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace parlek
