// The program: one window, the message loop until it closes. A questionnaire file named on the command
// line (as a file manager passes it) is opened at once.

#include "app/MainFrm.h"
#include "app/QtRussian.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char** argv) {
    UseRussianSystemLocale();
    QApplication Application(argc, argv);
    // Without the translation the program still runs, with Qt's own texts in English.
    InstallQtRussian();
    QApplication::setApplicationName(QStringLiteral("Автоматические выключатели в литом корпусе серии РК38"));
    TMainForm MainForm;
    MainForm.show();
    // The arguments as the system passed them, in its own encoding of file names.
    const QStringList Arguments = QApplication::arguments();
    if (Arguments.size() >= 2)
        MainForm.OpenQuestionnaire(Arguments.at(1));
    return QApplication::exec();
}
