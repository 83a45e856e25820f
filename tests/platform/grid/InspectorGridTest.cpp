/*
 * Drives a two-column grid of captions and values, with an in-place editor and a drop-down list,
 * through real key and mouse events. TOwner answers the grid's callbacks from plain vectors and
 * records what it is asked and told, while TWindow places a bound grid between two edits so that
 * focus can enter and leave it. A test sets the vectors, shows the window, sends input and then
 * compares the grid's state with the owner's record. The window must be exposed, active and
 * focused before keys are sent, because Press names no target widget.
 */
#include "platform/grid/InspectorGrid.h"

#include <QDialog>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <memory>
#include <vector>

using TCell = TInspectorGrid::TGridCell;

namespace {

// An owner of one grid, answering its events the way a form does: captions, one selection per row,
// and a list of values per row of which the drop-down offers all.
struct TOwner {
    // One call of OnEditCloseUp with the values the grid passed in. Index counts within the list
    // offered at that opening and is -1 when nothing was picked.
    struct TCloseUp {
        TCell Cell;
        int Index = 0;
        bool Accept = false;
    };

    // Captions, Values, Selection and Styles run in parallel, one entry per row. The constructor
    // fills them to equal length, and the callbacks index them without a range check, so the bound
    // grid must not have more rows than ARows.
    QStringList Captions;
    std::vector<QStringList> Values;
    // Position in the row's Values, or -1 for a row without a value, which Value() turns into an
    // empty text.
    std::vector<int> Selection;
    std::vector<TInspectorGrid::TGridEditStyle> Styles;
    // The answer given to each OnEditCanModify; false makes the editor read-only from the user's
    // side.
    bool AllowTyping = false;

    QStringList Offered; // the items of the last opening, as the owner gave them
    // Counts the requests for list items, so a test can tell that a list was opened once, again,
    // or not at all.
    int ListAsks = 0;
    // Stays true once the grid has passed in a list that already held items, which would mean
    // leftovers of an earlier opening.
    bool ListHandedNonEmpty = false;
    std::vector<TCell> CanModifyAsks;
    std::vector<TCloseUp> CloseUps;
    // Text requests of both columns in the order they came; the repaint test clears this to see
    // what a single repaint asks for.
    std::vector<TCell> CellAsks;
    // Runs as the last step of the close-up handler, after Selection has taken the pick, so a test
    // can overrule the pick or change the grid from inside the callback.
    std::function<void()> AfterCloseUp;

    explicit TOwner(int ARows) {
        for (int row = 0; row < ARows; ++row) {
            Captions << QStringLiteral("%1 Параметр").arg(row + 1);
            // The row number is part of each value, so a text taken from the wrong row fails a
            // comparison. Captions count from 1 and values from 0: row 3 has the caption "4
            // Параметр" and the values "Альфа 3", "Бета 3" and "Гамма 3".
            Values.push_back({QStringLiteral("Альфа %1").arg(row), QStringLiteral("Бета %1").arg(row),
                              QStringLiteral("Гамма %1").arg(row)});
            Selection.push_back(-1);
            Styles.push_back(TInspectorGrid::gePickList);
        }
    }

    // The sign is tested before the index is used, as -1 is the normal state of a row without a
    // value.
    QString Value(int ARow) const {
        const int sel = Selection[static_cast<std::size_t>(ARow)];
        return sel >= 0 ? Values[static_cast<std::size_t>(ARow)][sel] : QString();
    }

    // The callbacks capture this, so the owner must outlive the grid and must not be copied or
    // moved after binding: the grid would go on calling the old object.
    void Bind(TInspectorGrid& AGrid) {
        AGrid.OnGetCellText = [this](TInspectorGrid*, TCell ACell, QString& AText) {
            CellAsks.push_back(ACell);
            if (ACell.Col == 0)
                AText = Captions[ACell.Row];
            else if (ACell.Col == 1)
                AText = Value(ACell.Row);
        };
        // Only the value column is answered; for a caption the text stays as the grid passed it
        // in.
        AGrid.OnGetEditText = [this](TInspectorGrid*, TCell ACell, QString& AText) {
            if (ACell.Col == 1)
                AText = Value(ACell.Row);
        };
        AGrid.OnGetEditStyle = [this](TInspectorGrid*, TCell ACell, TInspectorGrid::TGridEditStyle& AStyle) {
            if (ACell.Col == 1)
                AStyle = Styles[static_cast<std::size_t>(ACell.Row)];
        };
        AGrid.OnEditCanModify = [this](TInspectorGrid*, TCell ACell, bool& ACan) {
            // Recorded before the answer is given, so refused keys are counted as well as allowed
            // ones.
            CanModifyAsks.push_back(ACell);
            ACan = AllowTyping;
        };
        AGrid.OnGetEditList = [this](TInspectorGrid*, TCell ACell, QStringList& AItems) {
            ++ListAsks;
            // Must come before the assignment below, which replaces whatever the grid handed in.
            ListHandedNonEmpty = ListHandedNonEmpty || !AItems.isEmpty();
            AItems = Values[static_cast<std::size_t>(ACell.Row)];
            Offered = AItems;
        };
        AGrid.OnEditCloseUp = [this](TInspectorGrid*, TCell ACell, int& AIndex, bool& AAccept) {
            // Index and accept flag come as references, but this owner only reads them; its say in
            // the result is the Selection it keeps.
            CloseUps.push_back({ACell, AIndex, AAccept});
            // The pick is looked up by its text in Offered, because Values may have changed since
            // the list opened. In row 4, index 1 is "Бета 4", which is found at 1 in Values. A
            // text no longer in Values gives -1, and of equal texts the first is taken. A
            // dismissal skips this and leaves Selection alone.
            if (AIndex >= 0)
                Selection[static_cast<std::size_t>(ACell.Row)] =
                    static_cast<int>(Values[static_cast<std::size_t>(ACell.Row)].indexOf(Offered[AIndex]));
            if (AfterCloseUp)
                AfterCloseUp();
        };
    }
};

// A window with an edit before and after the grid in the tab chain.
struct TWindow {
    TOwner Owner; // outlives the grid that calls it
    // Owns the two edits and the grid below as child widgets. Members are destroyed in reverse
    // order, so the window and its grid go before Owner.
    QWidget Window;
    QLineEdit* Before = nullptr;
    TInspectorGrid* Grid = nullptr;
    QLineEdit* After = nullptr;

