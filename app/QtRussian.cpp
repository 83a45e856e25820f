#include "app/QtRussian.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>
#include <QtGlobal>

bool InstallQtRussian(const QString& AFolder) {
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    // Also where Qt has no translations of its own installed (a copied program on Windows): beside it.
    const QStringList folders =
        AFolder.isEmpty()
            ? QStringList{QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                          QCoreApplication::applicationDirPath() + QStringLiteral("/translations")}
            : QStringList{AFolder};
    // The dates, sizes and file types of the save dialog follow the default locale.
    QLocale::setDefault(russian);
    for (const QString& folder : folders) {
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(russian, QStringLiteral("qtbase"), QStringLiteral("_"), folder) &&
            QCoreApplication::installTranslator(translator))
            return true;
        delete translator;
    }
    return false;
}

void UseRussianSystemLocale() {
#ifndef Q_OS_WIN
    // LC_ALL would override the two categories below: its value goes to LANG, which every other
    // category then follows as before.
    if (const QByteArray all = qgetenv("LC_ALL"); !all.isEmpty()) {
        qputenv("LANG", all);
        qunsetenv("LC_ALL");
    }
    qputenv("LC_TIME", "ru_RU.UTF-8");
    qputenv("LC_MESSAGES", "ru_RU.UTF-8");
#endif
}
