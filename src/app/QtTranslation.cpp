/*
 * Installs Qt's Brazilian translation, then the program's own European one. Both are parented to
 * the application, so they live as long as it does. Only a missing own translation is logged and
 * returns false, and the Brazilian one stays installed in that case.
 */
#include "QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>

Q_LOGGING_CATEGORY(lcTranslation, "quorvane.translation", QtInfoMsg)

bool InstallQtTranslation(const QString& programFolder)
{
    // The translator installed last is asked first.
    auto* brazilian = new QTranslator(QCoreApplication::instance());
    if (brazilian->load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(brazilian);
    } else {
        delete brazilian;
    }
    auto* own = new QTranslator(QCoreApplication::instance());
    if (!own->load(QtTranslationName, programFolder)) {
        qCWarning(lcTranslation) << "no" << QtTranslationName << "in" << programFolder;
        delete own;
        return false;
    }
    QCoreApplication::installTranslator(own);
    return true;
}