    // The owner gets as many rows as the grid. The callbacks are bound before the row count is
    // set, so that a text asked for while rows are created already finds its answer.
    explicit TWindow(int ARows = 11, int AHeight = 202, int AWidth = 968) : Owner(ARows) {
        auto* layout = new QVBoxLayout(&Window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        Before = new QLineEdit(&Window);
        Grid = new TInspectorGrid(&Window);
        After = new QLineEdit(&Window);
        layout->addWidget(Before);
        layout->addWidget(Grid);
        layout->addWidget(After);
        // Takes up the spare height, which keeps the edits and the fixed-height grid together at
        // the top.
        layout->addStretch();
        Grid->setFixedHeight(AHeight);
        Owner.Bind(*Grid);
        Grid->SetRowCount(ARows);
        Grid->SetColumnWidth(0, 480);
        // Fixes the chain Before, Grid, After that the Tab and Shift+Tab tests walk in both
        // directions.
        QWidget::setTabOrder(Before, Grid);
        QWidget::setTabOrder(Grid, After);
        Window.resize(AWidth, AHeight + 120);
    }

    // Returns false when the window does not get exposed or activated in time, or the grid does
    // not take the focus. The waits come first because focus and typed keys only work in an active
    // window.
    bool Show() {
        Window.show();
        if (!QTest::qWaitForWindowExposed(&Window))
            return false;
        Window.activateWindow();
        if (!QTest::qWaitForWindowActive(&Window))
            return false;
        Grid->setFocus();
        return Grid->hasFocus();
    }

    QTableView* View() const { return Grid->findChild<QTableView*>(); }
    // Looked up by object name, since a table may hold other line edits. The result is null if the
    // name changes in the grid, and the tests use it unchecked.
    QLineEdit* Editor() const { return Grid->findChild<QLineEdit*>(QStringLiteral("InspectorGridEditor")); }
    // The list is found through the grid as its QObject child, even though it is shown as a window
    // of its own.
    QWidget* Popup() const { return Grid->findChild<QWidget*>(QStringLiteral("InspectorGridDropDown")); }
    QListWidget* List() const { return Popup()->findChild<QListWidget*>(); }
    // Takes column before row like TGridCell, while the model's index() wants row before column;
    // mind the swap when changing it.
    QString Shown(int ACol, int ARow) const { return View()->model()->index(ARow, ACol).data().toString(); }
    QStringList ListTexts() const {
        QStringList texts;
        for (int i = 0; i < List()->count(); ++i)
            texts << List()->item(i)->text();
        return texts;
    }
    // The editor's geometry is in its parent's coordinates and visualRect in the viewport's, so
    // equality needs a visible editor that covers its cell exactly, with both measured from the
    // same origin.
    bool EditorOn(int ARow) const {
        const QRect cell = View()->visualRect(View()->model()->index(ARow, 1));
        return Editor()->isVisible() && Editor()->geometry() == cell;
    }
    // A click on the window as the platform delivers it, so that an open popup sees it first.
    void ClickWindowAt(QWidget* AWidget, QPoint APos) const {
        // The event goes to the QWindow, not to the widget, so the position has to be mapped to
        // the window first; AWidget must therefore be a descendant of Window.
        QTest::mouseClick(Window.windowHandle(), Qt::LeftButton, {}, AWidget->mapTo(&Window, APos));
    }
};

// Keys as the user types them, one key with its modifiers per item ("Alt+Down", "Return").
void Press(const QString& AKeys) {

    for (const QString& key : AKeys.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Takes the first key of the parsed sequence, so an item must be a key name that
        // QKeySequence knows. The comma separates items and cannot be typed itself.
        const QKeyCombination combo = QKeySequence::fromString(key.trimmed())[0];
        QCoreApplication::processEvents(); // a user types no faster than the window system settles
        // With a null widget QTest looks for the target itself, an open popup before the focused
        // window, so the same string can open a list and then steer it. The cast selects the
        // QWidget overload.
        QTest::keyClick(static_cast<QWidget*>(nullptr), combo.key(), combo.keyboardModifiers());
    }
}

// Blue must exceed both red and green by more than 60. Navy (0, 0, 128) passes with 128, and so
// does an antialiased half blend with white, about (127, 127, 191), with 64. White and grey have
// equal channels and fail.
bool IsBluish(QRgb APixel) {
    return qBlue(APixel) - qRed(APixel) > 60 && qGreen(APixel) < qBlue(APixel) - 60;
}
// The mirror of IsBluish for the red caption colour: (200, 0, 0) passes because 200 is over 60 and
// green 0 is under 140.
bool IsReddish(QRgb APixel) {
    return qRed(APixel) - qBlue(APixel) > 60 && qGreen(APixel) < qRed(APixel) - 60;
}
// QRect's bottom and right are the last pixels inside it, hence the <= in both loops. The
// rectangle must lie within the image; an empty one counts 0.
int CountPixels(const QImage& AImage, const QRect& ARect, bool (*APredicate)(QRgb)) {
    int count = 0;
    for (int y = ARect.top(); y <= ARect.bottom(); ++y)
        for (int x = ARect.left(); x <= ARect.right(); ++x)
            count += APredicate(AImage.pixel(x, y)) ? 1 : 0;
    return count;
}

} // namespace

// QTest runs these slots in the order they are declared, initTestCase first, and repeats a slot
// for each row that its _data partner adds. A new test runs only if it is declared here as a
// private slot. The class holds no data: each test builds its own window or grid, so no test
// depends on an earlier one.
class TInspectorGridTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void RowsShowCaptionsAndValuesFromTheOwner();
    void RowsAreEighteenPixelsAndAllFitTheBand_data();
    void RowsAreEighteenPixelsAndAllFitTheBand();
    void CaptionColumnKeepsItsWidthOnResize_data();
    void CaptionColumnKeepsItsWidthOnResize();
    void CaptionsInButtonTextColourValuesInNavy();
    void ClippedCellShowsItsWholeTextAsTip();
    void ListOpensAndAsksItsItemsAfresh_data();
    void ListOpensAndAsksItsItemsAfresh();
    void KeysPickOrDismiss_data();
    void KeysPickOrDismiss();
    void ClickOnAnItemPicksIt();
    void ClickOutsideDismisses();
    void ClickOnTheEditorOfAnOpenListClosesIt();
    void FocusLeavingDismisses();
    void EmptyListOpensAndReportsNoPick_data();
    void EmptyListOpensAndReportsNoPick();
    void CloseDropDownReportsOnlyIndicesOfThatOpening_data();
    void CloseDropDownReportsOnlyIndicesOfThatOpening();
    void EditorShowsFreshTextAfterCloseUp();
    void SimpleStyleOffersNoList();
    void ArrowsMoveBetweenRowsWithTheListClosed_data();
    void ArrowsMoveBetweenRowsWithTheListClosed();
    void ClickOnACaptionFocusesItsValueCell();
    void TabLeavesTheGrid();
    void TypingIsAskedAndRefused_data();
    void TypingIsAskedAndRefused();
    void AlwaysEditOffClosesAndOnReopens();
    void AlwaysEditOffWhileTheListIsOpenDismissesIt();
    void EditorOnDemandWhileAlwaysEditIsOff();
    void InvalidateRepaintsAskingTextsAfresh();
    void CloseUpHandlerMayToggleGridsAndMoveFocus_data();
    void CloseUpHandlerMayToggleGridsAndMoveFocus();
    void CloseUpHandlerMayRunAModalDialog();
    void CloseUpHandlerMayRemoveTheRows();
    void DropDownWorksOnAGridNotShown();
    void CellsLookAsTheStylePaintsThem_data();
    void CellsLookAsTheStylePaintsThem();
    void OpenListPicture();
};

namespace {
// Set once in initTestCase and called unchecked by QuietHandler, so QuietHandler must not be
// installed without setting it.
QtMessageHandler PreviousHandler = nullptr;

// The offscreen platform names every window feature it lacks; those notes say nothing about the grid.
void QuietHandler(QtMsgType AType, const QMessageLogContext& AContext, const QString& AText) {
    // Both the level and the start of the text must match, so other warnings still reach the log.
    if (AType == QtWarningMsg && AText.startsWith(QStringLiteral("This plugin does not support")))
        return;
    PreviousHandler(AType, AContext, AText);
}
} // namespace

void TInspectorGridTest::initTestCase() {
    // qInstallMessageHandler returns the handler in force until now, which goes on receiving the
    // messages that are not dropped.
    PreviousHandler = qInstallMessageHandler(QuietHandler);
}

void TInspectorGridTest::RowsShowCaptionsAndValuesFromTheOwner() {
    TWindow w;
    // Set before showing, so that the first texts the grid asks for already hold a value in row 3
    // and none in the other rows.
    w.Owner.Selection[3] = 2;
    QVERIFY(w.Show());
    QCOMPARE(w.Grid->RowCount(), 11);
    QCOMPARE(w.View()->model()->rowCount(), 11);
    QCOMPARE(w.View()->model()->columnCount(), 2);
    QCOMPARE(w.Shown(0, 0), QStringLiteral("1 Параметр"));
    QCOMPARE(w.Shown(0, 10), QStringLiteral("11 Параметр"));
    QCOMPARE(w.Shown(1, 0), QString());
    QCOMPARE(w.Shown(1, 3), QStringLiteral("Гамма 3"));
    // The editor sits on the focused value cell and shows its edit text.
    QCOMPARE(w.Grid->FocusedCell(), (TCell{1, 0}));
    QVERIFY(w.EditorOn(0));
    // Row 3 has selection 2, so moving here must bring both the editor and the text "Гамма 3",
    // while row 0 had none.
    w.Grid->SetFocusedCell({1, 3});
    QVERIFY(w.EditorOn(3));
    QCOMPARE(w.Editor()->text(), QStringLiteral("Гамма 3"));
    QVERIFY(w.Grid->AlwaysEdit());
}

void TInspectorGridTest::RowsAreEighteenPixelsAndAllFitTheBand_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("height");
    // The heights belong to the row counts: 11 rows of 18 pixels take 198 of 202, and 6 rows take
    // 108 of 112, which leaves 4 pixels over in both cases.
    QTest::newRow("breaker rows") << 11 << 202;
    QTest::newRow("accessory rows") << 6 << 112;
}

