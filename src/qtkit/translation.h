// Qt's own texts (dialog buttons, file dialogs, the print preview) in the program's
// language: Chinese, in the script of the system's Chinese locale.
#pragma once

#include <QLocale>
#include <QString>

class QCoreApplication;

namespace parlek {

// The base name of Qt's translation for a system locale: "qtbase_zh_TW" for the
// traditional script (Taiwan, Hong Kong, Macao), "qtbase_zh_CN" for everything else.
QString qtTranslationName(const QLocale& system);

// Loads that translation from Qt's translations directory into the application and
// makes its locale the default one. False when it is not installed (Qt then speaks
// English).
bool installQtTranslation(QCoreApplication& app, const QLocale& system = QLocale::system());

}  // namespace parlek
