#pragma once
// The model-choice dialog: when two or more breaker models fit the configuration, the user presses the
// button of one of them or declines ("Отмена", Esc or the close box).

#include <QDialog>
#include <QList>
#include <QPushButton>
#include <QString>

class QLabel;

// One candidate of the choice: the caption of its button and the value that pressing it returns.
struct TModelChoice {
    QString Text;
    int Value = 0;
};
using TModelChoices = QList<TModelChoice>;

// The row of buttons under the dialog's labels: n model buttons and the cancel button, each AWidth wide,
// AGap apart, the first at ALeft.
struct TButtonRow {
    int Left = 0;
    int Width = 0;
    int Gap = 0;
};

// Fits the row of ACount model buttons and the cancel button into AClientWidth: starting from buttons 75
// wide and 30 apart, it narrows first the gaps and then the buttons while the row is too wide, the gap is
// at least 3 and the width at least 71. It stops when a step changes neither, and never makes a gap or a
// width negative. Left is the centring offset of the fitted row (negative when it still does not fit).
TButtonRow FitButtonRow(int ACount, int AClientWidth);

// A push button carrying an integer, the value its press stands for.
class TTagButton : public QPushButton {
public:
    explicit TTagButton(const QString& ACaption, QWidget* AParent) : QPushButton(ACaption, AParent) {}
    int Tag() const { return FTag; }
    void SetTag(int ATag) { FTag = ATag; }

private:
    int FTag = 0;
};

class TSelModelForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 684;
    static constexpr int ClientHeight = 136;

    explicit TSelModelForm(QWidget* AOwner);

    int Tag() const { return FTag; }
    void SetTag(int ATag) { FTag = ATag; }

    // Click handler of every model button: copies the button's Tag into the dialog's Tag.
    void ButtonClick(TTagButton* ASender);

private:
    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    int FTag = 0;
};

// Shows the dialog modally over AOwner with one button per item of AChoices (the button's caption is the
// item's Text) and a cancel button. Returns the Value of the item whose button was pressed, or 0 when the
// user declined. The dialog exists only during the call.
int ChooseModel(QWidget* AOwner, const TModelChoices& AChoices);