void TInspectorGridTest::RowsAreEighteenPixelsAndAllFitTheBand() {
    QFETCH(int, rows);
    QFETCH(int, height);
    TWindow w(rows, height);
    QVERIFY(w.Show());
    QCOMPARE(w.Grid->RowHeight(), 18);
    QCOMPARE(w.Grid->height(), height);
    for (int row = 0; row < rows; ++row)
        QCOMPARE(w.View()->rowHeight(row), 18);
    QVERIFY(!w.View()->verticalScrollBar()->isVisible());
    const QRect last = w.View()->visualRect(w.View()->model()->index(rows - 1, 1));
    // The whole last row has to be inside the viewport, and the check after it makes sure that the
    // first row is still at the top, so the rows fit without any scrolling.
    QVERIFY(w.View()->viewport()->rect().contains(last));
    QCOMPARE(w.View()->rowAt(0), 0);
}

void TInspectorGridTest::CaptionColumnKeepsItsWidthOnResize_data() {
    QTest::addColumn<int>("width");
    QTest::newRow("as laid out") << 968;
    QTest::newRow("wider") << 1400;
    QTest::newRow("narrower") << 700;
}

void TInspectorGridTest::CaptionColumnKeepsItsWidthOnResize() {
    QFETCH(int, width);
    TWindow w;
    QVERIFY(w.Show());
    // Only the width changes. The layout has no margins, so the grid ends up exactly as wide as
    // the window, once the resize has been worked through.
    w.Window.resize(width, w.Window.height());
    QTRY_COMPARE(w.Grid->width(), width);
    // Measured on the viewport rather than the grid, because the table's frame takes part of the
    // width. The value column must get exactly what the captions leave of it.
    const int room = w.View()->viewport()->width();
    QCOMPARE(w.Grid->ColumnWidth(0), 480);
    QCOMPARE(w.View()->columnWidth(0), 480);
    QCOMPARE(w.Grid->ColumnWidth(1), room - 480);
    QCOMPARE(w.View()->columnWidth(1), room - 480);
    // The editor follows the value column.
    QVERIFY(w.EditorOn(0));
    QCOMPARE(w.Editor()->x(), 480);
    // A new caption width also leaves the rest to the values.
    w.Grid->SetColumnWidth(0, 300);
    QCOMPARE(w.Grid->ColumnWidth(0), 300);
    QCOMPARE(w.Grid->ColumnWidth(1), room - 300);
    QVERIFY(w.EditorOn(0));
}

void TInspectorGridTest::CaptionsInButtonTextColourValuesInNavy() {
    TWindow w;
    QPalette pal = w.Window.palette();
    // Set on the window, from which the grid inherits it, and clearly unlike navy, so that a swap
    // of the two columns' colours shows up in the pixel counts.
    pal.setColor(QPalette::ButtonText, QColor(200, 0, 0));
    w.Window.setPalette(pal);
    w.Owner.Selection[2] = 0;
    // Broad letters give enough solidly coloured pixels for a count that does not hang on
    // antialiasing.
    w.Owner.Values[2][0] = QStringLiteral("MMMMMMMMMMMM");
    w.Owner.Captions[2] = QStringLiteral("MMMMMMMMMMMM");
    QVERIFY(w.Show());
    w.Grid->SetFocusedCell({1, 5}); // keep the editor off the row under test
    // The viewport is grabbed, not the view, so that the rectangles from visualRect apply to the
    // image without an offset.
    const QImage image = w.View()->viewport()->grab().toImage();
    const QRect caption = w.View()->visualRect(w.View()->model()->index(2, 0));
    const QRect value = w.View()->visualRect(w.View()->model()->index(2, 1));
    QVERIFY(CountPixels(image, caption, IsReddish) > 20);
    QCOMPARE(CountPixels(image, caption, IsBluish), 0);
    QVERIFY(CountPixels(image, value, IsBluish) > 20);
    QCOMPARE(CountPixels(image, value, IsReddish), 0);
    // Both on the window colour.
    const QColor base = w.View()->palette().color(QPalette::Base);
    // Near the right end at mid-height, beyond the end of the text, so this pixel shows the
    // background alone.
    QCOMPARE(QColor(image.pixel(caption.right() - 2, caption.center().y())), base);
    QCOMPARE(QColor(image.pixel(value.right() - 2, value.center().y())), base);
    // The editor shows its value in navy, too.
    w.Grid->SetFocusedCell({1, 2});
    const QImage editor = w.Editor()->grab().toImage();
    // The editor is grabbed by itself, as it paints its own text and could differ in colour from
    // the cell below it.
    QVERIFY(CountPixels(editor, editor.rect(), IsBluish) > 20);
}

void TInspectorGridTest::ClippedCellShowsItsWholeTextAsTip() {
    TWindow w;
    // 24 characters taken 12 times make 288, far more than the value column of at most 488 pixels
    // can show.
    const QString longText = QStringLiteral("Очень длинное значение, ").repeated(12);
    w.Owner.Values[1][0] = longText;
    w.Owner.Selection[1] = 0;
    w.Owner.Selection[2] = 0;
    QVERIFY(w.Show());
    // Moves the editor off rows 1 and 2; it would otherwise cover a cell whose tip is asked for.
    w.Grid->SetFocusedCell({1, 5});
    QWidget* viewport = w.View()->viewport();
    // Asks for the tip at the centre of a value cell by sending the help event itself instead of
    // letting the mouse rest there. sendEvent returns after the event is handled, so the tip can
    // be read at once; no visible tip gives an empty text.
    const auto tipAt = [&](int ARow) {
        QToolTip::hideText();
        const QPoint at = w.View()->visualRect(w.View()->model()->index(ARow, 1)).center();
        QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    QCOMPARE(tipAt(2), QString()); // short enough to be shown whole
    QCOMPARE(tipAt(1), longText);
    // Where no text is clipped, the grid's own hint shows.
    w.Grid->setToolTip(QStringLiteral("Подсказка"));
    // The macro calls tipAt again until the hint appears or the time runs out.
    QTRY_COMPARE(tipAt(2), QStringLiteral("Подсказка"));
    QCOMPARE(tipAt(1), longText);
    // The editor gives the same tip for a clipped edit text.
    w.Grid->SetFocusedCell({1, 1});
    QToolTip::hideText();
    const QPoint at = w.Editor()->rect().center();
    QHelpEvent help(QEvent::ToolTip, at, w.Editor()->mapToGlobal(at));
    QApplication::sendEvent(w.Editor(), &help);
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), longText);
    QToolTip::hideText();
}

// Key names are passed to Press as they stand; "mouse", "button" and "call" are words that the
// test itself turns into a click or a direct call.
void TInspectorGridTest::ListOpensAndAsksItsItemsAfresh_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Alt+Down") << QStringLiteral("Alt+Down");
    QTest::newRow("Alt+Up") << QStringLiteral("Alt+Up");
    QTest::newRow("F4") << QStringLiteral("F4");
    QTest::newRow("mouse on the editor") << QStringLiteral("mouse");
    QTest::newRow("mouse on the drop button") << QStringLiteral("button");
    QTest::newRow("OpenDropDown") << QStringLiteral("call");
}

