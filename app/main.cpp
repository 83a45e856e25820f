// The program: one window, the message loop until it closes.

#include "app/MainFrm.h"
#include "app/QtRussian.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication Application(argc, argv);
    // Without the translation the program still runs, with Qt's own texts in English.
    InstallQtRussian();
    QApplication::setApplicationName(QStringLiteral("Автоматические выключатели в литом корпусе серии РК38"));
    TMainForm MainForm;
    MainForm.show();
    return QApplication::exec();
}
