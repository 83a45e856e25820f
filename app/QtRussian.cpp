#include "app/QtRussian.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>
#include <QtGlobal>

#include <clocale>
#include <cstddef>

namespace {

constexpr std::array<const char*, 4> LocaleVariables = {"LC_ALL", "LANG", "LC_TIME", "LC_MESSAGES"};

} // namespace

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

TUserLocale UseRussianSystemLocale() {
    TUserLocale user;
#ifndef Q_OS_WIN
    for (std::size_t i = 0; i < LocaleVariables.size(); ++i)
        if (qEnvironmentVariableIsSet(LocaleVariables[i]))
            user.Values[i] = qgetenv(LocaleVariables[i]);
    // LC_ALL would override the two categories below: its value goes to LANG, which every other
    // category then follows as before.
    if (const QByteArray all = qgetenv("LC_ALL"); !all.isEmpty()) {
        qputenv("LANG", all);
        qunsetenv("LC_ALL");
    }
    qputenv("LC_TIME", "ru_RU.UTF-8");
    qputenv("LC_MESSAGES", "ru_RU.UTF-8");
#endif
    return user;
}

void RestoreUserLocale(const TUserLocale& AUser) {
#ifndef Q_OS_WIN
    // Qt has read the environment by now; asking for the system locale makes sure it keeps it.
    static_cast<void>(QLocale::system());
    for (std::size_t i = 0; i < LocaleVariables.size(); ++i) {
        if (AUser.Values[i])
            qputenv(LocaleVariables[i], *AUser.Values[i]);
        else
            qunsetenv(LocaleVariables[i]);
    }
    // The application object asked the C library for a locale that may not be installed, which left it
    // at "C" for every category; now it takes the user's own. Where even that is not installed, the
    // characters are still UTF-8, which the C library always has.
    if (std::setlocale(LC_ALL, "") == nullptr)
        std::setlocale(LC_CTYPE, "C.UTF-8");
#else
    Q_UNUSED(AUser);
#endif
}