void TInspectorGridTest::ListOpensAndAsksItsItemsAfresh() {
    QFETCH(QString, how);
    TWindow w;
    QVERIFY(w.Show());
    w.Grid->SetFocusedCell({1, 4});
    // Used for both openings, so each way in has to ask for the items afresh the second time, too.
    const auto open = [&] {
        if (how == QStringLiteral("mouse"))
            w.ClickWindowAt(w.Editor(), QPoint(10, w.Editor()->height() / 2));
        else if (how == QStringLiteral("button"))
            w.ClickWindowAt(w.Editor(), QPoint(w.Editor()->width() - 5, w.Editor()->height() / 2));
        else if (how == QStringLiteral("call"))
            w.Grid->OpenDropDown();
        else
            Press(how);
    };
    open();
    // Checked without waiting: the list counts as open as soon as the key, click or call returns,
    // while its window may appear a little later.
    QVERIFY(w.Grid->DropDownVisible());
    QTRY_VERIFY(w.Popup()->isVisible());
    QCOMPARE(w.Owner.ListAsks, 1);
    const QStringList first{QStringLiteral("Альфа 4"), QStringLiteral("Бета 4"), QStringLiteral("Гамма 4")};
    QCOMPARE(w.ListTexts(), first);
    QCOMPARE(w.Grid->DropDownItems(), first);
    // The list hangs below the editor, as wide as the value cell.
    const QRect editor(w.Editor()->mapToGlobal(QPoint(0, 0)), w.Editor()->size());
    // QRect::bottom() is the last pixel row inside the rectangle, so the list begins one below it.
    // An editor with its top at 100 and a height of 18 has its bottom at 117, and the list starts
    // at 118.
    QCOMPARE(w.Popup()->geometry().top(), editor.bottom() + 1);
    QCOMPARE(w.Popup()->width(), editor.width());
    // Tall enough for every item, and no taller.
    QListWidget* list = w.List();
    // Three items at the height the list itself hints, plus 2 pixels in all; the next check makes
    // sure that the third item is not cut off.
    QCOMPARE(w.Popup()->height(), 3 * list->sizeHintForRow(0) + 2);
    QVERIFY(list->viewport()->rect().contains(list->visualItemRect(list->item(2))));
    // Ends the first opening as a dismissal, which produces the single close-up counted further
    // down.
    Press(QStringLiteral("Escape"));
    QVERIFY(!w.Grid->DropDownVisible());
    QVERIFY(!w.Popup()->isVisible());
    QVERIFY(w.Grid->hasFocus());

    // The owner's list changed: the next opening asks again and shows the new items.
    w.Owner.Values[4] = QStringList{QStringLiteral("Новое")};
    open();
    QVERIFY(w.Grid->DropDownVisible());
    QCOMPARE(w.Owner.ListAsks, 2);
    QCOMPARE(w.ListTexts(), QStringList{QStringLiteral("Новое")});
    QVERIFY(!w.Owner.ListHandedNonEmpty);
    // Still one, although the list was opened twice: the second list is open at this point and has
    // reported nothing yet.
    QCOMPARE(w.Owner.CloseUps.size(), std::size_t{1});
    QCOMPARE(w.Owner.CloseUps[0].Cell, (TCell{1, 4}));
    QCOMPARE(w.Owner.CloseUps[0].Index, -1);
    w.Grid->CloseDropDown(-1);
}

void TInspectorGridTest::KeysPickOrDismiss_data() {
    QTest::addColumn<int>("current");   // selection of the row before the opening
    QTest::addColumn<QString>("keys");  // typed with the grid focused
    QTest::addColumn<int>("index");     // reported at the close-up
    QTest::addColumn<QString>("focus"); // who has the focus afterwards

    const QString grid = QStringLiteral("grid");
    QTest::newRow("Return with nothing highlighted") << -1 << QStringLiteral("Alt+Down,Return") << -1 << grid;
    // With no current value nothing is highlighted at the opening, so the first Down goes to item
    // 0 and not to item 1.
    QTest::newRow("Down picks the first") << -1 << QStringLiteral("F4,Down,Return") << 0 << grid;
    // Alt+Down only opens the list; the two plain Downs then move from no highlight to 0 and on to
    // 1.
    QTest::newRow("Down twice") << -1 << QStringLiteral("Alt+Down,Down,Down,Enter") << 1 << grid;
    QTest::newRow("Down stops at the last")
        << -1 << QStringLiteral("F4,Down,Down,Down,Down,Down,Return") << 2 << grid;
    // Confirming without moving is still a pick: the current item 1 is reported with accept set,
    // not as a dismissal.
    QTest::newRow("current value highlighted") << 1 << QStringLiteral("F4,Return") << 1 << grid;
    QTest::newRow("Down from the current") << 1 << QStringLiteral("F4,Down,Return") << 2 << grid;
    QTest::newRow("Up from the current") << 1 << QStringLiteral("Alt+Down,Up,Return") << 0 << grid;
    QTest::newRow("End") << 0 << QStringLiteral("F4,End,Return") << 2 << grid;
    QTest::newRow("Home") << 2 << QStringLiteral("F4,Home,Return") << 0 << grid;
    // Down has moved the highlight from 1 to 2, yet a dismissal reports -1 and not the highlighted
    // item.
    QTest::newRow("Escape dismisses") << 1 << QStringLiteral("F4,Down,Escape") << -1 << grid;
    QTest::newRow("F4 again dismisses") << 1 << QStringLiteral("F4,Down,F4") << -1 << grid;
    QTest::newRow("Alt+Up dismisses") << -1 << QStringLiteral("Alt+Down,Down,Alt+Up") << -1 << grid;
    QTest::newRow("Tab dismisses and leaves")
        << 1 << QStringLiteral("F4,Down,Tab") << -1 << QStringLiteral("after");
    QTest::newRow("Shift+Tab dismisses and leaves")
        << 1 << QStringLiteral("F4,Down,Shift+Tab") << -1 << QStringLiteral("before");
}

void TInspectorGridTest::KeysPickOrDismiss() {
    QFETCH(int, current);
    QFETCH(QString, keys);
    QFETCH(int, index);
    QFETCH(QString, focus);
    TWindow w;
    w.Owner.Selection[2] = current;
    QVERIFY(w.Show());
    w.Grid->SetFocusedCell({1, 2});
    Press(keys);
    QVERIFY(!w.Grid->DropDownVisible());
    QVERIFY(!w.Popup()->isVisible());
    // One request for the whole sequence: F4 or Alt+Up on an open list closes it and must not open
    // it anew.
    QCOMPARE(w.Owner.ListAsks, 1);
    QCOMPARE(w.Owner.CloseUps.size(), std::size_t{1});
    QCOMPARE(w.Owner.CloseUps[0].Cell, (TCell{1, 2}));
    QCOMPARE(w.Owner.CloseUps[0].Index, index);
    QCOMPARE(w.Owner.CloseUps[0].Accept, index >= 0);
    // Any word other than "grid" and "after" stands for the edit before the grid.
    QWidget* focused = focus == QStringLiteral("grid")    ? static_cast<QWidget*>(w.Grid)
                       : focus == QStringLiteral("after") ? static_cast<QWidget*>(w.After)
                                                          : static_cast<QWidget*>(w.Before);
    QTRY_VERIFY(focused->hasFocus());
    // The arrow keys moved the highlight in the list; the grid's own focused row must not have
    // moved with it.
    QCOMPARE(w.Grid->FocusedCell(), (TCell{1, 2}));
}

void TInspectorGridTest::ClickOnAnItemPicksIt() {
    TWindow w;
    QVERIFY(w.Show());
    w.Grid->SetFocusedCell({1, 6});
    w.ClickWindowAt(w.Editor(), QPoint(10, 5));
    // The popup's window handle is used for the click below, so the popup has to be on screen
    // first.
    QTRY_VERIFY(w.Popup()->isVisible());
    QListWidget* list = w.List();
    const QPoint at = list->visualItemRect(list->item(2)).center();
    // The popup is a window of its own, so the click goes to its handle, with the item's position
    // mapped from the list's viewport to the popup.
    QTest::mouseClick(w.Popup()->windowHandle(), Qt::LeftButton, {}, list->viewport()->mapTo(w.Popup(), at));
    QVERIFY(!w.Grid->DropDownVisible());
    QTRY_VERIFY(!w.Popup()->isVisible());
    QCOMPARE(w.Owner.CloseUps.size(), std::size_t{1});
    QCOMPARE(w.Owner.CloseUps[0].Index, 2);
    QVERIFY(w.Owner.CloseUps[0].Accept);
    // The owner stored 2 for row 6 during the close-up, and the editor must show that text without
    // a further focus change.
    QCOMPARE(w.Editor()->text(), QStringLiteral("Гамма 6"));
    QVERIFY(w.Grid->hasFocus());
}

void TInspectorGridTest::ClickOutsideDismisses() {
    TWindow w;
    w.Owner.Selection[3] = 1;
    QVERIFY(w.Show());
    w.Grid->SetFocusedCell({1, 3});
    Press(QStringLiteral("F4,Down")); // the highlighted item is not a pick
    QVERIFY(w.Popup()->isVisible());
    w.ClickWindowAt(w.After, QPoint(5, 5));
    QTRY_VERIFY(!w.Popup()->isVisible());
    QVERIFY(!w.Grid->DropDownVisible());
    QCOMPARE(w.Owner.CloseUps.size(), std::size_t{1});
    QCOMPARE(w.Owner.CloseUps[0].Index, -1);
    QVERIFY(!w.Owner.CloseUps[0].Accept);
    // A close-up with -1 leaves the owner's selection untouched, so the value from before the
    // opening is still there, in the editor as well.
    QCOMPARE(w.Owner.Selection[3], 1);
    QCOMPARE(w.Editor()->text(), QStringLiteral("Бета 3"));
}

