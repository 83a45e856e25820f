#pragma once
// The typed fields of the window take only what the questionnaire file can hold, by the core's rules
// (report/TypedFields.h): characters that Windows-1251 has, no control character but the tab (and the
// line breaks of the notes), and at most the field's length. A typed, pasted, dropped or composed
// input that would break a rule is refused as a whole: the field keeps its text and a hint under the
// field says why, so nothing is silently replaced or cut in the saved file.

#include "report/TypedFields.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QString>
#include <QValidator>

#include <optional>

class QInputMethodEvent;
class QKeyEvent;
class QMimeData;

// The first character of AText that Windows-1251 cannot hold, if any.
std::optional<char32_t> FirstNonCp1251(const QString& AText);

// The hint that names a refused character.
QString Cp1251RefusalText(char32_t ACode);

// The hint that says why AText cannot be the text of AField, or nothing when it can.
std::optional<QString> TypedFieldRefusal(rk38::TTypedField AField, const QString& AText);

// Shows AText as the refusal hint of AField: a label named "Cp1251Hint", a child of the field's window
// over its other controls, one per window, below the field (above it where the window ends), never over
// it. Every click on it goes to the control below it, it takes no key, and it goes at the next key
// press or mouse click, when the window changes its size, or after a few seconds.
void ShowRefusalHint(QWidget* AField, const QString& AText);
void ShowCp1251Refusal(QWidget* AField, char32_t ACode);

// Makes AEdit refuse every input that would break the rules of AField. The edit itself cuts nothing:
// a paste beyond the field's length is refused whole, with the hint.
void RestrictToCp1251(QLineEdit* AEdit, rk38::TTypedField AField);

// The quantity: an integer spin box whose typed digits beyond its maximum, or other characters, are
// refused with a hint ("не более 999999") instead of being dropped unseen.
class TQuantityEdit : public QSpinBox {
public:
    explicit TQuantityEdit(QWidget* AParent = nullptr);

protected:
    QValidator::State validate(QString& AInput, int& APos) const override;
};

// A memo that refuses every input that would break the rules of its field.
class TCp1251Memo : public QPlainTextEdit {
public:
    explicit TCp1251Memo(QWidget* AParent = nullptr, rk38::TTypedField AField = rk38::TTypedField::Notes);

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;
    void inputMethodEvent(QInputMethodEvent* AEvent) override;
    void insertFromMimeData(const QMimeData* ASource) override;

private:
    // True (and the hint shown) when putting AInserted in place of the selection breaks a rule.
    bool Refuses(const QString& AInserted);

    rk38::TTypedField FField;
};
