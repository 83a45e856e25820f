#include "app/Cp1251Input.h"

#include "platform/text/Cp1251.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QTimer>
#include <QValidator>

namespace {

constexpr int KHintMilliseconds = 5000;

// Refuses, as one, any edit of the line whose result holds a character outside the code page; the line
// edit then restores the text it had before the edit.
class TCp1251Validator : public QValidator {
public:
    explicit TCp1251Validator(QLineEdit* AEdit) : QValidator(AEdit), FEdit(AEdit) {}

    State validate(QString& AInput, int& APos) const override {
        Q_UNUSED(APos);
        if (const std::optional<char32_t> Refused = FirstNonCp1251(AInput)) {
            ShowCp1251Refusal(FEdit, *Refused);
            return Invalid;
        }
        return Acceptable;
    }

private:
    QLineEdit* FEdit;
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

QString Cp1251RefusalText(char32_t ACode) {
    const QString Character = QString::fromUcs4(&ACode, 1);
    const QString Number =
        QStringLiteral("U+%1").arg(static_cast<uint>(ACode), 4, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("Символ «%1» (%2) нельзя сохранить в опросном листе (кодировка Windows-1251)")
        .arg(Character, Number);
}

void ShowCp1251Refusal(QWidget* AField, char32_t ACode) {
    QLabel* Hint = HintLabel(AField->window());
    Hint->setText(Cp1251RefusalText(ACode));
    Hint->adjustSize();
    Hint->move(AField->mapToGlobal(QPoint(0, AField->height())));
    Hint->show();
    Hint->raise();
    if (auto* Timer = Hint->findChild<QTimer*>(QStringLiteral("Cp1251HintTimer")))
        Timer->start();
}

void RestrictToCp1251(QLineEdit* AEdit) {
    AEdit->setValidator(new TCp1251Validator(AEdit));
}

TCp1251Memo::TCp1251Memo(QWidget* AParent) : QPlainTextEdit(AParent) {}

void TCp1251Memo::keyPressEvent(QKeyEvent* AEvent) {
    if (const std::optional<char32_t> Refused = FirstNonCp1251(AEvent->text())) {
        ShowCp1251Refusal(this, *Refused);
        AEvent->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(AEvent);
}

void TCp1251Memo::inputMethodEvent(QInputMethodEvent* AEvent) {
    if (const std::optional<char32_t> Refused = FirstNonCp1251(AEvent->commitString())) {
        ShowCp1251Refusal(this, *Refused);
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
    if (ASource != nullptr && ASource->hasText()) {
        if (const std::optional<char32_t> Refused = FirstNonCp1251(ASource->text())) {
            ShowCp1251Refusal(this, *Refused);
            return;
        }
    }
    QPlainTextEdit::insertFromMimeData(ASource);
}
