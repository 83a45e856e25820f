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

// Shows Qt's own file dialog on a folder with one file and reads the size and date cells from its
// model. It has its own main because the locale must be prepared before the application object
// exists.
class TQtRussianLocaleTest : public QObject {
    Q_OBJECT
private slots:
    void dialogColumnsAreRussian() {
#ifdef Q_OS_WIN
        QSKIP("Windows formats the dialog's columns by its own settings");
#endif
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile file(folder.filePath(QStringLiteral("a.pdf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 15 bytes keep the size in plain bytes, so the unit's name appears in the cell.
        file.write(QByteArray(15, 'x'));
        file.close();
        QVERIFY(InstallQtRussian());

        QFileDialog dialog;
        // Only Qt's own dialog has the "treeView" child and the model read below.
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setViewMode(QFileDialog::Detail);
        dialog.setDirectory(folder.path());
        dialog.show();
        auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(view != nullptr);
        QAbstractItemModel* model = view->model();
        // The folder is listed in the background, so the row may appear only after some turns of
        // the event loop.
        QTRY_COMPARE(model->rowCount(view->rootIndex()), 1);
        // Column 1 is the size and column 3 the date of last change.
        const QString size = model->index(0, 1, view->rootIndex()).data().toString();
        const QString date = model->index(0, 3, view->rootIndex()).data().toString();
        QVERIFY2(size.contains(QStringLiteral("байт")), qPrintable(size));
        // 30.12.2026 12:00 rather than "30 Dec 2026"
        const QRegularExpression russian(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d$"));
        QVERIFY2(russian.match(date).hasMatch(), qPrintable(date));
    }
};

// LC_ALL overrides the other locale variables and is set first. The Russian locale is in place
// while QApplication is constructed, and the user's is restored right after. The result of qExec
// becomes the exit code, so a failed check fails the run.
int main(int argc, char** argv) {
    // As on a system set to English.
    qputenv("LC_ALL", "en_US.UTF-8");
    const TUserLocale userLocale = UseRussianSystemLocale();
    QApplication application(argc, argv);
    RestoreUserLocale(userLocale);
    TQtRussianLocaleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_QtRussianLocale.moc"
