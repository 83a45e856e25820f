#include "app/Cp1251Input.h"

#include "app/QtText.h"
#include "platform/text/Cp1251.h"
#include "platform/text/TextRules.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QTimer>
#include <QValidator>

namespace {

constexpr int KHintMilliseconds = 5000;

// Refuses, as one, any edit of the line whose result breaks a rule of its field; the line edit then
// restores the text it had before the edit.
class TCp1251Validator : public QValidator {
public:
    TCp1251Validator(QLineEdit* AEdit, rk38::TTypedField AField) : QValidator(AEdit), FEdit(AEdit), FField(AField) {}

    State validate(QString& AInput, int& APos) const override {
        Q_UNUSED(APos);
        if (const std::optional<QString> Refusal = TypedFieldRefusal(FField, AInput)) {
            ShowRefusalHint(FEdit, *Refusal);
            return Invalid;
        }
        return Acceptable;
    }

private:
    QLineEdit* FEdit;
    rk38::TTypedField FField;
};

QLabel* HintLabel(QWidget* AWindow) {
    const QString Name = QStringLiteral("Cp1251Hint");
    if (auto* Existing = AWindow->findChild<QLabel*>(Name, Qt::FindDirectChildrenOnly))
        return Existing;
    auto* Hint = new QLabel(AWindow, Qt::ToolTip);
    Hint->setObjectName(Name);
    Hint->setAttribute(Qt::WA_ShowWithoutActivating);
    Hint->setForegroundRole(QPalette::ToolTipText);
    Hint->setBackgroundRole(QPalette::ToolTipBase);
    Hint->setAutoFillBackground(true);
    Hint->setFrameStyle(QFrame::Box | QFrame::Plain);
    Hint->setMargin(3);
    auto* Timer = new QTimer(Hint);
    Timer->setObjectName(QStringLiteral("Cp1251HintTimer"));
    Timer->setSingleShot(true);
    Timer->setInterval(KHintMilliseconds);
    QObject::connect(Timer, &QTimer::timeout, Hint, &QWidget::hide);
    return Hint;
}

} // namespace

std::optional<char32_t> FirstNonCp1251(const QString& AText) {
    // toUcs4 turns a lone surrogate into U+FFFD, which the code page lacks as well.
    for (const char32_t Code : AText.toUcs4()) {
        if (!rk38::IsCp1251(Code))
            return Code;
    }
    return std::nullopt;
}

namespace {

// The core's reason as a hint: a sentence with a capital.
QString HintOf(const std::string& AReason) {
    QString Text = ToQString(AReason);
    if (!Text.isEmpty())
        Text[0] = Text[0].toUpper();
    return Text;
}

} // namespace

QString Cp1251RefusalText(char32_t ACode) {
    return HintOf(rk38::RefusalReason({rk38::TCharFault::NotCp1251, ACode}));
}

std::optional<QString> TypedFieldRefusal(rk38::TTypedField AField, const QString& AText) {
    if (const std::optional<std::string> Problem = rk38::TypedFieldProblem(AField, FromQString(AText)))
        return HintOf(*Problem);
    return std::nullopt;
}

void ShowRefusalHint(QWidget* AField, const QString& AText) {
    QLabel* Hint = HintLabel(AField->window());
    Hint->setText(AText);
    Hint->adjustSize();
    Hint->move(AField->mapToGlobal(QPoint(0, AField->height())));
    Hint->show();
    Hint->raise();
    if (auto* Timer = Hint->findChild<QTimer*>(QStringLiteral("Cp1251HintTimer")))
        Timer->start();
}

void ShowCp1251Refusal(QWidget* AField, char32_t ACode) {
    ShowRefusalHint(AField, Cp1251RefusalText(ACode));
}

void RestrictToCp1251(QLineEdit* AEdit, rk38::TTypedField AField) {
    AEdit->setValidator(new TCp1251Validator(AEdit, AField));
}

TCp1251Memo::TCp1251Memo(QWidget* AParent, rk38::TTypedField AField) : QPlainTextEdit(AParent), FField(AField) {}

bool TCp1251Memo::Refuses(const QString& AInserted) {
    const QTextCursor Cursor = textCursor();
    QString Result = toPlainText();
    Result.replace(Cursor.selectionStart(), Cursor.selectionEnd() - Cursor.selectionStart(), AInserted);
    if (const std::optional<QString> Refusal = TypedFieldRefusal(FField, Result)) {
        ShowRefusalHint(this, *Refusal);
        return true;
    }
    return false;
}

void TCp1251Memo::keyPressEvent(QKeyEvent* AEvent) {
    // Keys whose text is a control character (Backspace, Delete, Ctrl+V, Escape) are commands, not
    // text; Enter inserts a line break.
    const QString Text = AEvent->text();
    const bool Enter = AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter;
    const bool Inserts = !Text.isEmpty() && !rk38::IsControlChar(Text.front().unicode());
    if ((Enter || Inserts) && Refuses(Enter ? QStringLiteral("\n") : Text)) {
        AEvent->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(AEvent);
}

void TCp1251Memo::inputMethodEvent(QInputMethodEvent* AEvent) {
    if (!AEvent->commitString().isEmpty() && Refuses(AEvent->commitString())) {
        // The composition still ends; only its result is dropped.
        QInputMethodEvent Dropped(AEvent->preeditString(), AEvent->attributes());
        QPlainTextEdit::inputMethodEvent(&Dropped);
        AEvent->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(AEvent);
}

void TCp1251Memo::insertFromMimeData(const QMimeData* ASource) {
    // Paste and drop insert the plain text of the data.
    if (ASource != nullptr && ASource->hasText() && Refuses(ASource->text()))
        return;
    QPlainTextEdit::insertFromMimeData(ASource);
}