void TInspectorGridTest::ClickOnTheEditorOfAnOpenListClosesIt() {
    TWindow w;
    QVERIFY(w.Show());
    const QPoint button(w.Editor()->width() - 5, w.Editor()->height() / 2);
    w.ClickWindowAt(w.Editor(), button);
    QTRY_VERIFY(w.Popup()->isVisible());
    // The same click that closes the list must not reach the editor as a request to open it again;
    // the single list request below proves that it did not.
    w.ClickWindowAt(w.Editor(), button);
    QTRY_VERIFY(!w.Popup()->isVisible());
    QVERIFY(!w.Grid->DropDownVisible());
    QCOMPARE(w.Owner.ListAsks, 1);
    QCOMPARE(w.Owner.CloseUps.size(), std::size_t{1});
    QCOMPARE(w.Owner.CloseUps[0].Index, -1);
}

void TInspectorGridTest::FocusLeavingDismisses() {
    TWindow w;
    QVERIFY(w.Show());
    Press(QStringLiteral("F4,Down"));
    QVERIFY(w.Popup()->isVisible());
    w.After->setFocus();
    // The focus change may take a moment to reach the popup, so this check waits.
    QTRY_VERIFY(!w.Popup()->isVisible());
    QVERIFY(!w.Grid->DropDownVisible());
    QCOMPARE(w.Owner.CloseUps.size(), std::size_t{1});
    QCOMPARE(w.Owner.CloseUps[0].Index, -1);
    QTRY_VERIFY(w.After->hasFocus());

    // Hiding the grid closes its list the same way.
    w.Grid->setFocus();
    Press(QStringLiteral("F4"));
    QVERIFY(w.Popup()->isVisible());
    w.Grid->hide();
    // No waiting here: hide() has to close the list and report the dismissal before it returns.
    QVERIFY(!w.Popup()->isVisible());
    QCOMPARE(w.Owner.CloseUps.size(), std::size_t{2});
    QCOMPARE(w.Owner.CloseUps[1].Index, -1);
}

void TInspectorGridTest::EmptyListOpensAndReportsNoPick_data() {
    QTest::addColumn<QString>("keys");
    QTest::newRow("Return") << QStringLiteral("F4,Down,Return");
    QTest::newRow("Escape") << QStringLiteral("F4,Escape");
}

void TInspectorGridTest::EmptyListOpensAndReportsNoPick() {
    QFETCH(QString, keys);
    TWindow w;
    // The row keeps its pick-list style and only its items are gone, so the list is expected to
    // open with nothing in it.
    w.Owner.Values[1].clear();
    QVERIFY(w.Show());
    w.Grid->SetFocusedCell({1, 1});
    Press(QStringLiteral("F4"));
    QVERIFY(w.Grid->DropDownVisible());
    QVERIFY(w.Popup()->isVisible());
    QCOMPARE(w.List()->count(), 0);
    QVERIFY(w.Grid->DropDownItems().isEmpty());
    // Skips the first three characters, "F4,", because the list was opened separately above to
    // look at it while empty. "F4,Down,Return" leaves "Down,Return".
    Press(keys.mid(3));
    QVERIFY(!w.Grid->DropDownVisible());
    QCOMPARE(w.Owner.CloseUps.size(), std::size_t{1});
    QCOMPARE(w.Owner.CloseUps[0].Index, -1);
}

void TInspectorGridTest::CloseDropDownReportsOnlyIndicesOfThatOpening_data() {
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("reported");
    QTest::newRow("first") << 0 << 0;
    QTest::newRow("last") << 2 << 2;
    QTest::newRow("dismissed") << -1 << -1;
    QTest::newRow("below the items") << -5 << -1;
    // Three items have the indices 0 to 2, so 3 is the first one past the end. It is reported as a
    // dismissal, just like -5.
    QTest::newRow("past the items") << 3 << -1;
}

void TInspectorGridTest::CloseDropDownReportsOnlyIndicesOfThatOpening() {
    QFETCH(int, asked);
    QFETCH(int, reported);
    TWindow w;
    QVERIFY(w.Show());
    w.Grid->OpenDropDown();
    w.Grid->OpenDropDown(); // already open: nothing asked again
    QCOMPARE(w.Owner.ListAsks, 1);
    w.Grid->CloseDropDown(asked);
    w.Grid->CloseDropDown(asked); // already closed: nothing reported again
    QCOMPARE(w.Owner.CloseUps.size(), std::size_t{1});
    QCOMPARE(w.Owner.CloseUps[0].Index, reported);
    QCOMPARE(w.Owner.CloseUps[0].Accept, reported >= 0);
    // The items belong to one opening only and are dropped when it closes.
    QVERIFY(w.Grid->DropDownItems().isEmpty());
}

void TInspectorGridTest::EditorShowsFreshTextAfterCloseUp() {
    TWindow w;
    QVERIFY(w.Show());
    w.Grid->SetFocusedCell({1, 7});
    QCOMPARE(w.Editor()->text(), QString());
    // Nothing is selected at first, so the two Downs lead to 0 and then 1, "Бета 7".
    Press(QStringLiteral("F4,Down,Down,Return"));
    QCOMPARE(w.Owner.Selection[7], 1);
    QCOMPARE(w.Editor()->text(), QStringLiteral("Бета 7"));
    QCOMPARE(w.Shown(1, 7), QStringLiteral("Бета 7"));
    // The owner may refuse a pick in its handler: the editor then shows what the owner says.
    w.Owner.AfterCloseUp = [&] { w.Owner.Selection[7] = -1; };
    // The list now opens on the current item 1, and one Down makes it 2. The owner first stores 2
    // and then AfterCloseUp sets -1, so the close-up still reports 2 while the editor, which must
    // ask after the handler has run, shows nothing.
    Press(QStringLiteral("F4,Down,Return"));
    QCOMPARE(w.Owner.CloseUps.back().Index, 2);
    QCOMPARE(w.Editor()->text(), QString());
}

void TInspectorGridTest::SimpleStyleOffersNoList() {
    TWindow w;
    // Only this row is switched from the pick list, and it keeps a value, so the editor must still
    // appear with its text.
    w.Owner.Styles[6] = TInspectorGrid::geSimple;
    w.Owner.Selection[6] = 1;
    QVERIFY(w.Show());
    w.Grid->SetFocusedCell({1, 6});
    QVERIFY(w.EditorOn(6));
    QCOMPARE(w.Editor()->text(), QStringLiteral("Бета 6"));
    Press(QStringLiteral("F4,Alt+Down"));
    // Keys, a direct call and a click at the button's place are all tried. None may open the list,
    // and the owner may not even be asked for items.
    w.Grid->OpenDropDown();
    w.ClickWindowAt(w.Editor(), QPoint(w.Editor()->width() - 5, 5));
    QVERIFY(!w.Grid->DropDownVisible());
    QVERIFY(!w.Popup()->isVisible());
    QCOMPARE(w.Owner.ListAsks, 0);
    QVERIFY(w.Owner.CloseUps.empty());
}

void TInspectorGridTest::ArrowsMoveBetweenRowsWithTheListClosed_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("to");
    QTest::newRow("Down") << 0 << QStringLiteral("Down") << 1;
    QTest::newRow("Down twice") << 0 << QStringLiteral("Down,Down") << 2;
    QTest::newRow("Up") << 5 << QStringLiteral("Up") << 4;
    QTest::newRow("Up at the top") << 0 << QStringLiteral("Up") << 0;
    QTest::newRow("Down at the bottom") << 10 << QStringLiteral("Down") << 10;
    // Left and Right must not move the focus to the caption column, where there is no editor.
    QTest::newRow("Left stays on the value") << 3 << QStringLiteral("Left") << 3;
    QTest::newRow("Right stays on the value") << 3 << QStringLiteral("Right") << 3;
    QTest::newRow("Ctrl+End") << 3 << QStringLiteral("Ctrl+End") << 10;
    QTest::newRow("Ctrl+Home") << 3 << QStringLiteral("Ctrl+Home") << 0;
}

