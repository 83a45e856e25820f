// The save dialog's dates and sizes in Russian, with the system set to another language.

#include "app/QtRussian.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

class TQtRussianLocaleTest : public QObject {
    Q_OBJECT
private slots:
    void dialogColumnsAreRussian() {
#ifdef Q_OS_WIN
        QSKIP("Windows formats the dialog's columns by its own settings");
#endif
        QTemporaryDir Folder;
        QVERIFY(Folder.isValid());
        QFile File(Folder.filePath(QStringLiteral("a.pdf")));
        QVERIFY(File.open(QIODevice::WriteOnly));
        File.write(QByteArray(15, 'x'));
        File.close();
        QVERIFY(InstallQtRussian());

        QFileDialog Dialog;
        Dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        Dialog.setViewMode(QFileDialog::Detail);
        Dialog.setDirectory(Folder.path());
        Dialog.show();
        auto* View = Dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(View != nullptr);
        QAbstractItemModel* Model = View->model();
        QTRY_COMPARE(Model->rowCount(View->rootIndex()), 1);
        const QString Size = Model->index(0, 1, View->rootIndex()).data().toString();
        const QString Date = Model->index(0, 3, View->rootIndex()).data().toString();
        QVERIFY2(Size.contains(QStringLiteral("байт")), qPrintable(Size));
        // 30.12.2026 12:00 rather than "30 Dec 2026"
        const QRegularExpression Russian(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d$"));
        QVERIFY2(Russian.match(Date).hasMatch(), qPrintable(Date));
    }
};

int main(int argc, char** argv) {
    // As on a system set to English.
    qputenv("LC_ALL", "en_US.UTF-8");
    UseRussianSystemLocale();
    QApplication Application(argc, argv);
    TQtRussianLocaleTest Test;
    return QTest::qExec(&Test, argc, argv);
}

#include "tst_QtRussianLocale.moc"
