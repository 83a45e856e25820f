#include "platform/grid/InspectorGrid.h"

#include <QAbstractTableModel>
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QFrame>
#include <QHash>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int DefaultRowHeight = 18;
constexpr int DefaultCaptionWidth = 480;
constexpr int MaxVisibleItems = 16;
// The most item widths a grid keeps before it measures anew: far more than the values of its lists.
constexpr qsizetype MaxKeptItemWidths = 4096;

QColor ValueColor() {
    return QColor(0, 0, 128); // navy
}

// Horizontal room the style leaves on each side of an item's text.
int TextMargin(const QWidget* AWidget) {
    return AWidget->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, AWidget) + 1;
}

// What the helper widgets report to the grid that owns them.
// Tells a screen reader which item of AView has the keyboard: Qt says so when the current item changes
// while the view has the focus, not when the view takes the focus with an item already current (a grid
// entered with Tab, a drop-down opened on the value the row has). Said after the view's own focus
// event, so that the item is the last thing heard.
void AnnounceCurrentItem(QAbstractItemView* AView) {
    QTimer::singleShot(0, AView, [AView] {
        const QModelIndex current = AView->currentIndex();
        if (!QAccessible::isActive() || !AView->hasFocus() || !current.isValid())
            return;
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(AView);
        QAccessibleTableInterface* table = view != nullptr ? view->tableInterface() : nullptr;
        QAccessibleInterface* item =
            table != nullptr ? table->cellAt(current.row(), current.column()) : nullptr;
        if (item == nullptr)
            return;
        QAccessibleEvent focus(item, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    });
}

class TGridHost {
public:
    virtual QString CellText(int ACol, int ARow) = 0;
    virtual bool HasList(int ARow) = 0; // the value cell of ARow is a drop-down list
    virtual int Rows() const = 0;
    virtual void ViewCurrentChanged(const QModelIndex& ACurrent) = 0;
    virtual void ViewClicked(const QModelIndex& AIndex) = 0;
    virtual bool ViewKey(QKeyEvent* AEvent) = 0; // true when the grid consumed the key
    virtual void ViewGeometryChanged() = 0;
    virtual void ViewHidden() = 0;
    virtual void ViewFocusChanged() = 0;
    virtual void EditorClicked() = 0;
    virtual void ListClosed(int AIndex) = 0; // -1 dismisses
    virtual void ListHidden() = 0;
    virtual void ListTab(bool ANext) = 0;

protected:
    ~TGridHost() = default;
};

// Two columns of texts that the owner supplies on every request; nothing is cached.
class TGridModel final : public QAbstractTableModel {
public:
    explicit TGridModel(TGridHost& AHost) : FHost(AHost) {}

    int rowCount(const QModelIndex& AParent = {}) const override {
        return AParent.isValid() ? 0 : FHost.Rows();
    }
    int columnCount(const QModelIndex& AParent = {}) const override { return AParent.isValid() ? 0 : 2; }
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override {
        return AIndex.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    }
    QVariant data(const QModelIndex& AIndex, int ARole) const override {
        if (!AIndex.isValid())
            return {};
        switch (ARole) {
        case Qt::DisplayRole:
            return FHost.CellText(AIndex.column(), AIndex.row());
        case Qt::AccessibleTextRole: {
            // What a screen reader says of a cell: the row's caption and its value, or «не выбрано».
            const QString caption = FHost.CellText(0, AIndex.row());
            if (AIndex.column() == 0)
                return caption;
            const QString value = FHost.CellText(1, AIndex.row());
            return caption + QStringLiteral(": ") + (value.isEmpty() ? QStringLiteral("не выбрано") : value);
        }
        case Qt::AccessibleDescriptionRole: {
            // Where the row stands, by the number its caption begins with, and whether it has a list.
            const QString number = FHost.CellText(0, AIndex.row()).section(QLatin1Char(' '), 0, 0);
            QString place =
                QStringLiteral("%1, %2 из %3").arg(number).arg(AIndex.row() + 1).arg(FHost.Rows());
            if (AIndex.column() == 1)
                place += FHost.HasList(AIndex.row()) ? QStringLiteral(", есть список")
                                                     : QStringLiteral(", без списка");
            return place;
        }
        default:
            return {};
        }
    }

    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    void CellsChanged(int AFirstRow, int ALastRow, int AFirstCol, int ALastCol) {
        if (AFirstRow > ALastRow)
            return;
        emit dataChanged(index(AFirstRow, AFirstCol), index(ALastRow, ALastCol), {Qt::DisplayRole});
    }

private:
    TGridHost& FHost;
};

// Whether AView shows where the keyboard is: it has the focus, or its drop-down list has it.
bool FocusMarked(const QWidget* AView) {
    return AView->property("rk38FocusMarked").toBool();
}

// Whether the item AOption shows is a single line of text, left to right, in a cell that neither has the
// focus nor is selected or edited, with no icon, check box or wrapping.
bool IsPlainLine(const QStyleOptionViewItem& AOption) {
    constexpr QStyle::State special = QStyle::State_HasFocus | QStyle::State_Selected | QStyle::State_Editing;
    const QStyleOptionViewItem::ViewItemFeatures extras = QStyleOptionViewItem::HasCheckIndicator |
                                                          QStyleOptionViewItem::HasDecoration |
                                                          QStyleOptionViewItem::WrapText;
    if ((AOption.state & special) || (AOption.features & extras) || AOption.direction != Qt::LeftToRight ||
        !AOption.showDecorationSelected)
        return false;
    return std::none_of(AOption.text.cbegin(), AOption.text.cend(), [](QChar AChar) {
        return AChar == QLatin1Char('\n') || AChar == QChar::LineSeparator ||
               AChar == QChar::ParagraphSeparator;
    });
}

// Lays ALayout out as one line ARoom wide at the origin; the line's height.
qreal LayOutLine(QTextLayout& ALayout, int ARoom) {
    ALayout.beginLayout();
    QTextLine line = ALayout.createLine();
    line.setLineWidth(ARoom);
    line.setPosition(QPointF(0, 0));
    ALayout.endLayout();
    return line.height();
}

// Paints captions in the button-text colour and values in navy, and shows the whole text of a clipped
// cell as a tip.
class TGridDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent* AEvent, QAbstractItemView* AView, const QStyleOptionViewItem& AOption,
                   const QModelIndex& AIndex) override {
        if (AEvent == nullptr || AView == nullptr || AEvent->type() != QEvent::ToolTip)
            return QStyledItemDelegate::helpEvent(AEvent, AView, AOption, AIndex);
        QStyleOptionViewItem opt(AOption);
        initStyleOption(&opt, AIndex);
        const int room = opt.rect.width() - 2 * TextMargin(AView);
        if (opt.text.isEmpty() || opt.fontMetrics.horizontalAdvance(opt.text) <= room)
            return false; // the grid's own hint, if any, shows instead
        QToolTip::showText(AEvent->globalPos(), opt.text, AView->viewport(), opt.rect);
        return true;
    }

    // A cell of one line of text is painted as the style paints an item view's item (its panel, the text
    // in the text colour, elided at the right when it does not fit), but laid out once: the style lays
    // every text out three times, to find its place, to elide it and to draw it. Anything else (the
    // focused cell's frame, a selection, several lines, right to left) is left to the style.
    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
               const QModelIndex& AIndex) const override {
        QStyleOptionViewItem opt(AOption);
        initStyleOption(&opt, AIndex);
        const QWidget* widget = opt.widget;
        QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        if (!IsPlainLine(opt)) {
            style->drawControl(QStyle::CE_ItemViewItem, &opt, APainter, widget);
            return;
        }
        APainter->save();
        APainter->setClipRect(opt.rect);
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, APainter, widget);
        if (!opt.text.isEmpty()) {
            QPalette::ColorGroup group =
                (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
            if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
                group = QPalette::Inactive;
            APainter->setPen(opt.palette.color(group, QPalette::Text));
            const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
            const QRect room = opt.rect.adjusted(margin, 0, -margin, 0);
            QTextOption option;
            option.setWrapMode(QTextOption::ManualWrap);
            option.setTextDirection(opt.direction);
            option.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
            QTextLayout layout(opt.text, opt.font);
            layout.setTextOption(option);
            qreal height = LayOutLine(layout, room.width());
            if (layout.lineAt(0).naturalTextWidth() > room.width()) {
                layout.setText(QFontMetrics(opt.font).elidedText(opt.text, opt.textElideMode, room.width()));
                height = LayOutLine(layout, room.width());
            }
            const QRect placed = QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment,
                                                     QSizeF(room.width(), height).toSize(), room);
            layout.draw(APainter, QPointF(room.x(), placed.top()));
        }
        APainter->restore();
    }

