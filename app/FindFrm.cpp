/*
 * Lets the user narrow down a configuration by requiring values of parameter rows and a model,
 * showing how many variants each choice leaves. FRequirements is the only input: each handled pick
 * or reset ends in Update, which asks rk38::Find for FAnswer and rebuilds the lists, totals and
 * button state from the two. A negative row requirement means free, and so does a zero model mask.
 * FFilling keeps ItemPicked from acting while the lists are rebuilt. Found turns the requirements
 * into the result, which AskFoundConfiguration reads after the dialog is accepted.
 */
#include "app/FindFrm.h"

#include "app/QtText.h"
#include "catalogue/ConstUnit.h"

#include <QBrush>
#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPalette>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <bit>

namespace {

// The role of a list item that holds the reason of a missing value (empty for an offered one).
constexpr int ReasonRole = Qt::UserRole + 1;
// The item data of the empty first item, which frees the requirement.
constexpr int FreeItem = -1;

constexpr int DialogWidth = 900;
constexpr int DialogHeight = 640;

// Groups the digits the Russian way whatever the system's locale, to match the fixed Russian texts
// around the numbers.
QString Count(std::uint64_t ACount) {
    return QLocale(QLocale::Russian, QLocale::Russia).toString(static_cast<qulonglong>(ACount));
}

const QString DeterminedMark = QStringLiteral("  (определено)");

} // namespace

