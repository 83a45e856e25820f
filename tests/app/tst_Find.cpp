// «Подбор…» (Ctrl+F): requirements set bottom-up in the dialog's grid, the counts in the lists, a missing
// value greyed and explained, the rows the others determine marked, the totals; «Применить» fills the
// window exactly as picking the rows top-down does, after the unsaved-changes question.

#include "AppTestSupport.h"

#include "app/FindFrm.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLocale>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace AppTest;

namespace {

// Picks list item AItem of the dialog's row AGridRow through the list's popup, as a user clicks it.
void ChooseItem(TFindForm* ADialog, int AGridRow, int AItem) {
    auto* list = Find<QComboBox>(ADialog, QStringLiteral("List%1").arg(AGridRow).toLatin1().constData());
    list->showPopup();
    QAbstractItemView* view = list->view();
    QTRY_VERIFY(view->isVisible());
    const QModelIndex index = view->model()->index(AItem, 0);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    QTRY_VERIFY(!view->isVisible());
}

// The list item of position APosition: the free item comes first.
int ItemOf(int APosition) {
    return APosition + 1;
}

QComboBox* List(TFindForm* ADialog, int AGridRow) {
    return Find<QComboBox>(ADialog, QStringLiteral("List%1").arg(AGridRow).toLatin1().constData());
}

QString Caption(TFindForm* ADialog, int AGridRow) {
    return Find<QTableWidget>(ADialog, "FindGrid")->item(AGridRow, 0)->text();
}

constexpr int CurrentRow = rk38::BreakerRow::RatedCurrent;
const int MotorRow = rk38::FillIndex({rk38::TGrid::Accessory, rk38::AccessoryRow::MotorDrive});

} // namespace

class TFindTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void bottomUpThenApplyGivesWhatPickingGives() {
        QTemporaryDir folder;
        TFilledWindow picked;
        picked.TypeFields();
        QCOMPARE(picked.PickWithModel(TwoModelsConfiguration, QStringLiteral("РК38-06")), QString());
        const QByteArray pickedPdf = picked.Pdf(folder.filePath(QStringLiteral("picked.pdf")));
        QVERIFY(pickedPdf.startsWith("%PDF-1.5"));

        TFilledWindow found;
        found.TypeFields();
        int asked = 0;
        found.Form.DocumentSeams().AskSaveChanges = [&asked](QWidget*) {
            ++asked;
            return TSaveChangesAnswer::Discard;
        };
        const rk38::TSelections sel = rk38::test::Example2.Selections();
        QString totals;
        bool applyBefore = true, applyAfter = false;
        TDialogAnswer chooseModel(
            [](TSelModelForm* ADialog) { Answer(ADialog, TAnswer::Click, QStringLiteral("РК38-06")); });
        TModalAnswer<TFindForm> answer([&](TFindForm* ADialog) {
            applyBefore = Find<QPushButton>(ADialog, "ApplyButton")->isEnabled();
            // Bottom-up: the last accessory row first.
            for (int i = rk38::FillRowCount - 1; i >= 0; --i) {
                const rk38::TGridRow row = rk38::FillRow(i);
                ChooseItem(ADialog, i, ItemOf(sel.At(row.Grid, row.Row)));
            }
            totals = Find<QLabel>(ADialog, "TotalsLabel")->text();
            applyAfter = Find<QPushButton>(ADialog, "ApplyButton")->isEnabled();
            QTest::mouseClick(Find<QPushButton>(ADialog, "ApplyButton"), Qt::LeftButton);
        });
        PressCtrl(Find<QLineEdit>(&found.Form, "Edit1"), Qt::Key_F);
        QCOMPARE(answer.Seen(), 1);
        QVERIFY(!applyBefore);
        QVERIFY(applyAfter);
        QCOMPARE(totals, QStringLiteral("Подходит конфигураций: 1, кодов для заказа: 2."));
        QCOMPARE(asked, 1);              // the typed fields made the questionnaire differ
        QCOMPARE(chooseModel.Seen(), 1); // two models fit and none was required
        QCOMPARE(found.Errors, QStringList());
        QCOMPARE(found.State(), picked.State());
        QCOMPARE(found.Pdf(folder.filePath(QStringLiteral("found.pdf"))), pickedPdf);