protected:
    void initStyleOption(QStyleOptionViewItem* AOption, const QModelIndex& AIndex) const override {
        QStyledItemDelegate::initStyleOption(AOption, AIndex);
        const QColor text =
            AIndex.column() == 0 ? AOption->palette.color(QPalette::ButtonText) : ValueColor();
        AOption->palette.setColor(QPalette::Text, text);
        AOption->backgroundBrush = AOption->palette.brush(QPalette::Base);
        // The grid with the keyboard focus marks its current row: the caption as selected, the value
        // cell (under the editor, when that is open) with a focus frame.
        const auto* view = qobject_cast<const QAbstractItemView*>(AOption->widget);
        const bool marked =
            view != nullptr && FocusMarked(view) && view->currentIndex().row() == AIndex.row();
        if (marked && AIndex.column() == 0) {
            AOption->backgroundBrush = AOption->palette.brush(QPalette::Active, QPalette::Highlight);
            AOption->palette.setColor(QPalette::Text,
                                      AOption->palette.color(QPalette::Active, QPalette::HighlightedText));
        }
        if (marked && AIndex.column() == 1)
            AOption->state |= QStyle::State_HasFocus;
        else
            AOption->state &= ~QStyle::State_HasFocus;
    }
};

// The table: rows move with the arrow keys, the value column stays current, typing never searches.
class TGridView final : public QTableView {
public:
    // The table keeps its grid's room in every cell but draws no lines: the view draws them itself.
    TGridView(TGridHost& AHost, QWidget* AParent) : QTableView(AParent), FHost(AHost) {
        setGridStyle(Qt::NoPen);
    }

