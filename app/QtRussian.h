#pragma once
// Qt's own texts (the standard dialogs, message-box buttons, the edits' context menus) in Russian,
// whatever language the system is set to.

#include <QString>

// Installs Qt's Russian translation (qtbase_ru) from AFolder, or from Qt's translations folder and then
// the "translations" folder beside the program when AFolder is empty, and makes Russian the default
// locale. Returns false, and installs no translation, when none is found there: the program then runs on
// with Qt's English texts.
bool InstallQtRussian(const QString& AFolder = QString());

// Before the application object exists: the system locale that Qt's file dialog formats its dates and
// sizes with is Russian for dates and messages, whatever the system is set to. Numbers and everything
// else keep the user's settings. Does nothing on Windows, where Qt asks the system itself.
void UseRussianSystemLocale();
