// The model-choice dialog as the user sees and answers it: its layout, its buttons for any number of
// candidates, and what each way of closing it returns.

#include "AppTestSupport.h"

using namespace AppTest;

namespace {

// The values 3 and 10 differ from the button positions 0 and 1 and from 0, the answer for no
// choice, so a dialog that returned an index would fail.
TModelChoices TwoModels() {
    return {{QStringLiteral("РК38-02"), 3}, {QStringLiteral("РК38-06"), 10}};
}

// Captions count from 1 and values from 100: three choices are Модель 1 to Модель 3 with 100 to
// 102. A count of 0 gives an empty list. No value is 0, which would read as a cancelled dialog.
TModelChoices Numbered(int ACount) {
    TModelChoices choices;
    for (int i = 0; i < ACount; ++i)
        choices.append({QStringLiteral("Модель %1").arg(i + 1), 100 + i});
    return choices;
}

} // namespace

class TSelModelFormTest : public QObject {
    Q_OBJECT
private slots:
    // Owner windows come and go with the tests. Under Qt's default, closing the last visible one
    // asks the application to quit, which could end the event loops of the tests that follow.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void layoutForTwoModels() {
        // Small enough for the dialog to stay on the test screen when centred over it.
        QWidget owner;
        owner.setGeometry(40, 60, 760, 500);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));

        // Copies, not widget pointers: the comparisons run after ChooseModel has returned, when
        // the dialog no longer exists.
        struct TSeen {
            QString Title;
            QSize Client;
            Qt::WindowFlags Flags;
            QRect Image;
            bool IconShown = false;
            QRect Label1;
            QRect Label2;
            QString Text1;
            QString Text2;
            int LabelPixels = 0;
            bool Wrapped = false;
            QStringList Captions;
            QList<QRect> Bounds;
            QList<bool> Defaults;
            QString Focused;
            QPoint Centre;
        } seen;
        // Has to exist before ChooseModel is called, because that call returns only once the
        // dialog is answered. The callback just records and rejects: a QCOMPARE failing in here
        // would return from the lambda, before reject, and not from the test.
        TDialogAnswer answer([&seen](TSelModelForm* ADialog) {
            seen.Title = ADialog->windowTitle();
            seen.Client = ADialog->size();
            seen.Flags = ADialog->windowFlags();
            const auto* image = Find<QLabel>(ADialog, "Image1");
            seen.Image = image->geometry();
            // Measured in device-independent pixels, so a pixmap of 64 by 64 with a device pixel
            // ratio of 2 passes too.
            seen.IconShown =
                !image->pixmap().isNull() && image->pixmap().deviceIndependentSize() == QSizeF(32, 32);
            const auto* label1 = Find<QLabel>(ADialog, "Label1");
            const auto* label2 = Find<QLabel>(ADialog, "Label2");
            seen.Label1 = label1->geometry();
            seen.Label2 = label2->geometry();
            seen.Text1 = label1->text();
            seen.Text2 = label2->text();
            seen.LabelPixels = label2->font().pixelSize();
            seen.Wrapped = label1->wordWrap() && label2->wordWrap();
            for (const QPushButton* button : DialogButtons(ADialog)) {
                seen.Captions.append(button->text());
                seen.Bounds.append(button->geometry());
                seen.Defaults.append(button->isDefault());
            }
            seen.Focused =
                ADialog->focusWidget() != nullptr ? ADialog->focusWidget()->objectName() : QString();
            seen.Centre = ADialog->frameGeometry().center();
            ADialog->reject();
        });
        QCOMPARE(ChooseModel(&owner, TwoModels()), 0);
        QCOMPARE(answer.Seen(), 1);

        QCOMPARE(seen.Title, QStringLiteral("Выбор модели выключателя"));
        QCOMPARE(seen.Client, QSize(684, 136));
        QVERIFY(seen.Flags.testFlag(Qt::WindowCloseButtonHint));
        // Only the hints given reach the window manager: no minimise or maximise box.
        QVERIFY(seen.Flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(!seen.Flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!seen.Flags.testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(seen.Image, QRect(8, 8, 32, 32));
        QVERIFY(seen.IconShown);
        QCOMPARE(seen.Label1, QRect(48, 8, 633, 33));
        QCOMPARE(seen.Label2, QRect(8, 48, 673, 33));
        QCOMPARE(seen.Text1,
                 QStringLiteral("Данными характеристиками обладают несколько типоисполнений выключателей. "
                                "Для того, чтобы сделать заказ, предлагаем вам выбрать выключатель, "
                                "нажав на кнопку необходимого типоисполнения."));
        QCOMPARE(seen.Text2,
                 QStringLiteral("Либо ничего не отмечать и довериться нашему менеджеру, отправив "
                                "полученный опросный лист. Он выберет один из представленных "
                                "выключателей в зависимости от наличия на складе/сроков изготовления "
                                "на заводе ЛОРТ."));
        QCOMPARE(seen.LabelPixels, 12);
        QVERIFY(seen.Wrapped);
        QCOMPARE(seen.Captions, (QStringList{QStringLiteral("РК38-02"), QStringLiteral("РК38-06"),
                                             QStringLiteral("Отмена")}));
        // The step is width plus gap, 75 + 30 = 105: 199, 304, 409. The row is 285 wide, and (684
        // - 285) / 2 = 199.5 is cut to 199.
        QCOMPARE(seen.Bounds,
                 (QList<QRect>{QRect(199, 96, 75, 25), QRect(304, 96, 75, 25), QRect(409, 96, 75, 25)}));
        QCOMPARE(seen.Defaults, (QList<bool>{true, false, false}));
        QCOMPARE(seen.Focused, QStringLiteral("ModelButton0"));
        // Centred over the window that asks.
        const QPoint offset = seen.Centre - owner.frameGeometry().center();
        // Both centres are taken from window frames. Up to 2 pixels either way are allowed, since
        // QRect::center works in whole numbers.
        QVERIFY2(std::abs(offset.x()) <= 2 && std::abs(offset.y()) <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
        // The dialog lives only during the call.
        QVERIFY(owner.findChildren<TSelModelForm*>().isEmpty());
    }

    void answers_data() {
        // The TAnswer travels as an int, so its type needs no registration with Qt's meta-type
        // system; answers() casts it back.
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::newRow("press РК38-02") << int(TAnswer::Click) << QStringLiteral("РК38-02") << 3;
        QTest::newRow("press РК38-06") << int(TAnswer::Click) << QStringLiteral("РК38-06") << 10;
        QTest::newRow("press Отмена") << int(TAnswer::Click) << QStringLiteral("Отмена") << 0;
        // The first model's button has the focus when the dialog opens, so Enter gives 3 without a
        // Tab. Esc and the close box give the same 0 as Отмена.
        QTest::newRow("Enter at once") << int(TAnswer::Enter) << QString() << 3;
        QTest::newRow("Esc") << int(TAnswer::Escape) << QString() << 0;
        QTest::newRow("close box") << int(TAnswer::CloseBox) << QString() << 0;
    }
    void answers() {
        QFETCH(int, how);
        QFETCH(QString, button);
        QFETCH(int, result);
        QWidget owner;
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        TDialogAnswer answer([&](TSelModelForm* ADialog) { AppTest::Answer(ADialog, TAnswer(how), button); });
        QCOMPARE(ChooseModel(&owner, TwoModels()), result);
        QCOMPARE(answer.Seen(), 1);
    }

    void enterOnSecondButton() {
        // Enter presses the button that has the focus, as Space does.
        QWidget owner;
        owner.show();
        {
            // focusWidget() is asked again for each key, as Tab moves the focus: one Tab goes from
            // the first model to the second, whose value is 10. The block ends this answerer
            // before the next one is made.
            TDialogAnswer enter([](TSelModelForm* ADialog) {
                QTest::keyClick(ADialog->focusWidget(), Qt::Key_Tab);
                QTest::keyClick(ADialog->focusWidget(), Qt::Key_Return);
            });
            QCOMPARE(ChooseModel(&owner, TwoModels()), 10);
        }
        {
            // Two Tabs pass both models and reach Отмена, hence 0.
            TDialogAnswer space([](TSelModelForm* ADialog) {
                QTest::keyClick(ADialog->focusWidget(), Qt::Key_Tab);
                QTest::keyClick(ADialog->focusWidget(), Qt::Key_Tab);
                QTest::keyClick(ADialog->focusWidget(), Qt::Key_Space);
            });
            QCOMPARE(ChooseModel(&owner, TwoModels()), 0);
        }
    }

    void buttonRows_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("gap");
        // Up to five models the row fits as it is; from six on the gaps and then the buttons narrow until
        // a step changes nothing or the limits (gap 3, width 71) are passed; no gap goes below zero.
        QTest::newRow("0") << 0 << 304 << 75 << 30;
        // A row holds count + 1 buttons, Отмена included, and left is (684 - row width) / 2 cut
        // towards zero. For 1: 2 * 75 + 30 = 180, and 504 / 2 = 252.
        QTest::newRow("1") << 1 << 252 << 75 << 30;
        QTest::newRow("2") << 2 << 199 << 75 << 30;
        QTest::newRow("3") << 3 << 147 << 75 << 30;
        QTest::newRow("4") << 4 << 94 << 75 << 30;
        QTest::newRow("5") << 5 << 42 << 75 << 30;
        // 7 * 75 + 6 * 27 = 687 is 3 more than 684, so left is -3 / 2 = -1: the row may overhang
        // the client area by a few pixels.
        QTest::newRow("6") << 6 << -1 << 75 << 27;
        QTest::newRow("7") << 7 << 0 << 75 << 12;
        QTest::newRow("8") << 8 << -3 << 75 << 2;
        // From here the gap is 0 and the buttons give way: 10 * 69 = 690, left -6 / 2 = -3.
        QTest::newRow("9") << 9 << -3 << 69 << 0;
        QTest::newRow("10") << 10 << -4 << 63 << 0;
        QTest::newRow("11") << 11 << 0 << 57 << 0;
        QTest::newRow("12") << 12 << -2 << 53 << 0;
    }
    void buttonRows() {
        QFETCH(int, count);
        QFETCH(int, left);
        QFETCH(int, width);
        QFETCH(int, gap);
        const TButtonRow row = FitButtonRow(count, 684);
        QCOMPARE(row.Left, left);
        QCOMPARE(row.Width, width);
        QCOMPARE(row.Gap, gap);

        // The real dialog places its buttons so, and the last model button returns its value.
        QWidget owner;
        owner.show();
        QList<QRect> bounds;
        QStringList captions;
        TDialogAnswer answer([&](TSelModelForm* ADialog) {
            const std::vector<QPushButton*> buttons = DialogButtons(ADialog);
            for (const QPushButton* button : buttons) {
                bounds.append(button->geometry());
                captions.append(button->text());
            }
            // Отмена is last, so the last model is the one before it. With no models Отмена stands
            // alone and is pressed instead.
            QTest::mouseClick(buttons.size() > 1 ? buttons[buttons.size() - 2] : buttons.back(),
                              Qt::LeftButton);
        });
        QCOMPARE(ChooseModel(&owner, Numbered(count)), count > 0 ? 100 + count - 1 : 0);
        QCOMPARE(answer.Seen(), 1);
        // Checked before the loop, which indexes bounds up to count.
        QCOMPARE(bounds.size(), count + 1);
        // Runs to count inclusive to take in Отмена: with 7 models it is at 0 + 7 * 87 = 609 and
        // ends at 684.
        for (int i = 0; i <= count; ++i)
            QCOMPARE(bounds[i], QRect(left + i * (width + gap), 96, width, 25));
        QCOMPARE(captions.back(), QStringLiteral("Отмена"));
        if (count > 0)
            QCOMPARE(captions.front(), QStringLiteral("Модель 1"));
    }
};

QTEST_MAIN(TSelModelFormTest)
#include "tst_SelModelForm.moc"
