#pragma once
// Helpers that drive the main window and the model-choice dialog as a user does: through the grids'
// drop-downs, the buttons and the keyboard.

#include "app/MainFrm.h"
#include "app/QtText.h"
#include "app/SelModelFrm.h"
#include "catalogue/ConstUnit.h"
#include "platform/grid/InspectorGrid.h"
#include "tests/support/WorkedExamples.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace AppTest {

// The named control of AForm; a missing control ends the test run at once.
template <class T> T* Find(const QWidget* AForm, const char* AName) {
    T* widget = AForm->findChild<T*>(QLatin1String(AName));
    if (widget == nullptr)
        qFatal("control %s not found", AName);
    return widget;
}

// Types AText into AWidget one character at a time, as a keyboard with that layout would (QTest's
// keyClicks knows Latin-1 keys only).
inline void TypeText(QWidget* AWidget, const QString& AText) {
    for (const char32_t code : AText.toUcs4()) {
        const QString character = QString::fromUcs4(&code, 1);
        const int key =
            character.size() == 1 ? int{character.toUpper().at(0).unicode()} : int{Qt::Key_unknown};
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, character);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, character);
        QApplication::sendEvent(AWidget, &press);
        QApplication::sendEvent(AWidget, &release);
    }
}

inline TInspectorGrid* BreakerGrid(const QWidget* AForm) {
    return Find<TInspectorGrid>(AForm, "InspectorGrid1");
}
inline TInspectorGrid* AccessoryGrid(const QWidget* AForm) {
    return Find<TInspectorGrid>(AForm, "InspectorGrid2");
}

inline QString MemoText(const QWidget* AForm, const char* AName) {
    return Find<QPlainTextEdit>(AForm, AName)->toPlainText();
}

// The text the grid shows in a cell, asked from the window as the grid itself asks it.
inline QString CellText(TInspectorGrid* AGrid, int ACol, int ARow) {
    QString text;
    AGrid->OnGetCellText(AGrid, {ACol, ARow}, text);
    return text;
}

inline QStringList ValueTexts(TInspectorGrid* AGrid) {
    QStringList texts;
    for (int row = 0; row < AGrid->RowCount(); ++row)
        texts.append(CellText(AGrid, 1, row));
    return texts;
}

// Opens the drop-down of a row's value cell and returns what it offers; the list stays open.
inline QStringList OpenList(TInspectorGrid* AGrid, int ARow) {
    AGrid->SetFocusedCell({1, ARow});
    AGrid->OpenDropDown();
    return AGrid->DropDownItems();
}

// The items a row offers; the list is dismissed again.
inline QStringList Offered(TInspectorGrid* AGrid, int ARow) {
    const QStringList items = OpenList(AGrid, ARow);
    AGrid->CloseDropDown(-1);
    return items;
}

// Opens the row's drop-down and picks the item with AText; false (list dismissed) when not offered.
inline bool PickText(TInspectorGrid* AGrid, int ARow, const QString& AText) {
    const auto index = OpenList(AGrid, ARow).indexOf(AText);
    AGrid->CloseDropDown(static_cast<int>(index));
    return index >= 0;
}

inline QString BreakerValue(int ARow, int APosition) {
    return ToQString(rk38::ValueList(rk38::TGrid::Breaker, ARow)[static_cast<std::size_t>(APosition)].Name);
}
inline QString AccessoryValue(int ARow, int APosition) {
    return ToQString(rk38::ValueList(rk38::TGrid::Accessory, ARow)[static_cast<std::size_t>(APosition)].Name);
}