        // Ctrl+Z takes the found configuration back: the grids empty again, the typed fields kept.
        TFilledWindow typedOnly;
        typedOnly.TypeFields();
        PressCtrl(found.Breakers, Qt::Key_Z);
        QCOMPARE(found.State(), typedOnly.State());
    }

    void missingValueExplainedAndDeterminedRowsMarked() {
        TFindForm form(nullptr);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.windowTitle(), QStringLiteral("Подбор по параметрам"));
        ChooseItem(&form, MotorRow, ItemOf(12));   // 220/240 B AC
        ChooseItem(&form, CurrentRow, ItemOf(15)); // 400 А
        // The Russian group separator is a no-break space.
        QCOMPARE(Find<QLabel>(&form, "TotalsLabel")->text(),
                 QStringLiteral(
                     "Подходит конфигураций: 1\u00a0184\u00a0000, кодов для заказа: 1\u00a0184\u00a0000."));
        QCOMPARE(List(&form, CurrentRow)->currentText(),
                 QStringLiteral("400 А — вариантов: 1\u00a0184\u00a0000"));

        // 1600 А is greyed with its reason as a tooltip; picked, the reason shows and 400 А stays.
        auto* model = static_cast<QStandardItemModel*>(List(&form, CurrentRow)->model());
        QStandardItem* amps1600 = model->item(ItemOf(23));
        QCOMPARE(amps1600->text(), QStringLiteral("1600 А"));
        const QString reason = QStringLiteral(
            "Недоступно при заданных требованиях. Чтобы выбрать его, снимите «2.4 Моторный привод».");
        QCOMPARE(amps1600->toolTip(), reason);
        QVERIFY(amps1600->foreground().color() != model->item(ItemOf(15))->foreground().color());
        ChooseItem(&form, CurrentRow, ItemOf(23));
        QCOMPARE(Find<QLabel>(&form, "ReasonLabel")->text(), QStringLiteral("1600 А: ") + reason);
        QCOMPARE(List(&form, CurrentRow)->currentText(),
                 QStringLiteral("400 А — вариантов: 1\u00a0184\u00a0000"));
        QCOMPARE(form.Requirements().Rows[CurrentRow], 15);

        // A handle leaves no room for a motor drive: both handle rows are determined, the series not.
        QCOMPARE(Caption(&form, MotorRow - 2),
                 QStringLiteral("2.2 Стандартная поворотная рукоятка  (определено)"));
        QCOMPARE(Caption(&form, MotorRow - 1),
                 QStringLiteral("2.3 Выносная поворотная рукоятка  (определено)"));
        QCOMPARE(Caption(&form, 0), QStringLiteral("1.1 Серия выключателя"));
        QVERIFY(!Find<QPushButton>(&form, "ApplyButton")->isEnabled());
        // For a look at the dialog: beside the test program.
        form.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/find-dialog.png"));

        // The empty item frees the row again.
        ChooseItem(&form, CurrentRow, 0);
        QCOMPARE(form.Requirements().Rows[CurrentRow], -1);
        rk38::TRequirements motorOnly;
        motorOnly.Rows[static_cast<std::size_t>(MotorRow)] = 12;
        const rk38::TFindAnswer motorAnswer = rk38::Find(motorOnly);
        const QLocale russian(QLocale::Russian, QLocale::Russia);
        QCOMPARE(Find<QLabel>(&form, "TotalsLabel")->text(),
                 QStringLiteral("Подходит конфигураций: %1, кодов для заказа: %2.")
                     .arg(russian.toString(static_cast<qulonglong>(motorAnswer.Configurations)),
                          russian.toString(static_cast<qulonglong>(motorAnswer.Codes))));
    }

    void closingChangesNothing() {
        TFilledWindow w;
        QCOMPARE(w.Pick(OneModelConfiguration, 3), QString());
        const QStringList before = w.State();
        int asked = 0;
        w.Form.DocumentSeams().AskSaveChanges = [&asked](QWidget*) {
            ++asked;
            return TSaveChangesAnswer::Discard;
        };
        TModalAnswer<TFindForm> answer([](TFindForm* ADialog) {
            ChooseItem(ADialog, MotorRow, ItemOf(12));
            QTest::keyClick(ADialog, Qt::Key_Escape);
        });
        PressCtrl(w.Save, Qt::Key_F);
        QCOMPARE(answer.Seen(), 1);
        QCOMPARE(asked, 0);
        QCOMPARE(w.State(), before);
        QCOMPARE(Find<QPushButton>(&w.Form, "FindButton")->text(), QStringLiteral("Подбор…"));
    }
};

QTEST_MAIN(TFindTest)
#include "tst_Find.moc"
