// The program: one window, the message loop until it closes. A questionnaire or project file named on
// the command line (as a file manager passes it) is opened at once.

#include "app/MainFrm.h"
#include "app/QtRussian.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    // Answered before any display is opened, so that it works on a host without one.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("RK38 " RK38_VERSION "\n", stdout);
        return 0;
    }
    const TUserLocale userLocale = UseRussianSystemLocale();
    QApplication application(argc, argv);
    RestoreUserLocale(userLocale);
    // Without the translation the program still runs, with Qt's own texts in English.
    InstallQtRussian();
    QApplication::setApplicationName(QStringLiteral("Автоматические выключатели в литом корпусе серии РК38"));
    TMainForm mainForm;
    // A logout ends the program without questions; the unsaved questionnaire stays as its recovery copy.
    mainForm.Recovery().KeepOnTerminate();
    mainForm.show();
    // The arguments as the system passed them, in its own encoding of file names.
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() >= 2)
        mainForm.OpenDocument(arguments.at(1));
    else
        mainForm.OfferRecovery();
    return QApplication::exec();
}
