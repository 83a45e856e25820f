#pragma once
// The questionnaire is written in Windows-1251, so the typed fields take only characters that this code
// page holds. A typed, pasted, dropped or composed character that it lacks is refused as a whole input:
// the field keeps its text and a hint under the field names the character, so nothing is silently
// replaced in the saved file.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>

#include <optional>

class QInputMethodEvent;
class QKeyEvent;
class QMimeData;

// The first character of AText that Windows-1251 cannot hold, if any.
std::optional<char32_t> FirstNonCp1251(const QString& AText);

// The hint that names a refused character.
QString Cp1251RefusalText(char32_t ACode);

// Shows the refusal hint for ACode under AField (a popup label named "Cp1251Hint" owned by the field's
// window, one per window); it hides again after a few seconds.
void ShowCp1251Refusal(QWidget* AField, char32_t ACode);

// Makes AEdit refuse every input that would put a character outside Windows-1251 into its text.
void RestrictToCp1251(QLineEdit* AEdit);

// A memo that refuses every input that would put a character outside Windows-1251 into its text.
class TCp1251Memo : public QPlainTextEdit {
public:
    explicit TCp1251Memo(QWidget* AParent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;
    void inputMethodEvent(QInputMethodEvent* AEvent) override;
    void insertFromMimeData(const QMimeData* ASource) override;
};