void TInspectorGridTest::ArrowsMoveBetweenRowsWithTheListClosed() {
    QFETCH(int, from);
    QFETCH(QString, keys);
    QFETCH(int, to);
    TWindow w;
    // Gives neighbouring rows different items, and the row number is in the text as well: row 10
    // gets 10 % 3 = 1, "Бета 10". An editor left with the text of the previous row cannot pass.
    for (int row = 0; row < 11; ++row)
        w.Owner.Selection[static_cast<std::size_t>(row)] = row % 3;
    QVERIFY(w.Show());
    w.Grid->SetFocusedCell({1, from});
    Press(keys);
    QCOMPARE(w.Grid->FocusedCell(), (TCell{1, to}));
    QVERIFY(w.EditorOn(to));
    QCOMPARE(w.Editor()->text(), w.Owner.Value(to));
    QVERIFY(!w.Grid->DropDownVisible());
    QCOMPARE(w.Owner.ListAsks, 0);
}

void TInspectorGridTest::ClickOnACaptionFocusesItsValueCell() {
    TWindow w;
    w.Owner.Selection[4] = 0;
    QVERIFY(w.Show());
    // Takes the focus away from the grid, so the check further down shows that the click itself
    // brings it back.
    w.Before->setFocus();
    const QRect caption = w.View()->visualRect(w.View()->model()->index(4, 0));
    w.ClickWindowAt(w.View()->viewport(), caption.center());
    QCOMPARE(w.Grid->FocusedCell(), (TCell{1, 4}));
    QVERIFY(w.Grid->hasFocus());
    QVERIFY(w.EditorOn(4));
    QCOMPARE(w.Editor()->text(), QStringLiteral("Альфа 4"));
    const QRect value = w.View()->visualRect(w.View()->model()->index(8, 1));
    w.ClickWindowAt(w.View()->viewport(), value.center());
    QCOMPARE(w.Grid->FocusedCell(), (TCell{1, 8}));
    QVERIFY(!w.Grid->DropDownVisible());
    // A caption cell can still be focused on purpose; it has no editor.
    w.Grid->SetFocusedCell({0, 2});
    QCOMPARE(w.Grid->FocusedCell(), (TCell{0, 2}));
    QVERIFY(!w.Editor()->isVisible());
    // Without an editor there is nothing to hang a list on, so this call must have no effect.
    w.Grid->OpenDropDown();
    QVERIFY(!w.Grid->DropDownVisible());
    w.Grid->SetFocusedCell({1, 11}); // no such row: ignored
    QCOMPARE(w.Grid->FocusedCell(), (TCell{0, 2}));
}

void TInspectorGridTest::TabLeavesTheGrid() {
    TWindow w;
    QVERIFY(w.Show());
    w.Before->setFocus();
    Press(QStringLiteral("Tab"));
    QVERIFY(w.Grid->hasFocus());
    // Down moves to row 1 before Tab leaves. Coming back with Shift+Tab must find that row still
    // focused, not the first one.
    Press(QStringLiteral("Down,Tab"));
    QVERIFY(w.After->hasFocus());
    Press(QStringLiteral("Shift+Tab"));
    QVERIFY(w.Grid->hasFocus());
    QCOMPARE(w.Grid->FocusedCell(), (TCell{1, 1}));
    QVERIFY(w.Owner.CloseUps.empty());
}

void TInspectorGridTest::TypingIsAskedAndRefused_data() {
    QTest::addColumn<bool>("allow");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter refused") << false << QStringLiteral("X") << QStringLiteral("Бета 5");
    QTest::newRow("space refused") << false << QStringLiteral("Space") << QStringLiteral("Бета 5");
    QTest::newRow("backspace refused") << false << QStringLiteral("Backspace") << QStringLiteral("Бета 5");
    QTest::newRow("delete refused") << false << QStringLiteral("Delete") << QStringLiteral("Бета 5");
    // The key is sent without Shift, so it types a small x at the end of the text.
    QTest::newRow("letter allowed") << true << QStringLiteral("X") << QStringLiteral("Бета 5x");
    // Removes the last character only, the digit, and the space before it stays.
    QTest::newRow("backspace allowed") << true << QStringLiteral("Backspace") << QStringLiteral("Бета ");
}

void TInspectorGridTest::TypingIsAskedAndRefused() {
    QFETCH(bool, allow);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    TWindow w;
    w.Owner.AllowTyping = allow;
    w.Owner.Selection[5] = 1;
    // Captions that a type-ahead search would jump to.
    w.Owner.Captions[8] = QStringLiteral("X");
    QVERIFY(w.Show());
    w.Grid->SetFocusedCell({1, 5});
    Press(keys);
    // Exactly one question per key: showing the editor and moving the focus ask nothing.
    QCOMPARE(w.Owner.CanModifyAsks.size(), std::size_t{1});
    QCOMPARE(w.Owner.CanModifyAsks[0], (TCell{1, 5}));
    QCOMPARE(w.Editor()->text(), shown);
    QCOMPARE(w.Grid->FocusedCell(), (TCell{1, 5}));
    // Typed text changes the editor alone; this owner's selection changes only at a close-up.
    QCOMPARE(w.Owner.Selection[5], 1);
    QVERIFY(!w.Grid->DropDownVisible());
}

void TInspectorGridTest::AlwaysEditOffClosesAndOnReopens() {
    TWindow w;
    QVERIFY(w.Show());
    w.Grid->SetFocusedCell({1, 3});
    QVERIFY(w.EditorOn(3));
    w.Grid->SetAlwaysEdit(false);
    QVERIFY(!w.Grid->AlwaysEdit());
    QVERIFY(!w.Editor()->isVisible());
    // Moving between rows shows no editor while the mode is off.
    Press(QStringLiteral("Down,Up"));
    QVERIFY(!w.Editor()->isVisible());
    // The value changed meanwhile: turning the mode on shows it.
    w.Owner.Selection[3] = 2;
    w.Grid->SetAlwaysEdit(true);
    QVERIFY(w.Grid->AlwaysEdit());
    // The editor must come back on the focused cell and ask for its text anew, because the owner's
    // value changed without any notice to the grid.
    QVERIFY(w.EditorOn(3));
    QCOMPARE(w.Editor()->text(), QStringLiteral("Гамма 3"));
    // The reset's sequence: off, repaint, on, with the value emptied.
    w.Owner.Selection[3] = -1;
    w.Grid->SetAlwaysEdit(false);
    w.Grid->InvalidateGrid();
    w.Grid->SetAlwaysEdit(true);
    QVERIFY(w.EditorOn(3));
    QCOMPARE(w.Editor()->text(), QString());
    // Closing and reopening the editor must neither lose the focus nor be reported as the end of a
    // list.
    QVERIFY(w.Grid->hasFocus());
    QVERIFY(w.Owner.CloseUps.empty());
}

void TInspectorGridTest::AlwaysEditOffWhileTheListIsOpenDismissesIt() {
    TWindow w;
    QVERIFY(w.Show());
    Press(QStringLiteral("F4,Down"));
    QVERIFY(w.Popup()->isVisible());
    // List, report and editor are checked right after this call without waiting, so all three have
    // to be dealt with inside it.
    w.Grid->SetAlwaysEdit(false);
    QVERIFY(!w.Popup()->isVisible());
    QVERIFY(!w.Grid->DropDownVisible());
    QVERIFY(!w.Editor()->isVisible());
    QCOMPARE(w.Owner.CloseUps.size(), std::size_t{1});
    QCOMPARE(w.Owner.CloseUps[0].Index, -1);
}

void TInspectorGridTest::EditorOnDemandWhileAlwaysEditIsOff() {
    TWindow w;
    // Set before the window is shown, so no editor appears even for the cell focused at the start.
    w.Grid->SetAlwaysEdit(false);
    QVERIFY(w.Show());
    w.Grid->SetFocusedCell({1, 2});
    QVERIFY(!w.Editor()->isVisible());
    // Has to bring up the editor as well as the list, since the list is placed by the editor.
    Press(QStringLiteral("Alt+Down"));
    QVERIFY(w.EditorOn(2));
    QVERIFY(w.Popup()->isVisible());
    Press(QStringLiteral("Down,Return"));
    QCOMPARE(w.Owner.Selection[2], 0);
    QCOMPARE(w.Editor()->text(), QStringLiteral("Альфа 2"));
    // Leaving the row closes the editor again.
    Press(QStringLiteral("Down"));
    QVERIFY(!w.Editor()->isVisible());
    // A click on the focused value cell opens the editor.
    const QRect value = w.View()->visualRect(w.View()->model()->index(3, 1));
    w.ClickWindowAt(w.View()->viewport(), value.center());
    QVERIFY(w.EditorOn(3));
    // This click only opens the editor; unlike a click on the editor itself, it must not open the
    // list.
    QVERIFY(!w.Grid->DropDownVisible());
}

