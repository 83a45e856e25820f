#include "app/Cp1251Input.h"

#include "app/QtText.h"
#include "platform/text/Cp1251.h"
#include "platform/text/TextRules.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QRegularExpression>
#include <QTimer>
#include <QValidator>

#include <algorithm>
#include <limits>

namespace {

constexpr int HintMilliseconds = 5000;

// The line breaks (CR, LF, U+2028, U+2029) of a text pasted or dropped into a one-line field (an address
// copied from an e-mail signature): the lines joined by ", ", the blanks around each break and empty
// lines dropped, none at either end; other control characters are refused as before. APos, the cursor, stays
// behind the same character.
void JoinLines(QString& AText, int& APos) {
    static const QRegularExpression breaks(
        QStringLiteral("[ \\t]*[\\r\\n\\x{2028}\\x{2029}][ \\t\\r\\n\\x{2028}\\x{2029}]*"));
    if (!AText.contains(breaks))
        return;
    const auto join = [](QString APart) { return APart.replace(breaks, QStringLiteral(", ")); };
    QString before = join(AText.left(APos));
    QString joined = join(AText);
    const QString separator = QStringLiteral(", ");
    if (joined.startsWith(separator)) {
        joined.remove(0, separator.size());
        before.remove(0, std::min(before.size(), separator.size()));
    }
    if (joined.endsWith(separator))
        joined.chop(separator.size());
    AText = joined;
    APos = static_cast<int>(std::min(before.size(), joined.size()));
}

// Refuses, as one, any edit of the line whose result breaks a rule of its field; the line edit then
// restores the text it had before the edit.
class TCp1251Validator : public QValidator {
public:
    TCp1251Validator(QLineEdit* AEdit, rk38::TTypedField AField)
        : QValidator(AEdit), FEdit(AEdit), FField(AField) {}

    State validate(QString& AInput, int& APos) const override {
        JoinLines(AInput, APos);
        if (const std::optional<QString> refusal = TypedFieldRefusal(FField, AInput)) {
            ShowRefusalHint(FEdit, *refusal);
            return Invalid;
        }
        return Acceptable;
    }

private:
    QLineEdit* FEdit;
    rk38::TTypedField FField;
};

// Hides the hint at the next key press, mouse click or wheel turn anywhere in the program, and when its
// window changes its size; a refused key shows it again at once with its own text.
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
        case QEvent::Resize: // the window: the hint would no longer stand by its field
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

const QLatin1String HintName("Cp1251Hint");

// The hint is a notification to a screen reader, which says a notification as it appears (a label
// would be read only when the user goes looking for it).
class THintAccessible final : public QAccessibleWidget {
public:
    explicit THintAccessible(QWidget* AHint) : QAccessibleWidget(AHint, QAccessible::Notification) {}
    QString text(QAccessible::Text AText) const override {
        if (AText == QAccessible::Name)
            return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(AText);
    }
};

QAccessibleInterface* HintAccessible(const QString& AClass, QObject* AObject) {
    if (AClass == QLatin1String("QLabel") && AObject != nullptr && AObject->objectName() == HintName)
        return new THintAccessible(static_cast<QWidget*>(AObject));
    return nullptr;
}

QLabel* HintLabel(QWidget* AWindow) {
    if (auto* existing = AWindow->findChild<QLabel*>(HintName, Qt::FindDirectChildrenOnly))
        return existing;
    static const bool factory = [] {
        QAccessible::installFactory(HintAccessible);
        return true;
    }();
    (void)factory;
    // A child of the window over its other controls, not a window of its own: a click on it goes to
    // the control below it on every system, as Qt passes it on within the window, and it never takes
    // the focus or a key. Named before it has a parent, so that its accessible interface is the hint's.
    auto* hint = new QLabel;
    hint->setObjectName(HintName);
    hint->setParent(AWindow);
    hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    hint->setFocusPolicy(Qt::NoFocus);
    hint->setForegroundRole(QPalette::ToolTipText);
    hint->setBackgroundRole(QPalette::ToolTipBase);
    hint->setAutoFillBackground(true);
    hint->setFrameStyle(QFrame::Box | QFrame::Plain);
    hint->setMargin(3);
    hint->setTextFormat(Qt::PlainText);
    hint->hide();
    auto* timer = new QTimer(hint);
    timer->setObjectName(QStringLiteral("Cp1251HintTimer"));
    timer->setSingleShot(true);
    timer->setInterval(HintMilliseconds);
    auto* closer = new THintCloser(hint);
    closer->setObjectName(QStringLiteral("Cp1251HintCloser"));
    QObject::connect(timer, &QTimer::timeout, hint, [hint, closer] {
        closer->Disarm();
        hint->hide();
    });
    return hint;
}

} // namespace