    bool MoveFocus(bool ANext) { return focusNextPrevChild(ANext); }

protected:
    // The grid lines where the table draws them, a pixel wide, as rectangles: the table strokes them as
    // lines, pixel by pixel, which costs as much as painting all cells' backgrounds.
    void paintEvent(QPaintEvent* AEvent) override {
        QTableView::paintEvent(AEvent);
        const QHeaderView* rows = verticalHeader();
        const QHeaderView* cols = horizontalHeader();
        if (rows->count() == 0 || cols->count() == 0 || isRightToLeft())
            return;
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const QColor color = QColor::fromRgba(
            static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
        QPainter painter(viewport());
        const int lastY = rows->length() - rows->offset() - 1;
        const int lastX = cols->length() - cols->offset() - 1;
        for (QRect area : AEvent->region()) {
            area.setBottom(std::min(area.bottom(), lastY));
            area.setRight(std::min(area.right(), lastX));
            if (!area.isValid())
                continue;
            const int left = std::max(0, cols->visualIndexAt(area.left()));
            int right = cols->visualIndexAt(area.right());
            right = right < 0 ? cols->count() - 1 : right;
            int bottom = rows->visualIndexAt(area.bottom());
            bottom = bottom < 0 ? rows->count() - 1 : bottom;
            const int top = rows->visualIndexAt(area.top());
            if (top < 0 || top > bottom)
                continue;
            for (int visual = top; visual <= bottom; ++visual) {
                const int row = rows->logicalIndex(visual);
                if (rows->isSectionHidden(row))
                    continue;
                const int y = rowViewportPosition(row) + rowHeight(row) - 1;
                painter.fillRect(QRect(QPoint(area.left(), y), QPoint(area.right(), y)), color);
            }
            for (int visual = left; visual <= right; ++visual) {
                const int col = cols->logicalIndex(visual);
                if (cols->isSectionHidden(col))
                    continue;
                const int x = columnViewportPosition(col) + columnWidth(col) - 1;
                painter.fillRect(QRect(QPoint(x, area.top()), QPoint(x, area.bottom())), color);
            }
        }
    }
    // The sunken panel around the table as the style draws it, its four shades in rectangles a pixel
    // wide: the style strokes them as lines.
    bool event(QEvent* AEvent) override {
        if (AEvent->type() != QEvent::Paint || frameShape() != QFrame::WinPanel ||
            frameShadow() != QFrame::Sunken)
            return QTableView::event(AEvent);
        const QRect r = frameRect();
        if (r.width() < 2 || r.height() < 2)
            return true;
        QPainter painter(this);
        const QPalette& pal = palette();
        const auto across = [&](int AY, int ALeft, int ARight, const QColor& AColor) {
            painter.fillRect(QRect(QPoint(ALeft, AY), QPoint(ARight, AY)), AColor);
        };
        const auto down = [&](int AX, int ATop, int ABottom, const QColor& AColor) {
            painter.fillRect(QRect(QPoint(AX, ATop), QPoint(AX, ABottom)), AColor);
        };
        const int x = r.x(), y = r.y(), w = r.width(), h = r.height();
        down(x, y, y + h - 2, pal.dark().color());
        across(y, x, x + w - 2, pal.dark().color());
        across(y + h - 1, x, x + w - 1, pal.light().color());
        down(x + w - 1, y, y + h - 1, pal.light().color());
        if (w > 4 && h > 4) {
            down(x + 1, y + 1, y + h - 3, pal.shadow().color());
            across(y + 1, x + 1, x + w - 3, pal.shadow().color());
            across(y + h - 2, x + 1, x + w - 2, pal.midlight().color());
            down(x + w - 2, y + 1, y + h - 2, pal.midlight().color());
        }
        return true;
    }
    void currentChanged(const QModelIndex& ACurrent, const QModelIndex& APrevious) override {
        QTableView::currentChanged(ACurrent, APrevious);
        viewport()->update(); // the caption of the current row is marked too
        FHost.ViewCurrentChanged(ACurrent);
    }
    void focusInEvent(QFocusEvent* AEvent) override {
        QTableView::focusInEvent(AEvent);
        FHost.ViewFocusChanged();
        AnnounceCurrentItem(this);
    }
    void focusOutEvent(QFocusEvent* AEvent) override {
        QTableView::focusOutEvent(AEvent);
        FHost.ViewFocusChanged();
    }
    QModelIndex moveCursor(CursorAction AAction, Qt::KeyboardModifiers AModifiers) override {
        switch (AAction) {
        case MoveLeft:
        case MoveRight:
        case MoveNext:
        case MovePrevious:
            return currentIndex();
        default:
            break;
        }
        const QModelIndex to = QTableView::moveCursor(AAction, AModifiers);
        return to.isValid() ? model()->index(to.row(), 1) : to;
    }
    void keyPressEvent(QKeyEvent* AEvent) override {
        if (!FHost.ViewKey(AEvent))
            QTableView::keyPressEvent(AEvent);
    }
    void keyboardSearch(const QString&) override {}
    void mousePressEvent(QMouseEvent* AEvent) override {
        AEvent->accept();
        if (AEvent->button() != Qt::LeftButton)
            return;
        setFocus(Qt::MouseFocusReason);
        FHost.ViewClicked(indexAt(AEvent->position().toPoint()));
    }
    // No drag selection: a row is focused by the press alone.
    void mouseMoveEvent(QMouseEvent* AEvent) override { AEvent->accept(); }
    void mouseReleaseEvent(QMouseEvent* AEvent) override { AEvent->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* AEvent) override { AEvent->accept(); }
    bool viewportEvent(QEvent* AEvent) override {
        const bool result = QTableView::viewportEvent(AEvent);
        if (AEvent->type() == QEvent::Resize)
            FHost.ViewGeometryChanged();
        return result;
    }
    void scrollContentsBy(int ADx, int ADy) override {
        QTableView::scrollContentsBy(ADx, ADy);
        FHost.ViewGeometryChanged();
    }
    void hideEvent(QHideEvent* AEvent) override {
        QTableView::hideEvent(AEvent);
        FHost.ViewHidden();
    }

private:
    TGridHost& FHost;
};

// The in-place editor over the focused value cell: its edit text and, for a pick list, a drop-down
// button. It never takes the keyboard focus; the table keeps it and forwards what concerns the editor.
class TPickEditor final : public QLineEdit {
public:
    TPickEditor(TGridHost& AHost, QWidget* AParent) : QLineEdit(AParent), FHost(AHost) {
        setObjectName(QStringLiteral("InspectorGridEditor"));
        setReadOnly(true);
        setFrame(false);
        setFocusPolicy(Qt::NoFocus);
        setContextMenuPolicy(Qt::NoContextMenu);
        setAcceptDrops(false);
        setCursor(Qt::ArrowCursor);
        // It fills its own background: the cell under it is not painted with it.
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Text, ValueColor());
        setPalette(pal);
        UpdateMargins();
    }