void TInspectorGridTest::InvalidateRepaintsAskingTextsAfresh() {
    TWindow w;
    QVERIFY(w.Show());
    w.Grid->SetFocusedCell({1, 9});
    // Lets the repaints still pending from showing and focusing run first, or their requests would
    // be counted for the action under test.
    QTest::qWait(20);
    // Runs an action and returns the cells whose texts were asked for until the repaint was done.
    // The wait is needed because a repaint is only scheduled by the action, and the result is a
    // copy because later requests go on filling the owner's record.
    const auto asksAfter = [&](const std::function<void()>& AAction) {
        w.Owner.CellAsks.clear();
        AAction();
        QTest::qWait(20);
        std::vector<TCell> asks = w.Owner.CellAsks;
        return asks;
    };
    w.Owner.Selection[4] = 1;
    const std::vector<TCell> one = asksAfter([&] { w.Grid->InvalidateCell({1, 4}); });
    // Guards the loop below, which would pass without checking anything if no cell had been asked
    // for.
    QVERIFY(!one.empty());
    for (const TCell& cell : one)
        QCOMPARE(cell, (TCell{1, 4}));
    QCOMPARE(w.Shown(1, 4), QStringLiteral("Бета 4"));

    const std::vector<TCell> all = asksAfter([&] { w.Grid->InvalidateGrid(); });
    // Each of the 22 cells must occur at least once; repeated requests for a cell are allowed.
    for (int row = 0; row < 11; ++row)
        for (int col = 0; col < 2; ++col)
            QVERIFY2(std::find(all.begin(), all.end(), TCell{col, row}) != all.end(),
                     qPrintable(QStringLiteral("cell %1,%2 not asked").arg(col).arg(row)));
    // A cell outside the grid is ignored.
    w.Grid->InvalidateCell({1, 11});
    w.Grid->InvalidateCell({2, 0});
}

void TInspectorGridTest::CloseUpHandlerMayToggleGridsAndMoveFocus_data() {
    QTest::addColumn<QString>("pick");
    QTest::newRow("by Return") << QStringLiteral("keys");
    QTest::newRow("by click") << QStringLiteral("click");
    QTest::newRow("dismissed by click outside") << QStringLiteral("outside");
}

void TInspectorGridTest::CloseUpHandlerMayToggleGridsAndMoveFocus() {
    QFETCH(QString, pick);
    // Two grids in one window; the second's close-up empties the first and hands it the focus.
    TOwner first(11);
    TWindow w(6, 112);
    auto* firstGrid = new TInspectorGrid(&w.Window);
    w.Window.layout()->addWidget(firstGrid);
    firstGrid->setFixedHeight(202);
    first.Bind(*firstGrid);
    first.Selection[0] = 2;
    firstGrid->SetRowCount(11);
    w.Owner.Selection[1] = 0;
    // Runs inside the second grid's close-up. That grid must therefore bear having its editor
    // closed and reopened, its cells invalidated and the focus taken away before its own call of
    // the handler has returned.
    w.Owner.AfterCloseUp = [&] {
        first.Selection[0] = -1;
        firstGrid->SetAlwaysEdit(false);
        firstGrid->InvalidateGrid();
        firstGrid->SetAlwaysEdit(true);
        w.Owner.Selection[1] = -1;
        w.Grid->SetAlwaysEdit(false);
        w.Grid->InvalidateGrid();
        w.Grid->SetAlwaysEdit(true);
        firstGrid->setFocus();
    };
    // The two grids alone take 202 + 112 = 314 pixels, more than the 232 that TWindow chose for
    // one grid and the edits.
    w.Window.resize(968, 500);
    QVERIFY(w.Show());
    QCOMPARE(firstGrid->findChild<QLineEdit*>()->text(), QStringLiteral("Гамма 0"));
    w.Grid->SetFocusedCell({1, 1});
    Press(QStringLiteral("F4"));
    QVERIFY(w.Popup()->isVisible());
    if (pick == QStringLiteral("keys")) {
        Press(QStringLiteral("Down,Return"));
    } else if (pick == QStringLiteral("click")) {
        QListWidget* list = w.List();
        const QPoint at = list->visualItemRect(list->item(2)).center();
        QTest::mouseClick(w.Popup()->windowHandle(), Qt::LeftButton, {},
                          list->viewport()->mapTo(w.Popup(), at));
    } else {
        w.ClickWindowAt(w.After, QPoint(5, 5));
    }
    QTRY_VERIFY(!w.Popup()->isVisible());
    // Toggling the mode from within the handler would dismiss an open list, so the list has to
    // count as closed by then; otherwise a second close-up would be recorded.
    QCOMPARE(w.Owner.CloseUps.size(), std::size_t{1});
    QVERIFY(!w.Grid->DropDownVisible());
    QVERIFY(w.EditorOn(1));
    // The handler emptied the row after the pick was stored, so even the picks by key and by click
    // must leave the editor empty.
    QCOMPARE(w.Editor()->text(), QString());
    QCOMPARE(firstGrid->findChild<QLineEdit*>()->text(), QString());
    QTRY_VERIFY(firstGrid->hasFocus());
    // Both grids still work.
    Press(QStringLiteral("F4"));
    QVERIFY(firstGrid->DropDownVisible());
    // The first grid has the focus and no value left in row 0, so one Down highlights item 0.
    Press(QStringLiteral("Down,Return"));
    QCOMPARE(first.CloseUps.size(), std::size_t{1});
    QCOMPARE(first.CloseUps[0].Index, 0);
    QCOMPARE(firstGrid->findChild<QLineEdit*>()->text(), QStringLiteral("Альфа 0"));
}

void TInspectorGridTest::CloseUpHandlerMayRunAModalDialog() {
    TWindow w;
    int dialogs = 0;
    w.Owner.AfterCloseUp = [&] {
        QDialog dialog(&w.Window);
        // Queued before exec() blocks and run by the dialog's own event loop, which closes the
        // dialog again. Without it the test would hang here.
        QTimer::singleShot(0, &dialog, &QDialog::accept);
        dialog.exec();
        ++dialogs;
        // Replaces the pick: End and Return store 2, and this sets 0, so the editor shows "Альфа
        // 0".
        w.Owner.Selection[0] = 0;
    };
    QVERIFY(w.Show());
    Press(QStringLiteral("F4,End,Return"));
    QCOMPARE(dialogs, 1);
    QVERIFY(!w.Popup()->isVisible());
    QCOMPARE(w.Editor()->text(), QStringLiteral("Альфа 0"));
    // The dialog took the activation away, and the window needs it back before the grid can
    // receive keys.
    w.Window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.Window));
    w.Grid->setFocus();
    QTRY_VERIFY(w.Grid->hasFocus());
    Press(QStringLiteral("F4"));
    QVERIFY(w.Popup()->isVisible());
    const QPoint at = w.List()->visualItemRect(w.List()->item(1)).center();
    // The same handler once more, this time started by a mouse click, so that the dialog runs
    // while the popup is still handling a mouse event.
    QTest::mouseClick(w.Popup()->windowHandle(), Qt::LeftButton, {},
                      w.List()->viewport()->mapTo(w.Popup(), at));
    QCOMPARE(dialogs, 2);
    QCOMPARE(w.Owner.CloseUps.size(), std::size_t{2});
    QCOMPARE(w.Owner.CloseUps[1].Index, 1);
    QTRY_VERIFY(!w.Popup()->isVisible());
}