// Picks, row by row from the top, the given positions; a row given as -1 gets the first value it
// offers. Returns the rows of the first grid, then of the second, that could not be set ("" when all).
inline QString PickRows(TInspectorGrid* AGrid, bool ABreaker, const std::vector<int>& APositions) {
    QString failed;
    for (int row = 0; row < static_cast<int>(APositions.size()); ++row) {
        const int position = APositions[static_cast<std::size_t>(row)];
        bool done = false;
        if (position >= 0) {
            done =
                PickText(AGrid, row, ABreaker ? BreakerValue(row, position) : AccessoryValue(row, position));
        } else {
            const QStringList items = OpenList(AGrid, row);
            done = !items.isEmpty();
            AGrid->CloseDropDown(done ? 0 : -1);
        }
        if (!done)
            failed += QStringLiteral("%1 row %2; ")
                          .arg(ABreaker ? QStringLiteral("breaker") : QStringLiteral("accessory"))
                          .arg(row);
    }
    return failed;
}

// The value texts of a breaker row's or an accessory row's catalogue positions, in the order given.
inline QStringList BreakerTexts(int ARow, std::initializer_list<int> APositions) {
    QStringList texts;
    for (const int position : APositions)
        texts.append(BreakerValue(ARow, position));
    return texts;
}
inline QStringList AccessoryTexts(int ARow, std::initializer_list<int> APositions) {
    QStringList texts;
    for (const int position : APositions)
        texts.append(AccessoryValue(ARow, position));
    return texts;
}

// A configuration as catalogue positions, row by row from the top of each grid.
struct TConfiguration {
    std::vector<int> Breakers;
    std::vector<int> Accessories;
};

inline TConfiguration Configuration(const rk38::test::TWorkedExample& AExample) {
    return {{AExample.Breaker.begin(), AExample.Breaker.end()},
            {AExample.Accessory.begin(), AExample.Accessory.end()}};
}

// One model fits: РК38-02 (series 0, 250 А, 36 кА DC); every optional part absent except those named.
inline const TConfiguration OneModelConfiguration = Configuration(rk38::test::Example1);
// Two models fit (series 1 at 250 А, thermomagnetic): the model-choice dialog asks.
inline const TConfiguration TwoModelsConfiguration = Configuration(rk38::test::Example2);

inline const QString Undetermined = ToQString(rk38::test::UndeterminedDescription);

// The main window, shown and given the keyboard, with its two grids and its save button.
struct TWindow {
    TMainForm Form;
    TInspectorGrid* Breakers = nullptr;
    TInspectorGrid* Accessories = nullptr;
    QPushButton* Save = nullptr;
    bool Active = false; // whether the window got the keyboard in time

    TWindow() {
        Form.show();
        Form.activateWindow();
        Active = QTest::qWaitForWindowActive(&Form);
        Breakers = BreakerGrid(&Form);
        Accessories = AccessoryGrid(&Form);
        Save = Find<QPushButton>(&Form, "Button1");
    }
    // Picks the configuration, its first AAccessoryRows accessory rows only; returns the rows that
    // could not be set ("" when all).
    QString Pick(const TConfiguration& AConfiguration, int AAccessoryRows = rk38::AccessoryRowCount) {
        std::vector<int> rows = AConfiguration.Accessories;
        rows.resize(static_cast<std::size_t>(AAccessoryRows));
        // The breaker rows first: the accessory rows offer nothing before.
        const QString failed = PickRows(Breakers, true, AConfiguration.Breakers);
        return failed + PickRows(Accessories, false, rows);
    }
    QString Memo(const char* AName) const { return MemoText(&Form, AName); }
    bool ResultsEmpty() const {
        return Memo("Memo1").isEmpty() && Memo("Memo2").isEmpty() && Memo("Memo3").isEmpty();
    }
};

// Answers the next model-choice dialog that opens modally: AAnswer gets the dialog once it is shown and
// active. The answer must close the dialog. Seen() tells whether a dialog opened.
class TDialogAnswer {
public:
    explicit TDialogAnswer(std::function<void(TSelModelForm*)> AAnswer) : FAnswer(std::move(AAnswer)) {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, &FTimer, [this] { Poll(); });
        FTimer.start();
    }
    int Seen() const { return FSeen; }
    // The geometry of the dialog's frame and its buttons as they were when it was answered.
    QRect DialogGeometry() const { return FGeometry; }

