#pragma once
// The «Подбор…» dialog: selection by requirements over a grid of all seventeen rows and the model, in
// any order. Each row's list holds every value of the row with the number of variants the other
// requirements leave it; a value they leave out is greyed, its reason in its tooltip and, when picked,
// under the grid (the requirement stays as it was); rows that the others determine are marked; the totals
// stay in view. The dialog only asks the core (Find); the caller puts the configuration into the window.

#include "cascade/Cascade.h"
#include "selection/Find.h"

#include <QDialog>
#include <QString>

#include <array>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

// What «Применить» gives: the configuration of every row's requirement, and the model required, 0 when
// the model is free (the caller asks when two fit).
struct TFoundConfiguration {
    rk38::TSelections Selections;
    int Model = 0;
};

class TFindForm : public QDialog {
    Q_OBJECT
public:
    explicit TFindForm(QWidget* AOwner);

    // The grid's row of each requirement: the seventeen rows in fill order, then the model.
    static constexpr int ModelGridRow = rk38::FillRowCount;

    const rk38::TRequirements& Requirements() const { return FRequirements; }
    const rk38::TFindAnswer& Answer() const { return FAnswer; }
    // The configuration once every row is required and a configuration meets the requirements.
    std::optional<TFoundConfiguration> Found() const;

    // "Применить": closes the dialog when Found() has a configuration.
    void ApplyButtonClick();

private:
    // The pick of list item AItem in the grid row AGridRow.
    void ItemPicked(int AGridRow, int AItem);
    // Asks the core again and fills every list, the marks and the totals.
    void Update();
    void FillRow(int AFillIndex);
    void FillModels();

    QTableWidget* Grid;
    std::array<QComboBox*, rk38::FillRowCount + 1> Lists{};
    QLabel* TotalsLabel;
    QLabel* ReasonLabel;
    QPushButton* ApplyButton;
    QPushButton* CloseButton;

    rk38::TRequirements FRequirements;
    rk38::TFindAnswer FAnswer;
    bool FFilling = false;
};

// Shows the dialog modally over AOwner; the configuration applied, or nullopt when the user closed it
// ("Закрыть", Esc or the close box).
std::optional<TFoundConfiguration> AskFoundConfiguration(QWidget* AOwner);