TFindForm::TFindForm(QWidget* AOwner)
    : QDialog(AOwner,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FindForm"));
    setWindowTitle(QStringLiteral("Подбор по параметрам"));
    resize(DialogWidth, DialogHeight);

    auto* note = new QLabel(QStringLiteral("Задавайте строки в любом порядке. В списках у каждого значения — "
                                           "число вариантов при остальных требованиях; недоступные значения "
                                           "серые, их причина — в подсказке и под таблицей."),
                            this);
    note->setObjectName(QStringLiteral("NoteLabel"));
    note->setWordWrap(true);
    TotalsLabel = new QLabel(this);
    TotalsLabel->setObjectName(QStringLiteral("TotalsLabel"));
    QFont bold = TotalsLabel->font();
    bold.setBold(true);
    TotalsLabel->setFont(bold);

    // One grid row for each fill row and a last one for the model; captions stand in column 0,
    // lists in column 1.
    Grid = new QTableWidget(rk38::FillRowCount + 1, 2, this);
    Grid->setObjectName(QStringLiteral("FindGrid"));
    Grid->horizontalHeader()->hide();
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->setColumnWidth(0, 380);
    Grid->setSelectionMode(QAbstractItemView::NoSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int gridRow = 0; gridRow <= rk38::FillRowCount; ++gridRow) {
        QString caption = QStringLiteral("Модель");
        if (gridRow < rk38::FillRowCount) {
            const rk38::TGridRow row = rk38::FillRow(gridRow);
            caption = ToQString(rk38::Caption(row.Grid, row.Row));
        }
        auto* item = new QTableWidgetItem(caption);
        // The bare caption is kept apart from the shown text, since FillRow builds the text anew
        // from it. Appending to the shown text instead would pile up the mark with each update.
        item->setData(Qt::UserRole, caption);
        item->setToolTip(caption);
        Grid->setItem(gridRow, 0, item);
        auto* list = new QComboBox(Grid);
        list->setObjectName(QStringLiteral("List%1").arg(gridRow));
        list->setAccessibleName(caption);
        // FillRow and FillModels cast this model to QStandardItemModel without a check, so its
        // type must stay the same.
        list->setModel(new QStandardItemModel(list));
        // The activated signal comes from the user's choice only, not from setCurrentIndex, and
        // also when the current item is picked again. The lambda carries the grid row, as the
        // signal tells only the item.
        connect(list, &QComboBox::activated, this,
                [this, gridRow](int AItem) { ItemPicked(gridRow, AItem); });
        Grid->setCellWidget(gridRow, 1, list);
        Lists[static_cast<std::size_t>(gridRow)] = list;
    }

    ReasonLabel = new QLabel(this);
    ReasonLabel->setObjectName(QStringLiteral("ReasonLabel"));
    ReasonLabel->setWordWrap(true);
    ReasonLabel->setTextFormat(Qt::PlainText);
    QPalette warn = ReasonLabel->palette();
    warn.setColor(QPalette::WindowText, QColor(0xa4, 0x26, 0x2c));
    ReasonLabel->setPalette(warn);

    ApplyButton = new QPushButton(QStringLiteral("Применить"), this);
    ApplyButton->setObjectName(QStringLiteral("ApplyButton"));
    ApplyButton->setDefault(true);
    CloseButton = new QPushButton(QStringLiteral("Закрыть"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    auto* clearButton = new QPushButton(QStringLiteral("Сбросить требования"), this);
    clearButton->setObjectName(QStringLiteral("ClearButton"));
    connect(ApplyButton, &QPushButton::clicked, this, &TFindForm::ApplyButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(clearButton, &QPushButton::clicked, this, [this] {
        // Fresh requirements leave everything free. The shown reason spoke of the old ones, and
        // Update does not touch that label, so it is cleared here.
        FRequirements = rk38::TRequirements();
        ReasonLabel->clear();
        Update();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(clearButton);
    buttons->addStretch();
    buttons->addWidget(ApplyButton);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(TotalsLabel);
    layout->addWidget(Grid, 1);
    layout->addWidget(ReasonLabel);
    layout->addLayout(buttons);
    // Must come last: Update writes to the lists, the totals label and the Apply button, which all
    // have to exist by now.
    Update();
}

// Rebuilds one list by walking all values of the row once, with a separate position in each half
// of the answer. This needs Offered in ascending order of Value and Missing to hold an entry for
// each remaining value in the same order. With four values and 0 and 2 offered, value 1 takes
// Missing[0] and value 3 takes Missing[1].
void TFindForm::FillRow(int AFillIndex) {
    const rk38::TGridRow row = rk38::FillRow(AFillIndex);
    const std::span<const rk38::TParamItem> list = rk38::ValueList(row.Grid, row.Row);
    const rk38::TRowAnswer& found = FAnswer.Rows[static_cast<std::size_t>(AFillIndex)];
    QComboBox* combo = Lists[static_cast<std::size_t>(AFillIndex)];
    auto* model = static_cast<QStandardItemModel*>(combo->model());
    model->clear();
    auto* free = new QStandardItem(QString());
    // This leading item shifts the rest by one: value v stands at item v + 1.
    free->setData(FreeItem, Qt::UserRole);
    model->appendRow(free);
    std::size_t offered = 0, missing = 0;
    const QBrush grey(QColor(0x9a, 0xa2, 0xad));
    for (int v = 0; v < static_cast<int>(list.size()); ++v) {
        const QString text = ToQString(list[static_cast<std::size_t>(v)].Name);
        auto* item = new QStandardItem;
        item->setData(v, Qt::UserRole);
        // The size is checked first, because values may remain after the last offered one.
        if (offered < found.Offered.size() && found.Offered[offered].Value == v) {
            item->setText(
                QStringLiteral("%1 — вариантов: %2").arg(text, Count(found.Offered[offered].Configurations)));
            ++offered;
        } else {
            const QString reason = ToQString(rk38::MissingReasonText(found.Missing[missing].BlockedBy));
            ++missing;
            // A missing value is only painted grey and stays enabled, so that it can be picked and
            // ItemPicked can show its reason. Offered items carry no reason, which is how
            // ItemPicked tells them apart.
            item->setText(text);
            item->setForeground(grey);
            item->setToolTip(reason);
            item->setData(reason, ReasonRole);
        }
        model->appendRow(item);
    }
    const int required = FRequirements.Rows[static_cast<std::size_t>(AFillIndex)];
    // A requirement of 3 selects item 4; a negative one selects the empty item 0.
    combo->setCurrentIndex(required < 0 ? 0 : required + 1);
    QTableWidgetItem* caption = Grid->item(AFillIndex, 0);
    QFont font = caption->font();
    font.setBold(found.Determined());
    caption->setFont(font);
    caption->setText(caption->data(Qt::UserRole).toString() +
                     (found.Determined() ? DeterminedMark : QString()));
}

// Unlike a parameter row, the model list shows just the models in the answer, so an item's
// position says nothing of its model number; the number is read from the item's data.
void TFindForm::FillModels() {
    QComboBox* combo = Lists[ModelGridRow];
    auto* model = static_cast<QStandardItemModel*>(combo->model());
    model->clear();
    auto* free = new QStandardItem(QString());
    free->setData(FreeItem, Qt::UserRole);
    model->appendRow(free);
    int current = 0;
    // The mask has the bit of the required model set, so 8 gives model 3. An empty mask is handled
    // apart, since countr_zero would return the full width of the type; number 0 then stands for
    // no required model.
    const int required = FRequirements.Models == 0 ? 0 : std::countr_zero(FRequirements.Models);
    bool requiredListed = false;
    for (const rk38::TModelCount& m : FAnswer.Models) {
        auto* item =
            new QStandardItem(QStringLiteral("%1 (%2) — вариантов: %3")
                                  .arg(ToQString(rk38::Models[static_cast<std::size_t>(m.Model)].Name),
                                       ToQString(rk38::Models[static_cast<std::size_t>(m.Model)].Code),
                                       Count(m.Configurations)));
        item->setData(m.Model, Qt::UserRole);
        model->appendRow(item);
        if (m.Model == required) {
            current = model->rowCount() - 1;
            requiredListed = true;
        }
    }
    // A required model that the answer does not list is added in grey, without a count. Otherwise
    // the list would show the empty item while the mask still held the requirement.
    if (required != 0 && !requiredListed) {
        auto* item = new QStandardItem(
            QStringLiteral("%1 (%2)").arg(ToQString(rk38::Models[static_cast<std::size_t>(required)].Name),
                                          ToQString(rk38::Models[static_cast<std::size_t>(required)].Code)));
        item->setData(required, Qt::UserRole);
        item->setForeground(QBrush(QColor(0x9a, 0xa2, 0xad)));
        model->appendRow(item);
        current = model->rowCount() - 1;
    }
    combo->setCurrentIndex(current);
}

// Find comes first, because the filling and Found read FAnswer. Call this after each change of
// FRequirements; until then the lists and the button show the former state.
void TFindForm::Update() {
    FFilling = true;
    FAnswer = rk38::Find(FRequirements);
    for (int i = 0; i < rk38::FillRowCount; ++i)
        FillRow(i);
    FillModels();
    TotalsLabel->setText(QStringLiteral("Подходит конфигураций: %1, кодов для заказа: %2.")
                             .arg(Count(FAnswer.Configurations), Count(FAnswer.Codes)));
    // Apply is available only when Found has a result: at least one configuration fits and no
    // parameter row is left free.
    ApplyButton->setEnabled(Found().has_value());
    FFilling = false;
}

void TFindForm::ItemPicked(int AGridRow, int AItem) {
    if (FFilling)
        return;
    QComboBox* combo = Lists[static_cast<std::size_t>(AGridRow)];
    const QModelIndex index = combo->model()->index(AItem, 0);
    // Value and reason are copied out before Update clears the model, after which the index is no
    // longer valid.
    const int value = index.data(Qt::UserRole).toInt();
    const QString reason = index.data(ReasonRole).toString();
    if (AGridRow == ModelGridRow) {
        // One model at a time: picking model 3 gives the mask 8 and replaces the former choice.
        FRequirements.Models = value == FreeItem ? 0u : 1u << value;
        ReasonLabel->clear();
    } else if (!reason.isEmpty() && value != FRequirements.Rows[static_cast<std::size_t>(AGridRow)]) {
        // A missing value is explained, not required.
        ReasonLabel->setText(combo->model()->index(AItem, 0).data(Qt::DisplayRole).toString() +
                             QStringLiteral(": ") + reason);
    } else {
        // The empty item's -1 is stored as it is and frees the row. A missing value that is
        // already required also comes here: it stays required and the reason is cleared.
        FRequirements.Rows[static_cast<std::size_t>(AGridRow)] = static_cast<std::int8_t>(value);
        ReasonLabel->clear();
    }
    // Also needed after a refused pick: the combo box already shows the picked item, and refilling
    // puts it back to the value still required.
    Update();
}

// Gives a result only when every parameter row has a requirement of its own. The model may stay
// free, in which case Model is 0.
std::optional<TFoundConfiguration> TFindForm::Found() const {
    if (FAnswer.Configurations == 0)
        return std::nullopt;
    TFoundConfiguration found;
    for (int i = 0; i < rk38::FillRowCount; ++i) {
        const std::int8_t value = FRequirements.Rows[static_cast<std::size_t>(i)];
        if (value < 0)
            return std::nullopt;
        const rk38::TGridRow row = rk38::FillRow(i);
        // A fill row is only a running number; FillRow translates it to the grid and row under
        // which the selection is stored.
        found.Selections.Of(row.Grid)[static_cast<std::size_t>(row.Row)] = value;
    }
    found.Model = FRequirements.Models == 0 ? 0 : std::countr_zero(FRequirements.Models);
    return found;
}

void TFindForm::ApplyButtonClick() {
    // The dialog is accepted only with a result at hand, which AskFoundConfiguration relies on.
    if (Found())
        accept();
}

std::optional<TFoundConfiguration> AskFoundConfiguration(QWidget* AOwner) {
    TFindForm form(AOwner);
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    // Read while the form still exists; the requirements stay in its fields after exec returns. A
    // closed or rejected dialog has already returned nullopt, even if the requirements were
    // complete.
    return form.Found();
}