    bool DropButton() const { return FDropButton; }
    void SetDropButton(bool AOn) {
        if (FDropButton == AOn)
            return;
        FDropButton = AOn;
        UpdateMargins();
        update();
    }
    void SetDropped(bool AOn) {
        if (FDropped == AOn)
            return;
        FDropped = AOn;
        if (FDropButton)
            update(ButtonRect()); // only the button shows it
    }
    void SetFocusMarked(bool AOn) {
        if (FFocusMarked == AOn)
            return;
        FFocusMarked = AOn;
        update();
    }
    QRect ButtonRect() const { return QRect(width() - height(), 0, height(), height()); }

protected:
    void resizeEvent(QResizeEvent* AEvent) override {
        QLineEdit::resizeEvent(AEvent);
        UpdateMargins();
    }
    void paintEvent(QPaintEvent* AEvent) override {
        QLineEdit::paintEvent(AEvent);
        QPainter painter(this);
        if (FFocusMarked) {
            // A dotted frame around the value, whatever the style makes of focus frames.
            painter.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
            painter.drawRect(rect().adjusted(1, 1, -(FDropButton ? height() : 0) - 2, -2));
        }
        if (!FDropButton)
            return;
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = ButtonRect();
        button.state = QStyle::State_Enabled | (FDropped ? QStyle::State_Sunken : QStyle::State_Raised);
        style()->drawControl(QStyle::CE_PushButtonBevel, &button, &painter, this);
        QStyleOption arrow;
        arrow.initFrom(this);
        const int inset = std::max(2, height() / 4);
        arrow.rect = ButtonRect().adjusted(inset, inset, -inset, -inset);
        style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, this);
    }
    void mousePressEvent(QMouseEvent* AEvent) override {
        AEvent->accept();
        if (AEvent->button() == Qt::LeftButton)
            FHost.EditorClicked();
    }
    void mouseMoveEvent(QMouseEvent* AEvent) override { AEvent->accept(); }
    void mouseReleaseEvent(QMouseEvent* AEvent) override { AEvent->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* AEvent) override { AEvent->accept(); }
    bool event(QEvent* AEvent) override {
        if (AEvent->type() != QEvent::ToolTip)
            return QLineEdit::event(AEvent);
        const auto* help = static_cast<QHelpEvent*>(AEvent);
        const int room = width() - (FDropButton ? height() : 0) - 2 * TextMargin(this);
        if (text().isEmpty() || fontMetrics().horizontalAdvance(text()) <= room)
            return QLineEdit::event(AEvent); // passed on to the grid's own hint
        QToolTip::showText(help->globalPos(), text(), this);
        return true;
    }

private:
    void UpdateMargins() {
        // QLineEdit keeps 2 pixels of its own; line the text up with the cells' texts.
        setTextMargins(std::max(0, TextMargin(this) - 2), 0, FDropButton ? height() : 0, 0);
    }

    TGridHost& FHost;
    bool FDropButton = false;
    bool FDropped = false;
    bool FFocusMarked = false;
};

// The drop-down: a popup frame holding the list of the current opening.
class TPickList final : public QFrame {
public:
    TPickList(TGridHost& AHost, QWidget* AParent) : QFrame(AParent, Qt::Popup), FHost(AHost) {
        setObjectName(QStringLiteral("InspectorGridDropDown"));
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
    }

    // The list, made at the first opening: a window's grids are built long before any list opens.
    QListWidget* List() {
        if (FList != nullptr)
            return FList;
        FList = new QListWidget(this);
        FList->setFrameShape(QFrame::NoFrame);
        FList->setUniformItemSizes(true);
        FList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        FList->setSelectionMode(QAbstractItemView::SingleSelection);
        FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
        FList->setMouseTracking(true);
        FList->setMinimumSize(1, 1); // the popup's size is the grid's choice, not the list's hint
        FList->installEventFilter(this);
        FList->viewport()->installEventFilter(this);
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(FList);
        setFocusProxy(FList);
        return FList;
    }
    // A press inside this area (global coordinates, the editor) closes the list without reaching the
    // widget below, so that it does not open the list again at once.
    void SetNoReplayArea(const QRect& AGlobal) { FNoReplayArea = AGlobal; }

protected:
    void mousePressEvent(QMouseEvent* AEvent) override {
        setAttribute(Qt::WA_NoMouseReplay, FNoReplayArea.contains(AEvent->globalPosition().toPoint()));
        QFrame::mousePressEvent(AEvent); // a press outside closes the popup
    }
    void hideEvent(QHideEvent* AEvent) override {
        QFrame::hideEvent(AEvent);
        FHost.ListHidden();
    }
    bool eventFilter(QObject* AObject, QEvent* AEvent) override {
        if (AObject == FList && AEvent->type() == QEvent::KeyPress)
            return ListKey(static_cast<QKeyEvent*>(AEvent));
        if (AObject == FList && AEvent->type() == QEvent::FocusIn)
            AnnounceCurrentItem(FList);
        if (FList != nullptr && AObject == FList->viewport()) {
            if (AEvent->type() == QEvent::MouseMove) {
                const auto* mouse = static_cast<QMouseEvent*>(AEvent);
                const QModelIndex at = FList->indexAt(mouse->position().toPoint());
                if (at.isValid() && at != FList->currentIndex())
                    FList->setCurrentIndex(at);
            } else if (AEvent->type() == QEvent::MouseButtonRelease) {
                const auto* mouse = static_cast<QMouseEvent*>(AEvent);
                const QModelIndex at = FList->indexAt(mouse->position().toPoint());
                if (mouse->button() == Qt::LeftButton && at.isValid()) {
                    FHost.ListClosed(at.row());
                    return true;
                }
            }
        }
        return QFrame::eventFilter(AObject, AEvent);
    }

private:
    bool ListKey(QKeyEvent* AEvent) {
        const Qt::KeyboardModifiers mods = AEvent->modifiers() & ~Qt::KeypadModifier;
        switch (AEvent->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            FHost.ListClosed(FList->currentIndex().isValid() ? FList->currentRow() : -1);
            return true;
        case Qt::Key_Escape:
        case Qt::Key_F4:
            FHost.ListClosed(-1);
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (mods & Qt::AltModifier) {
                FHost.ListClosed(-1);
                return true;
            }
            return false;
        case Qt::Key_Tab:
            FHost.ListTab(!(mods & Qt::ShiftModifier));
            return true;
        case Qt::Key_Backtab:
            FHost.ListTab(false);
            return true;
        default:
            return false;
        }
    }

