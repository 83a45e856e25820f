#pragma once
// A two-column property grid: column 0 holds row captions, column 1 the values, each value picked from a
// drop-down list that the owner supplies every time it opens. The owner answers events, as a form's
// handlers answer its controls: the grid stores no texts of its own.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class TInspectorGrid : public QWidget {
    Q_OBJECT
public:
    enum TGridEditStyle { geSimple, gePickList };
    struct TGridCell {
        int Col = 0;
        int Row = 0;
        friend bool operator==(const TGridCell&, const TGridCell&) = default;
    };

    explicit TInspectorGrid(QWidget* AParent = nullptr);
    ~TInspectorGrid() override;

    int RowCount() const;
    void SetRowCount(int ACount);
    int ColumnWidth(int ACol) const;
    void SetColumnWidth(int ACol, int AWidth); // column 0; the value column takes the rest of the width
    int RowHeight() const;                     // 18 pixels

    bool AlwaysEdit() const;
    // Off closes the in-place editor; on reopens it on the focused value cell with the current value.
    void SetAlwaysEdit(bool AOn);

    void InvalidateCell(TGridCell ACell); // repaints one cell, asking its text afresh
    void InvalidateGrid();                // repaints every cell

    // The name a screen reader gives the grid (the table that takes the focus); its cells say their row's
    // caption and value (or «не выбрано»), the row's place ("1.2, 2 из 11") and whether it has a list.
    void SetAccessibleName(const QString& AName);

    TGridCell FocusedCell() const;
    void SetFocusedCell(TGridCell ACell);

    // Events, each naming its cell as (column, row).
    std::function<void(TInspectorGrid*, TGridCell, QString&)> OnGetCellText;
    std::function<void(TInspectorGrid*, TGridCell, QString&)> OnGetEditText;
    std::function<void(TInspectorGrid*, TGridCell, TGridEditStyle&)> OnGetEditStyle;
    std::function<void(TInspectorGrid*, TGridCell, bool&)> OnEditCanModify;
    // Asked afresh at every opening of a drop-down, handed an empty list.
    std::function<void(TInspectorGrid*, TGridCell, QStringList&)> OnGetEditList;
    // The index of the picked item among the items of that opening (-1 when the list was dismissed), and
    // the accept flag.
    std::function<void(TInspectorGrid*, TGridCell, int&, bool&)> OnEditCloseUp;

    // For tests and keyboard users alike: open the drop-down of the focused value cell, and close it
    // with the item at AIndex picked (-1 dismisses it).
    bool DropDownVisible() const;
    void OpenDropDown();
    QStringList DropDownItems() const;
    void CloseDropDown(int AIndex);

private:
    class TImpl;
    TImpl* FImpl;
};