std::optional<char32_t> FirstNonCp1251(const QString& AText) {
    // toUcs4 turns a lone surrogate into U+FFFD, which the code page lacks as well.
    for (const char32_t code : AText.toUcs4()) {
        if (!rk38::IsCp1251(code))
            return code;
    }
    return std::nullopt;
}

QString Cp1251RefusalText(char32_t ACode) {
    return ToQString(rk38::SentenceOf(rk38::RefusalReason({rk38::TCharFault::NotCp1251, ACode})));
}

std::optional<QString> TypedFieldRefusal(rk38::TTypedField AField, const QString& AText) {
    if (const std::optional<std::string> hint = rk38::TypedFieldHint(AField, FromQString(AText)))
        return ToQString(*hint);
    return std::nullopt;
}

void ShowRefusalHint(QWidget* AField, const QString& AText) {
    QWidget* window = AField->window();
    QLabel* hint = HintLabel(window);
    hint->setText(AText);
    hint->ensurePolished();
    hint->adjustSize();
    // Below the field; above it where the window ends below; within the window sideways, as wide as
    // the window at most.
    const QRect room = window->rect();
    hint->resize(std::min(hint->width(), room.width()), hint->height());
    const QRect field(AField->mapTo(window, QPoint(0, 0)), AField->size());
    QRect place(field.bottomLeft() + QPoint(0, 1), hint->size());
    if (place.bottom() > room.bottom() && field.top() - place.height() - 1 >= room.top())
        place.moveBottom(field.top() - 1);
    if (place.right() > room.right())
        place.moveRight(room.right());
    if (place.left() < room.left())
        place.moveLeft(room.left());
    hint->setGeometry(place);
    // Shown anew also over a hint still standing, so that the new text is said as well.
    hint->hide();
    hint->show();
    hint->raise();
    // A screen reader says the hint as it appears: on AT-SPI a notification shown is said; UI Automation
    // has notification events, which Qt raises for a text value change.
#ifdef Q_OS_WIN
    QAccessibleValueChangeEvent said(hint, AText);
    QAccessible::updateAccessibility(&said);
#endif
    if (auto* timer = hint->findChild<QTimer*>(QStringLiteral("Cp1251HintTimer")))
        timer->start();
    if (auto* closer = hint->findChild<THintCloser*>(QStringLiteral("Cp1251HintCloser")))
        closer->Arm();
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
    const QValidator::State state = QSpinBox::validate(AInput, APos);
    if (state != QValidator::Invalid)
        return state;
    const QString typed = AInput.trimmed();
    bool number = false;
    const qlonglong value = typed.toLongLong(&number);
    // Also a number too long for any integer type is only too large.
    const bool digits =
        !typed.isEmpty() && std::all_of(typed.begin(), typed.end(), [](QChar C) { return C.isDigit(); });
    auto* field = const_cast<TQuantityEdit*>(this);
    if ((number && value > maximum()) || (digits && !number))
        ShowRefusalHint(field, QStringLiteral("Количество: не более %1").arg(maximum()));
    else
        ShowRefusalHint(field,
                        QStringLiteral("Количество: целое число от %1 до %2").arg(minimum()).arg(maximum()));
    return state;
}

TCp1251Memo::TCp1251Memo(QWidget* AParent, rk38::TTypedField AField)
    : QPlainTextEdit(AParent), FField(AField) {}

bool TCp1251Memo::Refuses(const QString& AInserted) {
    const QTextCursor cursor = textCursor();
    QString result = toPlainText();
    result.replace(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(), AInserted);
    if (const std::optional<QString> refusal = TypedFieldRefusal(FField, result)) {
        ShowRefusalHint(this, *refusal);
        return true;
    }
    return false;
}

void TCp1251Memo::keyPressEvent(QKeyEvent* AEvent) {
    // Keys whose text is a control character (Backspace, Delete, Ctrl+V, Escape) are commands, not
    // text; Enter inserts a line break.
    const QString text = AEvent->text();
    const bool enter = AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter;
    const bool inserts = !text.isEmpty() && !rk38::IsControlChar(text.front().unicode());
    if ((enter || inserts) && Refuses(enter ? QStringLiteral("\n") : text)) {
        AEvent->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(AEvent);
}

void TCp1251Memo::inputMethodEvent(QInputMethodEvent* AEvent) {
    if (!AEvent->commitString().isEmpty() && Refuses(AEvent->commitString())) {
        // The composition still ends; only its result is dropped.
        QInputMethodEvent dropped(AEvent->preeditString(), AEvent->attributes());
        QPlainTextEdit::inputMethodEvent(&dropped);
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