    TGridHost& FHost;
    QListWidget* FList = nullptr;
    QRect FNoReplayArea;
};

} // namespace

class TInspectorGrid::TImpl final : public TGridHost {
public:
    explicit TImpl(TInspectorGrid* AGrid);
    void Shutdown();

    void SetRowCount(int ACount);
    int ColumnWidth(int ACol) const;
    void SetCaptionWidth(int AWidth);
    void SetAlwaysEdit(bool AOn);
    void InvalidateCell(TGridCell ACell);
    void InvalidateGrid();
    void SetFocusedCell(TGridCell ACell);
    void OpenDropDown();
    void CloseDropDown(int AIndex);

    QString CellText(int ACol, int ARow) override;
    bool HasList(int ARow) override { return EditStyle(TGridCell{1, ARow}) == gePickList; }
    int Rows() const override { return FRowCount; }
    void ViewCurrentChanged(const QModelIndex& ACurrent) override;
    void ViewClicked(const QModelIndex& AIndex) override;
    bool ViewKey(QKeyEvent* AEvent) override;
    void ViewGeometryChanged() override;
    void ViewHidden() override;
    void ViewFocusChanged() override;
    void EditorClicked() override;
    void ListClosed(int AIndex) override { CloseDropDown(AIndex); }
    void ListHidden() override;
    void ListTab(bool ANext) override;

    TInspectorGrid* FGrid;
    TGridModel* FModel = nullptr;
    TGridView* FView = nullptr;
    TPickEditor* FEditor = nullptr;
    TPickList* FPopup = nullptr;

    int FRowCount = 0;
    int FCaptionWidth = DefaultCaptionWidth;
    bool FAlwaysEdit = true;
    bool FEditRequested = false; // the editor opened on demand while AlwaysEdit is off
    bool FEditorOpen = false;
    TGridCell FFocused{1, 0};

    bool FDropped = false;
    TGridCell FDropCell;
    QStringList FDropItems;
    // The widths of the items listed so far in the list's font: a list opens again and again with the
    // same values, and measuring a text shapes it.
    QHash<QString, int> FItemWidths;
    QFont FItemWidthsFont;

    bool FSilentHide = false;  // the grid itself hides the popup: not a dismissal by the user
    bool FSyncingView = false; // the grid itself moves the table's current cell
    bool FShutdown = false;

private:
    bool IsValueCell(TGridCell ACell) const {
        return ACell.Col == 1 && ACell.Row >= 0 && ACell.Row < FRowCount;
    }
    TGridEditStyle EditStyle(TGridCell ACell);
    QString EditText(TGridCell ACell);
    void FocusCell(TGridCell ACell);
    void SyncViewCurrent();
    void SyncEditor();
    void PlaceEditor();
    void FitColumns();
    void ShowPopup();
    int ItemWidth(const QFontMetrics& AMetrics, const QString& AText);
    void TypeKey(QKeyEvent* AEvent);
    void FocusMoved(QWidget* ANow);
};

TInspectorGrid::TImpl::TImpl(TInspectorGrid* AGrid) : FGrid(AGrid) {
    FModel = new TGridModel(*this);
    FView = new TGridView(*this, FGrid);
    // The headers are hidden before the model comes: a shown header measures every section's title.
    FView->verticalHeader()->hide();
    FView->horizontalHeader()->hide();
    FView->setModel(FModel);
    FView->setItemDelegate(new TGridDelegate(FView));
    FView->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    FView->setSelectionMode(QAbstractItemView::NoSelection);
    FView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FView->setTabKeyNavigation(false);
    FView->setWordWrap(false);
    FView->setCornerButtonEnabled(false);
    FView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FView->setFocusPolicy(Qt::StrongFocus);

    QHeaderView* rows = FView->verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(1);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(DefaultRowHeight);
    QHeaderView* cols = FView->horizontalHeader();
    cols->hide();
    cols->setMinimumSectionSize(0);
    cols->setStretchLastSection(false);
    cols->setSectionResizeMode(QHeaderView::Fixed);

    auto* box = new QVBoxLayout(FGrid);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(FView);
    FGrid->setFocusPolicy(Qt::StrongFocus);
    FGrid->setFocusProxy(FView);

    FEditor = new TPickEditor(*this, FView->viewport());
    FEditor->hide();
    FPopup = new TPickList(*this, FGrid);

    QObject::connect(qApp, &QApplication::focusChanged, FView,
                     [this](QWidget*, QWidget* ANow) { FocusMoved(ANow); });
    FitColumns();
}