private:
    void Poll() {
        auto* dialog = qobject_cast<TSelModelForm*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible() || dialog == FLast)
            return;
        // Answer as a user does: once the dialog has the keyboard (given up after a second).
        if (!dialog->isActiveWindow() && ++FWaited < 200)
            return;
        FWaited = 0;
        FLast = dialog;
        ++FSeen;
        FGeometry = dialog->geometry();
        FAnswer(dialog);
    }

    std::function<void(TSelModelForm*)> FAnswer;
    QTimer FTimer;
    QPointer<TSelModelForm> FLast; // a later dialog may live at the same address
    int FSeen = 0;
    int FWaited = 0;
    QRect FGeometry;
};

// The widget of the next modal dialog of type T that opens, handed to AAnswer once it shows; the
// answer must close it. Polls while the test waits in the dialog's own event loop.
template <class T> class TModalAnswer {
public:
    explicit TModalAnswer(std::function<void(T*)> AAnswer) : FAnswer(std::move(AAnswer)) {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, &FTimer, [this] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible() || dialog == FLast)
                return;
            FLast = dialog;
            ++FSeen;
            FAnswer(dialog);
        });
        FTimer.start();
    }
    int Seen() const { return FSeen; }

private:
    std::function<void(T*)> FAnswer;
    QTimer FTimer;
    QPointer<T> FLast;
    int FSeen = 0;
};

// The dialog's push buttons from left to right.
inline std::vector<QPushButton*> DialogButtons(const TSelModelForm* ADialog) {
    std::vector<QPushButton*> buttons;
    for (QPushButton* button : ADialog->findChildren<QPushButton*>())
        buttons.push_back(button);
    std::sort(buttons.begin(), buttons.end(),
              [](const QPushButton* A, const QPushButton* B) { return A->x() < B->x(); });
    return buttons;
}

inline QPushButton* DialogButton(const TSelModelForm* ADialog, const QString& ACaption) {
    for (QPushButton* button : DialogButtons(ADialog))
        if (button->text() == ACaption)
            return button;
    return nullptr;
}

// How a test answers the dialog.
enum class TAnswer { Click, Enter, Escape, CloseBox };

inline void Answer(TSelModelForm* ADialog, TAnswer AHow, const QString& ACaption = {}) {
    switch (AHow) {
    case TAnswer::Click:
        if (QPushButton* button = DialogButton(ADialog, ACaption))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            ADialog->reject();
        break;
    case TAnswer::Enter:
        QTest::keyClick(ADialog->focusWidget() != nullptr ? ADialog->focusWidget() : ADialog, Qt::Key_Return);
        break;
    case TAnswer::Escape:
        QTest::keyClick(ADialog->focusWidget() != nullptr ? ADialog->focusWidget() : ADialog, Qt::Key_Escape);
        break;
    case TAnswer::CloseBox:
        ADialog->close();
        break;
    }
}

// What a save-file dialog showed, answered by typing the bare name AName in the folder AFolder.
struct TSaveDialogSeen {
    QStringList Filters;
    QString Suffix;
    bool ConfirmsReplace = false;
    std::optional<QString> Chosen; // what the asking function returned
    int Seen = 0;                  // how many dialogs opened
};
inline TSaveDialogSeen AnswerSaveDialog(const QString& AFolder, const QString& AName,
                                        const std::function<std::optional<QString>()>& AAsk) {
    TSaveDialogSeen seen;
    TModalAnswer<QFileDialog> answer([&](QFileDialog* ADialog) {
        seen.Filters = ADialog->nameFilters();
        seen.Suffix = ADialog->defaultSuffix();
        seen.ConfirmsReplace = ADialog->acceptMode() == QFileDialog::AcceptSave &&
                               !ADialog->testOption(QFileDialog::DontConfirmOverwrite);
        ADialog->setDirectory(AFolder);
        ADialog->selectFile(AName);
        static_cast<QDialog*>(ADialog)->accept();
    });
    seen.Chosen = AAsk();
    seen.Seen = answer.Seen();
    return seen;
}

