/*
 * Builds a modal dialog and hands its result back as an optional string. AskOrderCode creates the
 * form on the stack, runs it and reads Code() only after exec() has returned Accepted. Within the
 * form, ApplyButtonClick is the single path to acceptance: the trimmed text goes through FCheck,
 * and an empty answer stores it in FCode and ends the loop, while a message goes to MessageLabel
 * and the loop runs on. The upper row, with the current code, takes no part in this and only feeds
 * the clipboard.
 */
#include "app/OrderCodeFrm.h"

#include <QClipboard>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// A pasted e-mail line may be long; a code is 20 characters, and the message names what is wrong.
constexpr int MaxTypedLength = 200;
constexpr int DialogWidth = 520;

QLabel* MakeLabel(QWidget* AParent, const char* AName, const QString& AText) {
    auto* label = new QLabel(AText, AParent);
    label->setObjectName(QLatin1String(AName));
    // Plain text keeps characters such as < in a check's message from being read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton* MakeButton(QWidget* AParent, const char* AName, const QString& ACaption) {
    auto* button = new QPushButton(ACaption, AParent);
    button->setObjectName(QLatin1String(AName));
    button->setMinimumWidth(90);
    return button;
}

// Codes read best in a face whose letters and digits differ clearly (0 and О, 1 and l).
QFont CodeFont(const QFont& ABase) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // pixelSize() is -1 for a font that was sized in points, so that case falls back to 13; a base
    // of 12 pixels gives 14.
    font.setPixelSize(ABase.pixelSize() > 0 ? ABase.pixelSize() + 2 : 13);
    return font;
}

} // namespace

// ACheck must hold a callable: ApplyButtonClick calls it without testing, and an empty
// std::function throws.
TOrderCodeForm::TOrderCodeForm(QWidget* AOwner, const QString& ACurrentCode, TOrderCodeCheck ACheck)
    : QDialog(AOwner,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FCheck(std::move(ACheck)) {
    setObjectName(QStringLiteral("OrderCodeForm"));
    setWindowTitle(QStringLiteral("Код для заказа"));

    CurrentLabel = MakeLabel(this, "CurrentLabel", QStringLiteral("Код для заказа текущей конфигурации:"));
    CurrentEdit = new QLineEdit(ACurrentCode, this);
    CurrentEdit->setObjectName(QStringLiteral("CurrentEdit"));
    CurrentEdit->setReadOnly(true);
    CurrentEdit->setFont(CodeFont(font()));
    CurrentEdit->setPlaceholderText(QStringLiteral("нет: заполнены не все строки или модель не определена"));
    // The placeholder shows whole: the edit is as wide as it, with the edit's own margins.
    constexpr int EditMargins = 16;
    CurrentEdit->setMinimumWidth(
        QFontMetrics(CurrentEdit->font()).horizontalAdvance(CurrentEdit->placeholderText()) + EditMargins);
    CurrentLabel->setBuddy(CurrentEdit);
    CopyButton = MakeButton(this, "CopyButton", QStringLiteral("Копировать"));
    CopyButton->setEnabled(!ACurrentCode.isEmpty());
    // Push buttons in a dialog are auto-default unless told otherwise and would take Enter when
    // focused. With this off here and on CloseButton, Enter stays with ApplyButton.
    CopyButton->setAutoDefault(false);

    CodeLabel = MakeLabel(this, "CodeLabel", QStringLiteral("Заполнить опросный лист по коду для заказа:"));
    CodeEdit = new QLineEdit(this);
    CodeEdit->setObjectName(QStringLiteral("CodeEdit"));
    CodeEdit->setFont(CodeFont(font()));
    CodeEdit->setMaxLength(MaxTypedLength);
    CodeEdit->setClearButtonEnabled(true);
    CodeLabel->setBuddy(CodeEdit);

    MessageLabel = MakeLabel(this, "MessageLabel", QString());
    MessageLabel->setWordWrap(true);
    MessageLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette palette = MessageLabel->palette();
    palette.setColor(QPalette::WindowText, QColor(160, 0, 0));
    MessageLabel->setPalette(palette);
    // Hidden until there is something to say; a hidden widget takes no room in the layout, and the
    // fixed-size constraint set below lets the dialog grow when the label appears.
    MessageLabel->hide();

    ApplyButton = MakeButton(this, "ApplyButton", QStringLiteral("Применить"));
    ApplyButton->setDefault(true);
    CloseButton = MakeButton(this, "CloseButton", QStringLiteral("Закрыть"));
    CloseButton->setAutoDefault(false);

    auto* current = new QHBoxLayout;
    current->addWidget(CurrentEdit, 1);
    current->addWidget(CopyButton);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ApplyButton);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CurrentLabel);
    layout->addLayout(current);
    layout->addSpacing(8);
    layout->addWidget(CodeLabel);
    layout->addWidget(CodeEdit);
    layout->addWidget(MessageLabel);
    layout->addSpacing(4);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(DialogWidth);
    // The fixed-size constraint takes the width from the widest row; the labels' rows give it.
    CodeEdit->setMinimumWidth(DialogWidth - 2 * layout->contentsMargins().left());

    connect(CopyButton, &QPushButton::clicked, this, &TOrderCodeForm::CopyButtonClick);
    connect(ApplyButton, &QPushButton::clicked, this, &TOrderCodeForm::ApplyButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    // An edited code makes the message of the previous one stale.
    connect(CodeEdit, &QLineEdit::textEdited, MessageLabel, &QWidget::hide);

    // The widgets are created from the top down, which would put the current code first. This
    // chain starts at the edit to be filled and leaves the read-only row for last.
    setTabOrder(CodeEdit, ApplyButton);
    setTabOrder(ApplyButton, CloseButton);
    setTabOrder(CloseButton, CurrentEdit);
    setTabOrder(CurrentEdit, CopyButton);
    CodeEdit->setFocus();
}

void TOrderCodeForm::CopyButtonClick() {
    if (!CurrentEdit->text().isEmpty())
        QGuiApplication::clipboard()->setText(CurrentEdit->text());
}

// White space alone counts as empty and gets its own message, so FCheck never sees an empty code.
// For " AB " it receives "AB", and the same trimmed text is what Code() later returns.
void TOrderCodeForm::ApplyButtonClick() {
    const QString code = CodeEdit->text().trimmed();
    const QString message = code.isEmpty() ? QStringLiteral("Введите код для заказа.") : FCheck(code);
    if (!message.isEmpty()) {
        MessageLabel->setText(message);
        MessageLabel->show();
        CodeEdit->setFocus();
        return;
    }
    // Stored before accept(), and only on this path, so a refused code never reaches FCode.
    FCode = code;
    accept();
}

std::optional<QString> AskOrderCode(QWidget* AOwner, const QString& ACurrentCode,
                                    const TOrderCodeCheck& ACheck) {
    // The form must outlive exec(), because the accepted code is read from it afterwards.
    TOrderCodeForm form(AOwner, ACurrentCode, ACheck);
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return form.Code();
}