void TInspectorGrid::TImpl::Shutdown() {
    FShutdown = true;
    FDropped = false;
    FSilentHide = true;
    FPopup->hide();
    delete FPopup;
    delete FView; // the editor lives on its viewport
    delete FModel;
}

QString TInspectorGrid::TImpl::CellText(int ACol, int ARow) {
    QString text;
    if (FGrid->OnGetCellText)
        FGrid->OnGetCellText(FGrid, TGridCell{ACol, ARow}, text);
    return text;
}

TInspectorGrid::TGridEditStyle TInspectorGrid::TImpl::EditStyle(TGridCell ACell) {
    TGridEditStyle style = geSimple;
    if (FGrid->OnGetEditStyle)
        FGrid->OnGetEditStyle(FGrid, ACell, style);
    return style;
}

QString TInspectorGrid::TImpl::EditText(TGridCell ACell) {
    if (!FGrid->OnGetEditText)
        return CellText(ACell.Col, ACell.Row);
    QString text;
    FGrid->OnGetEditText(FGrid, ACell, text);
    return text;
}

void TInspectorGrid::TImpl::SetRowCount(int ACount) {
    ACount = std::max(0, ACount);
    CloseDropDown(-1);
    FModel->BeginReset();
    FRowCount = ACount;
    FModel->EndReset();
    if (FFocused.Row >= FRowCount)
        FFocused.Row = std::max(0, FRowCount - 1);
    SyncViewCurrent();
    SyncEditor();
}

int TInspectorGrid::TImpl::ColumnWidth(int ACol) const {
    if (ACol == 0)
        return FCaptionWidth;
    return ACol == 1 ? FView->columnWidth(1) : 0;
}

void TInspectorGrid::TImpl::SetCaptionWidth(int AWidth) {
    FCaptionWidth = std::max(0, AWidth);
    FitColumns();
}

void TInspectorGrid::TImpl::FitColumns() {
    FView->setColumnWidth(0, FCaptionWidth);
    FView->setColumnWidth(1, std::max(0, FView->viewport()->width() - FCaptionWidth));
    PlaceEditor();
}

void TInspectorGrid::TImpl::SetAlwaysEdit(bool AOn) {
    FAlwaysEdit = AOn;
    if (!AOn)
        FEditRequested = false;
    SyncEditor();
}

void TInspectorGrid::TImpl::InvalidateCell(TGridCell ACell) {
    if (ACell.Row < 0 || ACell.Row >= FRowCount || ACell.Col < 0 || ACell.Col > 1)
        return;
    FModel->CellsChanged(ACell.Row, ACell.Row, ACell.Col, ACell.Col);
}

void TInspectorGrid::TImpl::InvalidateGrid() {
    FModel->CellsChanged(0, FRowCount - 1, 0, 1);
    FView->viewport()->update();
}

void TInspectorGrid::TImpl::SetFocusedCell(TGridCell ACell) {
    if (ACell.Col < 0 || ACell.Col > 1 || ACell.Row < 0 || ACell.Row >= FRowCount)
        return;
    FocusCell(ACell);
}

void TInspectorGrid::TImpl::FocusCell(TGridCell ACell) {
    CloseDropDown(-1);
    if (FShutdown)
        return;
    if (!(ACell == FFocused))
        FEditRequested = false;
    FFocused = ACell;
    SyncViewCurrent();
    SyncEditor();
}

void TInspectorGrid::TImpl::SyncViewCurrent() {
    const QModelIndex want =
        FFocused.Row < FRowCount ? FModel->index(FFocused.Row, FFocused.Col) : QModelIndex();
    if (FView->currentIndex() != want) {
        FSyncingView = true;
        FView->selectionModel()->setCurrentIndex(want, QItemSelectionModel::NoUpdate);
        FSyncingView = false;
    }
    if (want.isValid())
        FView->scrollTo(want);
}

void TInspectorGrid::TImpl::SyncEditor() {
    if (FShutdown)
        return;
    if (!((FAlwaysEdit || FEditRequested) && IsValueCell(FFocused))) {
        CloseDropDown(-1);
        FEditorOpen = false;
        FEditor->hide();
        return;
    }
    const TGridCell cell = FFocused;
    const bool pickList = EditStyle(cell) == gePickList;
    const QString text = EditText(cell);
    if (!(cell == FFocused)) // a handler moved the focus meanwhile and has synced the editor itself
        return;
    FEditor->SetDropButton(pickList);
    // The line edit repaints on every setText, also of its own text: an editor that shows the cell's
    // text already stays as it is.
    if (FEditor->text() != text)
        FEditor->setText(text);
    if (FEditor->cursorPosition() != 0)
        FEditor->setCursorPosition(0);
    FEditorOpen = true;
    PlaceEditor();
    FEditor->show();
}

void TInspectorGrid::TImpl::PlaceEditor() {
    if (FShutdown || !IsValueCell(FFocused))
        return;
    FEditor->setGeometry(FView->visualRect(FModel->index(FFocused.Row, 1)));
}