// The bytes of a file; empty when it cannot be read.
inline QByteArray ReadFileBytes(const QString& APath) {
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Presses Ctrl with AKey in AFocus, its window active as after the user's last dialog has closed (the
// offscreen platform gives the activation back to no window).
inline void PressCtrl(QWidget* AFocus, Qt::Key AKey) {
    AFocus->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(AFocus->window()));
    AFocus->setFocus();
    QTest::keyClick(AFocus, AKey, Qt::ControlModifier);
}

// The moment every filled window's PDF is dated.
inline const rk38::TPdfDate TestDate{2024, 3, 5, 14, 7, 9, 180};

// The main window filled as a customer would, its save command writing where the test says.
struct TFilledWindow : TWindow {
    std::optional<QString> PdfAnswer;
    QStringList Errors; // every error box, in order

    TFilledWindow() {
        TSaveSeams& pdfSeams = Form.SaveSeams();
        pdfSeams.AskSaveFileName = [this](QWidget*, const QString&) { return PdfAnswer; };
        pdfSeams.ShowError = [this](QWidget*, const QString& AText) { Errors.append(AText); };
        pdfSeams.Now = [] { return TestDate; };
    }

    void Type(const char* AEdit, const QString& AText) { TypeText(Find<QLineEdit>(&Form, AEdit), AText); }
    // Types the lines into the additional information, pressing Enter between them.
    void TypeNotes(const QStringList& ALines) {
        auto* memo = Find<QPlainTextEdit>(&Form, "Memo4");
        for (qsizetype i = 0; i < ALines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(memo, Qt::Key_Return);
            TypeText(memo, ALines[i]);
        }
    }
    // Every typed field, the quantity and the notes.
    void TypeFields() {
        Type("Edit1", QStringLiteral("ООО «Ромашка» д'Артаньян"));
        Type("Edit2", QStringLiteral("г. Москва, ул. Лесная, д. 5, тел. +7 495 123-45-67"));
        Type("Edit3", QStringLiteral("Иванов Пётр Сергеевич"));
        Find<QSpinBox>(&Form, "Edit4")->setValue(12);
        TypeNotes({QStringLiteral("Поставка во втором квартале"), QString(), QStringLiteral("Склад №2")});
    }
    // Picks the configuration (its first AAccessoryRows accessory rows), answering the model-choice
    // dialog with the button AModel ("" declines).
    QString PickWithModel(const TConfiguration& AConfiguration, const QString& AModel,
                          int AAccessoryRows = rk38::AccessoryRowCount) {
        TDialogAnswer choose([AModel](TSelModelForm* ADialog) {
            if (AModel.isEmpty())
                ADialog->reject();
            else
                Answer(ADialog, TAnswer::Click, AModel);
        });
        return Pick(AConfiguration, AAccessoryRows);
    }

    QString Text(const char* AName) const {
        if (const auto* edit = Form.findChild<QLineEdit*>(QLatin1String(AName)))
            return edit->text();
        if (const auto* quantity = Form.findChild<QSpinBox*>(QLatin1String(AName)))
            return quantity->text();
        return MemoText(&Form, AName);
    }
    // Everything the window shows of the questionnaire.
    QStringList State() const {
        QStringList state;
        for (const char* name : {"Edit1", "Edit2", "Edit3", "Edit4", "Memo1", "Memo2", "Memo3", "Memo4"})
            state.append(Text(name));
        state += ValueTexts(Breakers) + ValueTexts(Accessories);
        state.append(Save->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled"));
        state.append(Find<QLabel>(&Form, "TableIDLabel")->text());
        return state;
    }
    // The bytes "Сохранить в pdf" writes to APath for the window as it stands.
    QByteArray Pdf(const QString& APath) {
        PdfAnswer = APath;
        QTest::mouseClick(Save, Qt::LeftButton);
        return ReadFileBytes(APath);
    }
};

} // namespace AppTest
