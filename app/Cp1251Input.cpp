#include "app/Cp1251Input.h"

#include "app/QtText.h"
#include "platform/text/Cp1251.h"
#include "platform/text/TextRules.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <QValidator>

#include <algorithm>
#include <limits>

namespace {

constexpr int HintMilliseconds = 5000;

// Refuses, as one, any edit of the line whose result breaks a rule of its field; the line edit then
// restores the text it had before the edit.
class TCp1251Validator : public QValidator {
public:
    TCp1251Validator(QLineEdit* AEdit, rk38::TTypedField AField)
        : QValidator(AEdit), FEdit(AEdit), FField(AField) {}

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

// Hides the hint at the next key press or mouse click anywhere in the program, and when its window
// moves; a refused key shows it again at once with its own text.
class THintCloser : public QObject {
public:
    explicit THintCloser(QLabel* AHint) : QObject(AHint), FHint(AHint) {}

    void Arm() {
        if (!FArmed)
            qApp->installEventFilter(this);
        FArmed = true;
    }
    void Disarm() {
        if (FArmed)
            qApp->removeEventFilter(this);
        FArmed = false;
    }

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override {
        switch (AEvent->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            Disarm();
            FHint->hide();
            break;
        case QEvent::Move: // the window: the hint would no longer stand by its field
            if (AObject == FHint->parentWidget()) {
                Disarm();
                FHint->hide();
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(AObject, AEvent);
    }

private:
    QLabel* FHint;
    bool FArmed = false;
};

QLabel* HintLabel(QWidget* AWindow) {
    const QString Name = QStringLiteral("Cp1251Hint");
    if (auto* Existing = AWindow->findChild<QLabel*>(Name, Qt::FindDirectChildrenOnly))
        return Existing;
    // Shown without taking the focus, and every click goes through it to what lies below.
    auto* Hint =
        new QLabel(AWindow, Qt::ToolTip | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
    Hint->setObjectName(Name);
    Hint->setAttribute(Qt::WA_ShowWithoutActivating);
    Hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    Hint->setFocusPolicy(Qt::NoFocus);
    Hint->setForegroundRole(QPalette::ToolTipText);
    Hint->setBackgroundRole(QPalette::ToolTipBase);
    Hint->setAutoFillBackground(true);
    Hint->setFrameStyle(QFrame::Box | QFrame::Plain);
    Hint->setMargin(3);
    Hint->setTextFormat(Qt::PlainText);
    auto* Timer = new QTimer(Hint);
    Timer->setObjectName(QStringLiteral("Cp1251HintTimer"));
    Timer->setSingleShot(true);
    Timer->setInterval(HintMilliseconds);
    auto* Closer = new THintCloser(Hint);
    Closer->setObjectName(QStringLiteral("Cp1251HintCloser"));
    QObject::connect(Timer, &QTimer::timeout, Hint, [Hint, Closer] {
        Closer->Disarm();
        Hint->hide();
    });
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
    Hint->ensurePolished();
    Hint->adjustSize();
    // Below the field; above it where the screen ends below; within the screen sideways.
    const QRect Field(AField->mapToGlobal(QPoint(0, 0)), AField->size());
    QRect Place(Field.bottomLeft() + QPoint(0, 1), Hint->size());
    if (const QScreen* Screen = AField->screen()) {
        const QRect Room = Screen->availableGeometry();
        if (Place.bottom() > Room.bottom() && Field.top() - Place.height() - 1 >= Room.top())
            Place.moveBottom(Field.top() - 1);
        if (Place.right() > Room.right())
            Place.moveRight(Room.right());
        if (Place.left() < Room.left())
            Place.moveLeft(Room.left());
    }
    Hint->setGeometry(Place); // the label itself, whatever frame the window system adds
    Hint->show();
    Hint->raise();
    if (auto* Timer = Hint->findChild<QTimer*>(QStringLiteral("Cp1251HintTimer")))
        Timer->start();
    if (auto* Closer = Hint->findChild<THintCloser*>(QStringLiteral("Cp1251HintCloser")))
        Closer->Arm();
}

void ShowCp1251Refusal(QWidget* AField, char32_t ACode) {
    ShowRefusalHint(AField, Cp1251RefusalText(ACode));
}

void RestrictToCp1251(QLineEdit* AEdit, rk38::TTypedField AField) {
    // A line edit cuts what goes beyond its own maximum length without a word, before any check: this
    // one has none, and the field's rules refuse a text too long as a whole.
    AEdit->setMaxLength(std::numeric_limits<int>::max());
    AEdit->setValidator(new TCp1251Validator(AEdit, AField));
}

TQuantityEdit::TQuantityEdit(QWidget* AParent) : QSpinBox(AParent) {}

QValidator::State TQuantityEdit::validate(QString& AInput, int& APos) const {
    const QValidator::State State = QSpinBox::validate(AInput, APos);
    if (State != QValidator::Invalid)
        return State;
    const QString Typed = AInput.trimmed();
    bool Number = false;
    const qlonglong Value = Typed.toLongLong(&Number);
    // Also a number too long for any integer type is only too large.
    const bool Digits =
        !Typed.isEmpty() && std::all_of(Typed.begin(), Typed.end(), [](QChar C) { return C.isDigit(); });
    auto* Field = const_cast<TQuantityEdit*>(this);
    if ((Number && Value > maximum()) || (Digits && !Number))
        ShowRefusalHint(Field, QStringLiteral("Количество: не более %1").arg(maximum()));
    else
        ShowRefusalHint(Field,
                        QStringLiteral("Количество: целое число от %1 до %2").arg(minimum()).arg(maximum()));
    return State;
}

TCp1251Memo::TCp1251Memo(QWidget* AParent, rk38::TTypedField AField)
    : QPlainTextEdit(AParent), FField(AField) {}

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