void TInspectorGridTest::CloseUpHandlerMayRemoveTheRows() {
    TWindow w;
    // Takes away the row whose close-up is being reported, so the grid cannot rely on that cell
    // after the handler returns.
    w.Owner.AfterCloseUp = [&] { w.Grid->SetRowCount(0); };
    QVERIFY(w.Show());
    w.Grid->SetFocusedCell({1, 4});
    Press(QStringLiteral("F4,Down,Return"));
    QCOMPARE(w.Grid->RowCount(), 0);
    QVERIFY(!w.Editor()->isVisible());
    QVERIFY(!w.Grid->DropDownVisible());
    // Without rows these keys must do nothing; the list request counted below is the one from the
    // opening above.
    Press(QStringLiteral("F4,Down,Alt+Down"));
    QCOMPARE(w.Owner.ListAsks, 1);
    w.Grid->SetRowCount(3);
    // The focus does not return to the old row 4, which no longer exists, but starts again at the
    // first value cell.
    QCOMPARE(w.Grid->FocusedCell(), (TCell{1, 0}));
    QVERIFY(w.EditorOn(0));
}

void TInspectorGridTest::DropDownWorksOnAGridNotShown() {
    TOwner owner(6);
    // Has no parent and is not shown, so opening and closing a list must work without a window on
    // screen. The owner is declared first because it must outlive the grid.
    auto grid = std::make_unique<TInspectorGrid>();
    owner.Bind(*grid);
    grid->SetRowCount(6);
    grid->SetFocusedCell({1, 2});
    grid->OpenDropDown();
    QVERIFY(grid->DropDownVisible());
    QCOMPARE(grid->DropDownItems().size(), 3);
    grid->CloseDropDown(1);
    QCOMPARE(owner.CloseUps.size(), std::size_t{1});
    QCOMPARE(owner.CloseUps[0].Index, 1);
    QCOMPARE(owner.Selection[2], 1);
    // Destroying a grid with its list open reports nothing.
    grid->OpenDropDown();
    grid.reset();
    QCOMPARE(owner.CloseUps.size(), std::size_t{1});
}

// The columns are the window's width, the font's pixel size, and whether the grid keeps the focus
// and so marks its current row.
void TInspectorGridTest::CellsLookAsTheStylePaintsThem_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("focused");
    QTest::newRow("as laid out") << 968 << 11 << false;
    QTest::newRow("narrow, texts elided") << 420 << 11 << false;
    QTest::newRow("larger font") << 700 << 15 << false;
    QTest::newRow("focused, its row marked") << 700 << 11 << true;
}

// The grid's own painting of its cells, lines and frame is the style's: the same pixels as a plain
// table whose items carry the same texts, colours and sizes.
void TInspectorGridTest::CellsLookAsTheStylePaintsThem() {
    QFETCH(int, width);
    QFETCH(int, pixels);
    QFETCH(bool, focused);
    // A short text, one too long for its cell, an empty one, a long one without spaces, one with
    // ligature letters and quotation marks, and one with a tab, as each may be laid out or elided
    // differently.
    const QStringList texts = {
        QStringLiteral("Короткий"),
        QStringLiteral("Очень длинное значение, которое не помещается в ячейку, никак"),
        QString(),
        QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"),
        QStringLiteral("fi ff ffi — «кавычки» 1,5 A"),
        QStringLiteral("Tab\tвнутри")};
    TWindow w(6, 112, width);
    QFont font = w.Window.font();
    font.setPixelSize(pixels);
    w.Window.setFont(font);
    for (int row = 0; row < 6; ++row) {
        // Shifted by one row, so each text is tried in both columns. The last row wraps round: (5
        // + 1) % 6 = 0.
        w.Owner.Captions[row] = texts[(row + 1) % texts.size()];
        w.Owner.Values[row][0] = texts[row];
        w.Owner.Selection[row] = 0;
    }
    w.Grid->SetColumnWidth(0, width / 2);
    w.Grid->SetAlwaysEdit(false); // no editor over a cell
    QVERIFY(w.Show());
    w.Grid->SetFocusedCell({1, 3});
    if (!focused)
        w.Before->setFocus();
    // The image is taken only after the focus has settled, because the focus decides whether row 3
    // is painted as marked.
    QTRY_COMPARE(w.Grid->hasFocus(), focused);
    QTableView* view = w.View();
    const QImage grid = view->grab().toImage();

    QTableWidget plain(6, 2);
    plain.setFont(font);
    plain.setFrameStyle(view->frameStyle());
    plain.setSelectionMode(QAbstractItemView::NoSelection);
    plain.setWordWrap(false);
    plain.horizontalHeader()->hide();
    plain.verticalHeader()->hide();
    // Lowers the limit for section heights so that it cannot keep the rows from being as low as
    // the grid's.
    plain.verticalHeader()->setMinimumSectionSize(1);
    plain.verticalHeader()->setDefaultSectionSize(w.Grid->RowHeight());
    plain.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    plain.setColumnWidth(0, view->columnWidth(0));
    plain.setColumnWidth(1, view->columnWidth(1));
    const QPalette palette = view->palette();
    for (int row = 0; row < 6; ++row) {
        for (int col = 0; col < 2; ++col) {
            auto* item = new QTableWidgetItem(col == 0 ? w.Owner.Captions[row] : w.Owner.Value(row));
            // In the focused grid only the caption of row 3 is marked; the value cell beside it
            // keeps its normal colours and has a frame instead.
            const bool marked = focused && row == 3 && col == 0;
            item->setForeground(marked     ? palette.color(QPalette::Active, QPalette::HighlightedText)
                                : col == 0 ? palette.color(QPalette::ButtonText)
                                           : QColor(0, 0, 128));
            // The Active colours are named outright, so they do not depend on which of the two
            // windows is active while the table is painted.
            item->setBackground(marked ? palette.brush(QPalette::Active, QPalette::Highlight)
                                       : palette.brush(QPalette::Base));
            // The table takes ownership of the item.
            plain.setItem(row, col, item);
        }
    }
    plain.resize(view->size());
    plain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plain));
    // Checked first, as a difference in size would shift the cells and make the pixel comparison
    // meaningless.
    QCOMPARE(plain.viewport()->size(), view->viewport()->size());
    const QImage style = plain.grab().toImage();
    // The focused value cell carries a focus frame of the grid's own: compare everything else.
    const QRect frameCell =
        focused ? view->visualRect(view->model()->index(3, 1)).translated(view->viewport()->pos()) : QRect();
    int differing = 0;
    for (int y = 0; y < grid.height(); ++y)
        for (int x = 0; x < grid.width(); ++x)
            if (!frameCell.contains(x, y) && grid.pixel(x, y) != style.pixel(x, y))
                ++differing;
    // No tolerance: a single pixel that differs fails the test.
    QCOMPARE(differing, 0);
}

void TInspectorGridTest::OpenListPicture() {
    TWindow w;
    w.Owner.Selection[0] = 1;
    w.Owner.Selection[1] = 0;
    // Long enough to be elided, so the picture shows a clipped value, too.
    w.Owner.Values[2][2] =
        QStringLiteral("Очень длинное значение, которое не помещается в ячейку значения. ").repeated(4);
    w.Owner.Selection[2] = 2;
    QVERIFY(w.Show());
    w.Grid->SetFocusedCell({1, 3});
    Press(QStringLiteral("F4,Down"));
    QVERIFY(w.Popup()->isVisible());
    QImage picture(w.Window.size(), QImage::Format_ARGB32);
    picture.fill(Qt::white);
    {
        // The inner block ends the painter before the image is used any further. The list is a
        // separate window that grabbing the main one does not include, so it is drawn on top at
        // its own place.
        QPainter painter(&picture);
        painter.drawPixmap(0, 0, w.Window.grab());
        // A top-level widget's pos() is in screen coordinates and has to be mapped to the window,
        // which is drawn at 0, 0.
        painter.drawPixmap(w.Window.mapFromGlobal(w.Popup()->pos()), w.Popup()->grab());
    }
    // The open list lies within the window here, right under the edited cell.
    QVERIFY(QRect(QPoint(0, 0), w.Window.size())
                .contains(QRect(w.Window.mapFromGlobal(w.Popup()->pos()), w.Popup()->size())));
    // The picture is written only when this variable is set, to the path it holds; a failed save
    // then fails the test. Otherwise only the list's placement is checked.
    if (qEnvironmentVariableIsSet("RK38_GRID_PICTURE"))
        QVERIFY(picture.save(qEnvironmentVariable("RK38_GRID_PICTURE")));
    w.Grid->CloseDropDown(-1);
}

// Supplies main() with a QApplication. The moc file has to be included after it because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TInspectorGridTest)
#include "InspectorGridTest.moc"
