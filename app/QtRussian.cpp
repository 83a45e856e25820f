#include "app/QtRussian.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>
#include <QtGlobal>

bool InstallQtRussian(const QString& AFolder) {
    const QLocale Russian(QLocale::Russian, QLocale::Russia);
    // Also where Qt has no translations of its own installed (a copied program on Windows): beside it.
    const QStringList Folders =
        AFolder.isEmpty()
            ? QStringList{QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                          QCoreApplication::applicationDirPath() + QStringLiteral("/translations")}
            : QStringList{AFolder};
    // The dates, sizes and file types of the save dialog follow the default locale.
    QLocale::setDefault(Russian);
    for (const QString& Folder : Folders) {
        auto* Translator = new QTranslator(QCoreApplication::instance());
        if (Translator->load(Russian, QStringLiteral("qtbase"), QStringLiteral("_"), Folder) &&
            QCoreApplication::installTranslator(Translator))
            return true;
        delete Translator;
    }
    return false;
}

void UseRussianSystemLocale() {
#ifndef Q_OS_WIN
    // LC_ALL would override the two categories below: its value goes to LANG, which every other
    // category then follows as before.
    if (const QByteArray All = qgetenv("LC_ALL"); !All.isEmpty()) {
        qputenv("LANG", All);
        qunsetenv("LC_ALL");
    }
    qputenv("LC_TIME", "ru_RU.UTF-8");
    qputenv("LC_MESSAGES", "ru_RU.UTF-8");
#endif
}
