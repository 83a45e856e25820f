#pragma once
// Qt's own texts (the standard dialogs, message-box buttons, the edits' context menus) in Russian,
// whatever language the system is set to.

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

// Installs Qt's Russian translation (qtbase_ru) from AFolder, or from Qt's translations folder and then
// the "translations" folder beside the program when AFolder is empty, and makes Russian the default
// locale. Returns false, and installs no translation, when none is found there: the program then runs on
// with Qt's English texts.
bool InstallQtRussian(const QString& AFolder = QString());

// The locale variables of the environment as the user set them, to be put back.
struct TUserLocale {
    std::array<std::optional<QByteArray>, 4> Values; // LC_ALL, LANG, LC_TIME, LC_MESSAGES
};

// Before the application object exists: Qt's file dialog formats its dates and sizes by the system
// locale that Qt reads from the environment while the application object is made; these are Russian for
// dates and messages, whatever the system is set to. Does nothing on Windows, where Qt asks the system
// itself. Gives the environment as it was, for RestoreUserLocale.
TUserLocale UseRussianSystemLocale();

// Once the application object exists: the environment as the user set it, and the C library's locale
// from it (the system's own: a Russian locale need not be installed). Qt keeps the Russian dates it has
// read; the C library's character set (the window titles of X11, the file names of child processes)
// follows the user's settings, not a fallback to "C".
void RestoreUserLocale(const TUserLocale& AUser);
