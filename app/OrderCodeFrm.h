#pragma once
// The order-code dialog: shows the order code of the current configuration, ready to copy, and takes a
// code typed or pasted by the user. The dialog only reads and checks the code; what the code denotes is
// put into the window by the caller.

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// Checks an order code (leading and trailing white space already removed): an empty text when it
// denotes a configuration, otherwise the message to show.
using TOrderCodeCheck = std::function<QString(const QString& ACode)>;

class TOrderCodeForm : public QDialog {
    Q_OBJECT
public:
    // ACurrentCode: the order code of the current configuration, empty while there is none.
    TOrderCodeForm(QWidget* AOwner, const QString& ACurrentCode, TOrderCodeCheck ACheck);

    // The code last accepted by "Применить", without leading and trailing white space.
    QString Code() const { return FCode; }

    // "Копировать": puts the current code on the clipboard.
    void CopyButtonClick();
    // "Применить": closes the dialog when the check accepts the typed code; otherwise shows its message
    // under the edit and keeps the dialog open.
    void ApplyButtonClick();

private:
    QLabel* CurrentLabel;
    QLineEdit* CurrentEdit;
    QPushButton* CopyButton;
    QLabel* CodeLabel;
    QLineEdit* CodeEdit;
    QLabel* MessageLabel;
    QPushButton* ApplyButton;
    QPushButton* CloseButton;

    TOrderCodeCheck FCheck;
    QString FCode;
};

// Shows the dialog modally over AOwner. Returns the code the user applied once ACheck accepted it, or
// nullopt when the user closed the dialog ("Закрыть", Esc or the close box).
std::optional<QString> AskOrderCode(QWidget* AOwner, const QString& ACurrentCode,
                                    const TOrderCodeCheck& ACheck);
