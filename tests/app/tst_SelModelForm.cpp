// The model-choice dialog as the user sees and answers it: its layout, its buttons for any number of
// candidates, and what each way of closing it returns.

#include "AppTestSupport.h"

using namespace AppTest;

namespace {

TModelChoices TwoModels() {
    return {{QStringLiteral("РК38-02"), 3}, {QStringLiteral("РК38-06"), 10}};
}

TModelChoices Numbered(int ACount) {
    TModelChoices Choices;
    for (int i = 0; i < ACount; ++i)
        Choices.append({QStringLiteral("Модель %1").arg(i + 1), 100 + i});
    return Choices;
}

} // namespace

class TSelModelFormTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void layoutForTwoModels() {
        // Small enough for the dialog to stay on the test screen when centred over it.
        QWidget Owner;
        Owner.setGeometry(40, 60, 760, 500);
        Owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Owner));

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
        } Seen;
        TDialogAnswer Answer([&Seen](TSelModelForm* ADialog) {
            Seen.Title = ADialog->windowTitle();
            Seen.Client = ADialog->size();
            Seen.Flags = ADialog->windowFlags();
            const auto* Image = Find<QLabel>(ADialog, "Image1");
            Seen.Image = Image->geometry();
            Seen.IconShown =
                !Image->pixmap().isNull() && Image->pixmap().deviceIndependentSize() == QSizeF(32, 32);
            const auto* Label1 = Find<QLabel>(ADialog, "Label1");
            const auto* Label2 = Find<QLabel>(ADialog, "Label2");
            Seen.Label1 = Label1->geometry();
            Seen.Label2 = Label2->geometry();
            Seen.Text1 = Label1->text();
            Seen.Text2 = Label2->text();
            Seen.LabelPixels = Label2->font().pixelSize();
            Seen.Wrapped = Label1->wordWrap() && Label2->wordWrap();
            for (const QPushButton* Button : DialogButtons(ADialog)) {
                Seen.Captions.append(Button->text());
                Seen.Bounds.append(Button->geometry());
                Seen.Defaults.append(Button->isDefault());
            }
            Seen.Focused =
                ADialog->focusWidget() != nullptr ? ADialog->focusWidget()->objectName() : QString();
            Seen.Centre = ADialog->frameGeometry().center();
            ADialog->reject();
        });
        QCOMPARE(ChooseModel(&Owner, TwoModels()), 0);
        QCOMPARE(Answer.Seen(), 1);

        QCOMPARE(Seen.Title, QStringLiteral("Выбор модели выключателя"));
        QCOMPARE(Seen.Client, QSize(684, 136));
        QVERIFY(Seen.Flags.testFlag(Qt::WindowCloseButtonHint));
        // Only the hints given reach the window manager: no minimise or maximise box.
        QVERIFY(Seen.Flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(!Seen.Flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!Seen.Flags.testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(Seen.Image, QRect(8, 8, 32, 32));
        QVERIFY(Seen.IconShown);
        QCOMPARE(Seen.Label1, QRect(48, 8, 633, 33));
        QCOMPARE(Seen.Label2, QRect(8, 48, 673, 33));
        QCOMPARE(Seen.Text1,
                 QStringLiteral("Данными характеристиками обладают несколько типоисполнений выключателей. "
                                "Для того, чтобы сделать заказ, предлагаем вам выбрать выключатель, "
                                "нажав на кнопку необходимого типоисполнения."));
        QCOMPARE(Seen.Text2,
                 QStringLiteral("Либо ничего не отмечать и довериться нашему менеджеру, отправив "
                                "полученный опросный лист. Он выберет один из представленных "
                                "выключателей в зависимости от наличия на складе/сроков изготовления "
                                "на заводе ЛОРТ."));
        QCOMPARE(Seen.LabelPixels, 12);
        QVERIFY(Seen.Wrapped);
        QCOMPARE(Seen.Captions, (QStringList{QStringLiteral("РК38-02"), QStringLiteral("РК38-06"),
                                             QStringLiteral("Отмена")}));
        QCOMPARE(Seen.Bounds,
                 (QList<QRect>{QRect(199, 96, 75, 25), QRect(304, 96, 75, 25), QRect(409, 96, 75, 25)}));
        QCOMPARE(Seen.Defaults, (QList<bool>{true, false, false}));
        QCOMPARE(Seen.Focused, QStringLiteral("ModelButton0"));
        // Centred over the window that asks.
        const QPoint Offset = Seen.Centre - Owner.frameGeometry().center();
        QVERIFY2(std::abs(Offset.x()) <= 2 && std::abs(Offset.y()) <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(Offset.x()).arg(Offset.y())));
        // The dialog lives only during the call.
        QVERIFY(Owner.findChildren<TSelModelForm*>().isEmpty());
    }

    void answers_data() {
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::newRow("press РК38-02") << int(TAnswer::Click) << QStringLiteral("РК38-02") << 3;
        QTest::newRow("press РК38-06") << int(TAnswer::Click) << QStringLiteral("РК38-06") << 10;
        QTest::newRow("press Отмена") << int(TAnswer::Click) << QStringLiteral("Отмена") << 0;
        QTest::newRow("Enter at once") << int(TAnswer::Enter) << QString() << 3;
        QTest::newRow("Esc") << int(TAnswer::Escape) << QString() << 0;
        QTest::newRow("close box") << int(TAnswer::CloseBox) << QString() << 0;
    }
    void answers() {
        QFETCH(int, how);
        QFETCH(QString, button);
        QFETCH(int, result);
        QWidget Owner;
        Owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Owner));
        TDialogAnswer Answer([&](TSelModelForm* ADialog) { AppTest::Answer(ADialog, TAnswer(how), button); });
        QCOMPARE(ChooseModel(&Owner, TwoModels()), result);
        QCOMPARE(Answer.Seen(), 1);
    }

    void enterOnSecondButton() {
        // Enter presses the button that has the focus, as Space does.
        QWidget Owner;
        Owner.show();
        {
            TDialogAnswer Enter([](TSelModelForm* ADialog) {
                QTest::keyClick(ADialog->focusWidget(), Qt::Key_Tab);
                QTest::keyClick(ADialog->focusWidget(), Qt::Key_Return);
            });
            QCOMPARE(ChooseModel(&Owner, TwoModels()), 10);
        }
        {
            TDialogAnswer Space([](TSelModelForm* ADialog) {
                QTest::keyClick(ADialog->focusWidget(), Qt::Key_Tab);
                QTest::keyClick(ADialog->focusWidget(), Qt::Key_Tab);
                QTest::keyClick(ADialog->focusWidget(), Qt::Key_Space);
            });
            QCOMPARE(ChooseModel(&Owner, TwoModels()), 0);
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
        QTest::newRow("1") << 1 << 252 << 75 << 30;
        QTest::newRow("2") << 2 << 199 << 75 << 30;
        QTest::newRow("3") << 3 << 147 << 75 << 30;
        QTest::newRow("4") << 4 << 94 << 75 << 30;
        QTest::newRow("5") << 5 << 42 << 75 << 30;
        QTest::newRow("6") << 6 << -1 << 75 << 27;
        QTest::newRow("7") << 7 << 0 << 75 << 12;
        QTest::newRow("8") << 8 << -3 << 75 << 2;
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
        const TButtonRow Row = FitButtonRow(count, 684);
        QCOMPARE(Row.Left, left);
        QCOMPARE(Row.Width, width);
        QCOMPARE(Row.Gap, gap);

        // The real dialog places its buttons so, and the last model button returns its value.
        QWidget Owner;
        Owner.show();
        QList<QRect> Bounds;
        QStringList Captions;
        TDialogAnswer Answer([&](TSelModelForm* ADialog) {
            const std::vector<QPushButton*> Buttons = DialogButtons(ADialog);
            for (const QPushButton* Button : Buttons) {
                Bounds.append(Button->geometry());
                Captions.append(Button->text());
            }
            QTest::mouseClick(Buttons.size() > 1 ? Buttons[Buttons.size() - 2] : Buttons.back(),
                              Qt::LeftButton);
        });
        QCOMPARE(ChooseModel(&Owner, Numbered(count)), count > 0 ? 100 + count - 1 : 0);
        QCOMPARE(Answer.Seen(), 1);
        QCOMPARE(Bounds.size(), count + 1);
        for (int i = 0; i <= count; ++i)
            QCOMPARE(Bounds[i], QRect(left + i * (width + gap), 96, width, 25));
        QCOMPARE(Captions.back(), QStringLiteral("Отмена"));
        if (count > 0)
            QCOMPARE(Captions.front(), QStringLiteral("Модель 1"));
    }
};

QTEST_MAIN(TSelModelFormTest)
#include "tst_SelModelForm.moc"