void TInspectorGrid::TImpl::OpenDropDown() {
    if (FShutdown || FDropped || !IsValueCell(FFocused))
        return;
    if (!FEditorOpen) {
        FEditRequested = true;
        SyncEditor();
        if (!FEditorOpen || FDropped)
            return;
    }
    const TGridCell cell = FFocused;
    if (EditStyle(cell) != gePickList)
        return;
    QStringList items;
    if (FGrid->OnGetEditList)
        FGrid->OnGetEditList(FGrid, cell, items);
    if (FShutdown || FDropped || !(cell == FFocused) || !FEditorOpen)
        return;
    FDropped = true;
    FDropCell = cell;
    FDropItems = items;
    QListWidget* list = FPopup->List();
    list->clear();
    list->addItems(FDropItems);
    // A screen reader names the list by its row, then says the item under the keyboard.
    list->setAccessibleName(CellText(0, cell.Row));
    // The current value, when offered, is highlighted as the list opens; otherwise nothing is, until
    // the user moves (an explicit invalid index keeps the list from highlighting its first item).
    const auto current = FDropItems.indexOf(FEditor->text());
    list->setCurrentIndex(current >= 0 ? list->model()->index(static_cast<int>(current), 0) : QModelIndex());
    FEditor->SetDropped(true);
    if (FGrid->isVisible())
        ShowPopup();
}

void TInspectorGrid::TImpl::ShowPopup() {
    QListWidget* list = FPopup->List();
    // A popup is a window of its own and inherits no font: it takes the grid's.
    FPopup->setFont(FGrid->font());
    list->setFont(FGrid->font());
    const int shown = std::clamp(static_cast<int>(FDropItems.size()), 1, MaxVisibleItems);
    const int rowHeight = FDropItems.isEmpty() ? DefaultRowHeight : std::max(1, list->sizeHintForRow(0));
    const QRect editor(FEditor->mapToGlobal(QPoint(0, 0)), FEditor->size());
    // Wide enough for the widest value, beyond the cell where needed, but never beyond the screen.
    const QFontMetrics metrics(list->font());
    if (!(list->font() == FItemWidthsFont) || FItemWidths.size() > MaxKeptItemWidths) {
        FItemWidths.clear();
        FItemWidthsFont = list->font();
    }
    int widest = 0;
    for (const QString& item : std::as_const(FDropItems))
        widest = std::max(widest, ItemWidth(metrics, item));
    const int chrome = 2 * FPopup->frameWidth() + 2 * TextMargin(list) + 4 +
                       (FDropItems.size() > MaxVisibleItems
                            ? list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list)
                            : 0);
    QRect area(editor.bottomLeft() + QPoint(0, 1), QSize(std::max(editor.width(), widest + chrome),
                                                         shown * rowHeight + 2 * FPopup->frameWidth()));
    if (const QScreen* screen = FGrid->screen()) {
        const QRect room = screen->availableGeometry();
        if (area.bottom() > room.bottom() && editor.top() - area.height() >= room.top())
            area.moveBottom(editor.top() - 1);
        area.setWidth(std::min(area.width(), room.width()));
        if (area.right() > room.right())
            area.moveRight(room.right());
        if (area.left() < room.left())
            area.moveLeft(room.left());
    }
    // What still does not fit shows whole as the item's tip.
    const int room = area.width() - chrome;
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        item->setToolTip(ItemWidth(metrics, item->text()) > room ? item->text() : QString());
    }
    FPopup->SetNoReplayArea(editor);
    FPopup->setGeometry(area);
    FPopup->show();
    list->setFocus(Qt::PopupFocusReason);
    if (list->currentItem() != nullptr)
        list->scrollToItem(list->currentItem());
}

int TInspectorGrid::TImpl::ItemWidth(const QFontMetrics& AMetrics, const QString& AText) {
    const auto kept = FItemWidths.constFind(AText);
    if (kept != FItemWidths.constEnd())
        return *kept;
    const int width = AMetrics.horizontalAdvance(AText);
    FItemWidths.insert(AText, width);
    return width;
}

void TInspectorGrid::TImpl::CloseDropDown(int AIndex) {
    if (!FDropped)
        return;
    const int index = AIndex >= 0 && AIndex < FDropItems.size() ? AIndex : -1;
    const TGridCell cell = FDropCell;
    FDropped = false;
    ViewFocusChanged();
    FDropItems.clear();
    FEditor->SetDropped(false);
    if (FPopup->isVisible()) {
        FSilentHide = true;
        FPopup->hide();
        FSilentHide = false;
    }
    FPopup->List()->clear();
    if (FShutdown)
        return;
    int reported = index;
    bool accept = index >= 0;
    const QPointer<TInspectorGrid> alive(FGrid);
    const QString before = CellText(cell.Col, cell.Row);
    if (FGrid->OnEditCloseUp)
        FGrid->OnEditCloseUp(FGrid, cell, reported, accept);
    if (alive.isNull() || FShutdown)
        return;
    // The cell repaints when the pick changed its text (the owner invalidates what else it changed).
    if (CellText(cell.Col, cell.Row) != before)
        InvalidateCell(cell);
    if (!FDropped) // the handler may have opened a list anew
        SyncEditor();
}

void TInspectorGrid::TImpl::ViewCurrentChanged(const QModelIndex& ACurrent) {
    if (FSyncingView || FShutdown || !ACurrent.isValid())
        return;
    FocusCell(TGridCell{ACurrent.column(), ACurrent.row()});
}

void TInspectorGrid::TImpl::ViewClicked(const QModelIndex& AIndex) {
    if (FShutdown || !AIndex.isValid())
        return;
    const TGridCell cell{1, AIndex.row()};
    if (cell == FFocused && !FEditorOpen) {
        FEditRequested = true;
        SyncEditor();
        return;
    }
    FocusCell(cell);
}

