/*
 * Builds a fixed-size modal dialog that offers one button per model plus a cancel button, and
 * turns the press into an integer. ChooseModel drives it: it clears the form's tag, has
 * FitButtonRow compute the row's geometry, creates the buttons and runs the modal loop. A press on
 * a model button copies that button's tag into the form and then accepts the dialog. The form's
 * tag is thus the one value passed from the click to the caller, and it counts only after an
 * accept.
 */
#include "app/SelModelFrm.h"

#include <QFont>
#include <QLabel>
#include <QStyle>

#include <algorithm>

namespace {

// The lower label ends at y = 81 and the buttons at 121, so the row has 15 pixels free above it
// and below it in the 136-pixel client area.
constexpr int ButtonTop = 96;
constexpr int ButtonHeight = 25;

QFont DialogFont() {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans")});
    // Pixels, not points: the dialog's geometry is in fixed pixels too, so the text must not grow
    // with the screen's font resolution.
    font.setPixelSize(11);
    return font;
}

QFont LabelFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans")});
    font.setPixelSize(12);
    return font;
}

QLabel* MakeLabel(QWidget* AParent, const char* AName, const QString& AText, const QRect& ABounds) {
    auto* label = new QLabel(AText, AParent);
    label->setObjectName(QLatin1String(AName));
    label->setFont(LabelFont());
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(ABounds);
    return label;
}

int RowTotal(int ACount, int AWidth, int AGap) {
    // The extra button is the cancel button; n + 1 buttons have n gaps between them.
    return (ACount + 1) * AWidth + ACount * AGap;
}

} // namespace

TButtonRow FitButtonRow(int ACount, int AClientWidth) {
    int gap = 30;
    int width = 75;
    int total = RowTotal(ACount, width, gap);
    // A row wider than the client only arises with at least one model button, so ACount > 0 inside.
    while (total > AClientWidth && gap >= 3 && width >= 71) {
        const int oldGap = gap;
        const int oldWidth = width;
        // Seven models start at 8 * 75 + 7 * 30 = 810; for a client of 684 the excess of 126 takes
        // 18 off each gap, and gaps of 12 fit exactly.
        gap = std::max(0, gap - (total - AClientWidth) / ACount);
        total = RowTotal(ACount, width, gap);
        if (total > AClientWidth) {
            // Reached when the gaps alone were not enough: nine models use up their gaps, leaving
            // 750, and 66 / 10 takes 6 off each button.
            width = std::max(0, width - (total - AClientWidth) / (ACount + 1));
            total = RowTotal(ACount, width, gap);
        }
        // An excess smaller than the count moves nothing; without this the loop would never end.
        if (gap == oldGap && width == oldWidth)
            break;
    }
    // With six models integer division leaves a total of 687 in 684, so Left becomes -1.
    return {(AClientWidth - total) / 2, width, gap};
}

TSelModelForm::TSelModelForm(QWidget* AOwner)
    // Customised: the window manager gets exactly these hints, so it adds no minimise or maximise box.
    : QDialog(AOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("SelModelForm"));
    setWindowTitle(QStringLiteral("Выбор модели выключателя"));
    setFont(DialogFont());
    setFixedSize(ClientWidth, ClientHeight);
    setSizeGripEnabled(false);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(32, 32));
    Image1->setGeometry(8, 8, 32, 32);

    Label1 =
        MakeLabel(this, "Label1",
                  QStringLiteral("Данными характеристиками обладают несколько типоисполнений выключателей. "
                                 "Для того, чтобы сделать заказ, предлагаем вам выбрать выключатель, нажав "
                                 "на кнопку необходимого типоисполнения."),
                  QRect(48, 8, 633, 33));
    Label2 =
        MakeLabel(this, "Label2",
                  QStringLiteral("Либо ничего не отмечать и довериться нашему менеджеру, отправив полученный "
                                 "опросный лист. Он выберет один из представленных выключателей в "
                                 "зависимости от наличия на складе/сроков изготовления на заводе ЛОРТ."),
                  QRect(8, 48, 673, 33));
}

void TSelModelForm::ButtonClick(TTagButton* ASender) {
    SetTag(ASender->Tag());
}

int ChooseModel(QWidget* AOwner, const TModelChoices& AChoices) {
    // Lives on the stack, so the dialog and its buttons go also when the modal loop throws.
    TSelModelForm form(AOwner);
    form.SetTag(0);

    const int count = static_cast<int>(AChoices.size());
    const TButtonRow row = FitButtonRow(count, TSelModelForm::ClientWidth);
    TTagButton* first = nullptr;
    for (int i = 0; i < count; ++i) {
        auto* button = new TTagButton(AChoices[i].Text, &form);
        button->setObjectName(QStringLiteral("ModelButton%1").arg(i));
        button->setGeometry(row.Left + i * (row.Width + row.Gap), ButtonTop, row.Width, ButtonHeight);
        button->SetTag(AChoices[i].Value);
        button->setAutoDefault(true);
        button->setDefault(i == 0);
        // The button pointer is captured by value because the loop variable changes with each
        // pass. The tag is set before accept() ends the modal loop.
        QObject::connect(button, &QPushButton::clicked, &form, [&form, button] {
            form.ButtonClick(button);
            form.accept();
        });
        if (first == nullptr)
            first = button;
    }

    auto* cancel = new TTagButton(QStringLiteral("Отмена"), &form);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    // Takes the slot after the last model; with no models it stands alone, centred at 304.
    cancel->setGeometry(row.Left + count * (row.Width + row.Gap), ButtonTop, row.Width, ButtonHeight);
    cancel->setAutoDefault(true);
    QObject::connect(cancel, &QPushButton::clicked, &form, &QDialog::reject);

    // The buttons take the focus in creation order, so the first model button has it at the start.
    if (first != nullptr)
        first->setFocus();
    else
        cancel->setFocus();

    // A Value of 0 would look like a refusal to the caller, so choices need nonzero values.
    return form.exec() == QDialog::Accepted ? form.Tag() : 0;
}
