// The program: one window, the message loop until it closes.

#include "app/MainFrm.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication Application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Автоматические выключатели в литом корпусе серии РК38"));
    TMainForm MainForm;
    MainForm.show();
    return QApplication::exec();
}