bool TInspectorGrid::TImpl::ViewKey(QKeyEvent* AEvent) {
    if (FShutdown)
        return false;
    const Qt::KeyboardModifiers mods = AEvent->modifiers() & ~Qt::KeypadModifier;
    const int key = AEvent->key();
    if ((key == Qt::Key_F4 && mods == Qt::NoModifier) ||
        ((key == Qt::Key_Down || key == Qt::Key_Up) && mods == Qt::AltModifier)) {
        OpenDropDown();
        return true;
    }
    const bool printable = !AEvent->text().isEmpty() && AEvent->text().at(0).isPrint() &&
                           !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (printable || key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        TypeKey(AEvent);
        return true;
    }
    return false;
}

void TInspectorGrid::TImpl::TypeKey(QKeyEvent* AEvent) {
    AEvent->accept();
    if (!IsValueCell(FFocused))
        return;
    const TGridCell cell = FFocused;
    bool canModify = true;
    if (FGrid->OnEditCanModify)
        FGrid->OnEditCanModify(FGrid, cell, canModify);
    if (!canModify || !(cell == FFocused))
        return;
    if (!FEditorOpen) {
        FEditRequested = true;
        SyncEditor();
        if (!FEditorOpen)
            return;
    }
    // The typed text lives in the editor only, until the editor is refreshed from the owner.
    QString text = FEditor->text();
    if (AEvent->key() == Qt::Key_Backspace)
        text.chop(1);
    else if (AEvent->key() == Qt::Key_Delete)
        text.clear();
    else
        text += AEvent->text();
    FEditor->setText(text);
}

void TInspectorGrid::TImpl::ViewGeometryChanged() {
    if (FShutdown)
        return;
    FitColumns();
}

void TInspectorGrid::TImpl::ViewFocusChanged() {
    if (FShutdown)
        return;
    const bool marked = FView->hasFocus() || FDropped;
    FEditor->SetFocusMarked(marked);
    // The mark is drawn on the whole table: repainted when it changes, not when a list opens or closes
    // while the table keeps the keyboard.
    if (FocusMarked(FView) == marked)
        return;
    FView->setProperty("rk38FocusMarked", marked);
    FView->viewport()->update();
}

void TInspectorGrid::TImpl::ViewHidden() {
    if (!FShutdown)
        CloseDropDown(-1);
}

void TInspectorGrid::TImpl::EditorClicked() {
    if (FShutdown)
        return;
    FView->setFocus(Qt::MouseFocusReason);
    if (FDropped)
        CloseDropDown(-1);
    else
        OpenDropDown();
}

void TInspectorGrid::TImpl::ListHidden() {
    if (!FSilentHide && !FShutdown)
        CloseDropDown(-1);
}

void TInspectorGrid::TImpl::ListTab(bool ANext) {
    CloseDropDown(-1);
    if (!FShutdown && FView->hasFocus())
        FView->MoveFocus(ANext);
}

void TInspectorGrid::TImpl::FocusMoved(QWidget* ANow) {
    // The focus went elsewhere while the list was open (a null widget is the application losing
    // activation, which closes every popup by itself).
    if (FShutdown || !FDropped || !FPopup->isVisible() || ANow == nullptr)
        return;
    if (ANow == FView || ANow == FPopup || FPopup->isAncestorOf(ANow))
        return;
    CloseDropDown(-1);
}

TInspectorGrid::TInspectorGrid(QWidget* AParent) : QWidget(AParent), FImpl(new TImpl(this)) {}

void TInspectorGrid::SetAccessibleName(const QString& AName) {
    setAccessibleName(AName);
    FImpl->FView->setAccessibleName(AName);
}

TInspectorGrid::~TInspectorGrid() {
    FImpl->Shutdown();
    delete FImpl;
}

int TInspectorGrid::RowCount() const {
    return FImpl->FRowCount;
}

void TInspectorGrid::SetRowCount(int ACount) {
    FImpl->SetRowCount(ACount);
}

int TInspectorGrid::ColumnWidth(int ACol) const {
    return FImpl->ColumnWidth(ACol);
}

void TInspectorGrid::SetColumnWidth(int ACol, int AWidth) {
    // Only the caption column has a width of its own; the value column always takes the rest.
    if (ACol == 0)
        FImpl->SetCaptionWidth(AWidth);
}

int TInspectorGrid::RowHeight() const {
    return DefaultRowHeight;
}

bool TInspectorGrid::AlwaysEdit() const {
    return FImpl->FAlwaysEdit;
}

void TInspectorGrid::SetAlwaysEdit(bool AOn) {
    FImpl->SetAlwaysEdit(AOn);
}

void TInspectorGrid::InvalidateCell(TGridCell ACell) {
    FImpl->InvalidateCell(ACell);
}

void TInspectorGrid::InvalidateGrid() {
    FImpl->InvalidateGrid();
}

TInspectorGrid::TGridCell TInspectorGrid::FocusedCell() const {
    return FImpl->FFocused;
}

void TInspectorGrid::SetFocusedCell(TGridCell ACell) {
    FImpl->SetFocusedCell(ACell);
}

bool TInspectorGrid::DropDownVisible() const {
    return FImpl->FDropped;
}

void TInspectorGrid::OpenDropDown() {
    FImpl->OpenDropDown();
}

QStringList TInspectorGrid::DropDownItems() const {
    return FImpl->FDropItems;
}

void TInspectorGrid::CloseDropDown(int AIndex) {
    FImpl->CloseDropDown(AIndex);
}
