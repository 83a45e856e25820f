#include "app/SelModelFrm.h"

#include <QFont>
#include <QLabel>
#include <QStyle>

#include <algorithm>

namespace {

constexpr int ButtonTop = 96;
constexpr int ButtonHeight = 25;

QFont DialogFont() {
    QFont Font;
    Font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans")});
    Font.setPixelSize(11);
    return Font;
}

QFont LabelFont() {
    QFont Font;
    Font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans")});
    Font.setPixelSize(12);
    return Font;
}

QLabel* MakeLabel(QWidget* AParent, const char* AName, const QString& AText, const QRect& ABounds) {
    auto* Label = new QLabel(AText, AParent);
    Label->setObjectName(QLatin1String(AName));
    Label->setFont(LabelFont());
    Label->setWordWrap(true);
    Label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label->setGeometry(ABounds);
    return Label;
}

int RowTotal(int ACount, int AWidth, int AGap) {
    return (ACount + 1) * AWidth + ACount * AGap;
}

} // namespace

TButtonRow FitButtonRow(int ACount, int AClientWidth) {
    int Gap = 30;
    int Width = 75;
    int Total = RowTotal(ACount, Width, Gap);
    // A row wider than the client only arises with at least one model button, so ACount > 0 inside.
    while (Total > AClientWidth && Gap >= 3 && Width >= 71) {
        const int OldGap = Gap;
        const int OldWidth = Width;
        Gap = std::max(0, Gap - (Total - AClientWidth) / ACount);
        Total = RowTotal(ACount, Width, Gap);
        if (Total > AClientWidth) {
            Width = std::max(0, Width - (Total - AClientWidth) / (ACount + 1));
            Total = RowTotal(ACount, Width, Gap);
        }
        // An excess smaller than the count moves nothing; without this the loop would never end.
        if (Gap == OldGap && Width == OldWidth)
            break;
    }
    return {(AClientWidth - Total) / 2, Width, Gap};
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
    TSelModelForm Form(AOwner);
    Form.SetTag(0);

    const int Count = static_cast<int>(AChoices.size());
    const TButtonRow Row = FitButtonRow(Count, TSelModelForm::ClientWidth);
    TTagButton* First = nullptr;
    for (int i = 0; i < Count; ++i) {
        auto* Button = new TTagButton(AChoices[i].Text, &Form);
        Button->setObjectName(QStringLiteral("ModelButton%1").arg(i));
        Button->setGeometry(Row.Left + i * (Row.Width + Row.Gap), ButtonTop, Row.Width, ButtonHeight);
        Button->SetTag(AChoices[i].Value);
        Button->setAutoDefault(true);
        Button->setDefault(i == 0);
        QObject::connect(Button, &QPushButton::clicked, &Form, [&Form, Button] {
            Form.ButtonClick(Button);
            Form.accept();
        });
        if (First == nullptr)
            First = Button;
    }

    auto* Cancel = new TTagButton(QStringLiteral("Отмена"), &Form);
    Cancel->setObjectName(QStringLiteral("CancelButton"));
    Cancel->setGeometry(Row.Left + Count * (Row.Width + Row.Gap), ButtonTop, Row.Width, ButtonHeight);
    Cancel->setAutoDefault(true);
    QObject::connect(Cancel, &QPushButton::clicked, &Form, &QDialog::reject);

    // The buttons take the focus in creation order, so the first model button has it at the start.
    if (First != nullptr)
        First->setFocus();
    else
        Cancel->setFocus();

    return Form.exec() == QDialog::Accepted ? Form.Tag() : 0;
}
