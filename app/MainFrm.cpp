#include "app/MainFrm.h"

#include "app/Cp1251Input.h"
#include "app/OrderCodeFrm.h"
#include "app/PdfGlyph.h"
#include "app/QtText.h"
#include "app/QuestionnaireFile.h"
#include "platform/file/SaveFile.h"
#include "result/OrderCode.h"
#include "result/Result.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <initializer_list>

namespace {

using TGridCell = TInspectorGrid::TGridCell;

constexpr int Column0Width = 480;
constexpr int EditWidth = 737;
// Button2 keeps the distance to the right edge that it has as laid out: 968 - (893 + 75).
constexpr int Button2RightGap = 0;
constexpr int Button2Width = 75;
// How often and how long after the first showing the window looks for the frame a window manager adds.
constexpr int FrameWatchInterval = 50;
constexpr int FrameWatchTicks = 100;
// Room kept for a frame that is not known yet: a title bar and borders as wide as most systems draw them.
constexpr QMargins GuessedFrame(8, 31, 8, 8);

// The first face of AFamilies that is installed, or the whole list when none is. Looked up once per list
// among the installed faces: asking for a face that is missing costs a search of the system's aliases,
// again for every font the window resolves from the list.
QStringList InstalledFamily(const QStringList& AFamilies) {
    const QStringList Installed = QFontDatabase::families();
    for (const QString& Family : AFamilies)
        if (Installed.contains(Family, Qt::CaseInsensitive))
            return {Family};
    return AFamilies;
}

// The fonts of the window; where a face is missing the next one of the list stands in.
QFont WindowFont(int APixelSize) {
    static const QStringList Families =
        InstalledFamily({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                         QStringLiteral("Liberation Sans")});
    QFont Font;
    Font.setFamilies(Families);
    Font.setPixelSize(APixelSize);
    return Font;
}

QFont HeaderFont() {
    static const QStringList Families = InstalledFamily(
        {QStringLiteral("Arial Unicode MS"), QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    QFont Font;
    Font.setFamilies(Families);
    Font.setPixelSize(15);
    return Font;
}

QLabel* MakeHeader(QWidget* AParent, const char* AName, const QString& ACaption) {
    auto* Header = new QLabel(ACaption, AParent);
    Header->setObjectName(QLatin1String(AName));
    Header->setTextFormat(Qt::PlainText);
    Header->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Header->setLineWidth(1);
    Header->setFont(HeaderFont());
    QPalette Palette = Header->palette();
    Palette.setColor(QPalette::WindowText, Qt::black);
    Header->setPalette(Palette);
    Header->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return Header;
}

QFrame* MakePanel(QWidget* AParent, const char* AName, bool ABorder) {
    auto* Panel = new QFrame(AParent);
    Panel->setObjectName(QLatin1String(AName));
    Panel->setFrameStyle(ABorder ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
    Panel->setLineWidth(1);
    return Panel;
}

// A label sized to its text; APanel's border, if any, lies outside the layout's coordinates.
QLabel* MakeLabel(QFrame* APanel, const char* AName, const QString& AText, int ALeft, int ATop) {
    auto* Label = new QLabel(AText, APanel);
    Label->setObjectName(QLatin1String(AName));
    Label->setTextFormat(Qt::PlainText);
    Label->adjustSize();
    Label->move(APanel->frameWidth() + ALeft, APanel->frameWidth() + ATop);
    return Label;
}

QLineEdit* MakeEdit(QFrame* APanel, const char* AName, int ALeft, int ATop, rk38::TTypedField AField) {
    auto* Edit = new QLineEdit(APanel);
    Edit->setObjectName(QLatin1String(AName));
    Edit->setGeometry(APanel->frameWidth() + ALeft, APanel->frameWidth() + ATop, EditWidth, 21);
    RestrictToCp1251(Edit, AField);
    return Edit;
}

void SetupMemo(QPlainTextEdit* AMemo, const char* AName, bool AReadOnly) {
    AMemo->setObjectName(QLatin1String(AName));
    AMemo->setReadOnly(AReadOnly);
    AMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    AMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    AMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on to the next control, as in every other field of the window.
    AMemo->setTabChangesFocus(true);
    AMemo->setFocusPolicy(Qt::StrongFocus);
    // A read-only memo shows the focus as an edit does, by its cursor, which also selects and copies.
    if (AReadOnly)
        AMemo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A selection in a memo without the focus is shown muted, not as the one that typing would replace.
    QPalette Palette = AMemo->palette();
    Palette.setBrush(QPalette::Inactive, QPalette::Highlight,
                     Palette.brush(QPalette::Active, QPalette::Midlight));
    Palette.setBrush(QPalette::Inactive, QPalette::HighlightedText,
                     Palette.brush(QPalette::Active, QPalette::Text));
    AMemo->setPalette(Palette);
}

// The number of lines a memo holds: none when it is empty, and a line break at the very end starts no
// further line.
int MemoLineCount(const QPlainTextEdit* AMemo) {
    const QString Text = AMemo->toPlainText();
    if (Text.isEmpty())
        return 0;
    const int Breaks = static_cast<int>(Text.count(QLatin1Char('\n')));
    return Text.endsWith(QLatin1Char('\n')) ? Breaks : Breaks + 1;
}

// The position of the first item of AList whose text equals AText, letter case ignored; -1 when none.
int IndexOfText(const TValueList& AList, const QString& AText) {
    for (qsizetype i = 0; i < AList.size(); ++i) {
        if (AList[i].Text.compare(AText, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

TValueList MakeValueList(std::span<const rk38::TParamItem> AItems) {
    TValueList List;
    List.reserve(static_cast<qsizetype>(AItems.size()));
    for (const rk38::TParamItem& Item : AItems)
        List.append({ToQString(Item.Name), Item.Mask});
    return List;
}

// Turns the in-place editor of AGrid off and on, repainting the grid in between; the editor is turned
// on again also when the repaint throws.
void ReopenEditor(TInspectorGrid* AGrid, bool ARepaint) {
    AGrid->SetAlwaysEdit(false);
    const auto Reopen = qScopeGuard([AGrid] { AGrid->SetAlwaysEdit(true); });
    if (ARepaint)
        AGrid->InvalidateGrid();
}

// The frame that the window system draws around AWindow; empty while it has none yet, and while a
// window manager is still putting it on (X11 then reports sizes that no frame has).
QMargins FrameOf(const QWidget* AWindow) {
    constexpr int maxFrame = 200;
    const QRect Outer = AWindow->frameGeometry();
    const QRect Inner = AWindow->geometry();
    const QMargins Frame(Inner.left() - Outer.left(), Inner.top() - Outer.top(),
                         Outer.right() - Inner.right(), Outer.bottom() - Inner.bottom());
    for (const int Side : {Frame.left(), Frame.top(), Frame.right(), Frame.bottom()})
        if (Side < 0 || Side > maxFrame)
            return {};
    return Frame;
}

} // namespace

TMainForm::TMainForm(QWidget* AParent) : QWidget(AParent) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Автоматические выключатели в литом корпусе серии РК38"));
    setFont(WindowFont(11));
    resize(ClientWidth, ClientHeight);
    setMinimumSize(ClientWidth, MinClientHeight);

    CreateControls();
    SetTabOrder();
    BindGridEvents();
    BindReportEvents();
    CreateShortcuts();
    FormCreate();
    LayoutBands();
    MarkUnmodified();
}

TMainForm::~TMainForm() {
    // The grids outlive this object's members while QWidget tears the children down; they must not
    // call back into a half-destroyed window.
    UnbindGridEvents();
    // The focus moves while the controls go; the window must not follow it half destroyed.
    disconnect(FFocusWatch);
    disconnect(FScreenWatch);
    FormDestroy();
}

void TMainForm::CreateControls() {
    FBandScroll = new QScrollArea(this);
    FBandScroll->setObjectName(QStringLiteral("BandScroll"));
    FBandScroll->setFrameShape(QFrame::NoFrame);
    FBandScroll->setWidgetResizable(false);
    FBandScroll->setFocusPolicy(Qt::NoFocus);
    FBandScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FBandScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FBandPanel = new QWidget;
    FBandPanel->setObjectName(QStringLiteral("BandPanel"));
    FBandScroll->setWidget(FBandPanel);
    // The bands' background is the window's, also behind the scroll area.
    FBandScroll->viewport()->setAutoFillBackground(false);
    FBandPanel->setAutoFillBackground(false);
    QWidget* const Bands = FBandPanel;

    StaticText1 =
        MakeHeader(Bands, "StaticText1", QStringLiteral(" Данные организации, заполнившей опросный лист"));

    Panel2 = MakePanel(Bands, "Panel2", true);
    Label1 = MakeLabel(Panel2, "Label1", QStringLiteral("Наименование организации"), 8, 9);
    Edit1 = MakeEdit(Panel2, "Edit1", 216, 5, rk38::TTypedField::Organisation);
    Label2 = MakeLabel(Panel2, "Label2", QStringLiteral("Адрес и номер телефона организации"), 8, 33);
    Edit2 = MakeEdit(Panel2, "Edit2", 216, 30, rk38::TTypedField::Address);
    Label3 = MakeLabel(Panel2, "Label3", QStringLiteral("ФИО контактного лица"), 8, 59);
    Edit3 = MakeEdit(Panel2, "Edit3", 216, 55, rk38::TTypedField::Contact);

    StaticText7 = MakeHeader(Bands, "StaticText7", QStringLiteral(" 1 Автоматический выключатель *"));
    InspectorGrid1 = new TInspectorGrid(Bands);
    InspectorGrid1->setObjectName(QStringLiteral("InspectorGrid1"));
    InspectorGrid1->SetAlwaysEdit(true);

    StaticText2 = MakeHeader(Bands, "StaticText2", QStringLiteral(" 2 Аксессуары *"));
    InspectorGrid2 = new TInspectorGrid(Bands);
    InspectorGrid2->setObjectName(QStringLiteral("InspectorGrid2"));
    InspectorGrid2->SetAlwaysEdit(true);

    Panel3 = MakePanel(Bands, "Panel3", false);
    Label5 = new QLabel(QStringLiteral("* Необходимо заполнить все поля!\n** В разработке"), Panel3);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setTextFormat(Qt::PlainText);
    Label5->setWordWrap(true);
    Label5->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label5->setGeometry(0, 4, 177, 26);
    Label4 = MakeLabel(Panel3, "Label4", QStringLiteral("Количество данного типоисполнения, шт."), 216, 8);
    Edit4 = new TQuantityEdit(Panel3);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    Edit4->setRange(1, 999999);
    Edit4->setValue(1);
    Edit4->setGeometry(435, 5, 121, 22);
    Memo2 = new QPlainTextEdit(Panel3);
    SetupMemo(Memo2, "Memo2", true);
    Memo2->setFont(WindowFont(16));
    Memo2->setGeometry(624, 4, 217, 23);
    Memo2->hide();
    TableIDLabel = new QLabel(Panel3);
    TableIDLabel->setObjectName(QStringLiteral("TableIDLabel"));
    TableIDLabel->setTextFormat(Qt::PlainText);
    TableIDLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    TableIDLabel->setGeometry(904, 8, 64, 13);
    TableIDLabel->hide();

    StaticText6 =
        MakeHeader(Bands, "StaticText6", QStringLiteral(" Дополнительные сведения (для заполнения)"));
    Memo4 = new TCp1251Memo(Bands, rk38::TTypedField::Notes);
    SetupMemo(Memo4, "Memo4", false);

    StaticText3 = MakeHeader(Bands, "StaticText3", QStringLiteral(" Описание"));
    Memo1 = new QPlainTextEdit(Bands);
    SetupMemo(Memo1, "Memo1", true);

    StaticText5 = MakeHeader(Bands, "StaticText5", QStringLiteral(" Структурный состав"));
    Memo3 = new QPlainTextEdit(Bands);
    SetupMemo(Memo3, "Memo3", true);

    Panel1 = MakePanel(this, "Panel1", false);
    Button1 = new QPushButton(QStringLiteral("Сохранить в pdf"), Panel1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setIcon(PdfGlyphIcon());
    Button1->setIconSize(QSize(16, 16));
    Button1->setGeometry(0, 8, 121, 25);
    Button1->setEnabled(false);
    Button3 = new QPushButton(QStringLiteral("Сбросить"), Panel1);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setGeometry(128, 8, 75, 25);
    Button2 = new QPushButton(QStringLiteral("Закрыть"), Panel1);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(893, 8, Button2Width, 25);

    // The free part of the panel between "Сбросить" and "Закрыть".
    Button4 = new QPushButton(QStringLiteral("Код для заказа…"), Panel1);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button4->setGeometry(216, 8, 121, 25);
    Button5 = new QPushButton(QStringLiteral("Открыть…"), Panel1);
    Button5->setObjectName(QStringLiteral("Button5"));
    Button5->setGeometry(345, 8, 90, 25);
    Button6 = new QPushButton(QStringLiteral("Сохранить данные…"), Panel1);
    Button6->setObjectName(QStringLiteral("Button6"));
    Button6->setGeometry(443, 8, 121, 25);

    connect(Button1, &QPushButton::clicked, this, &TMainForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TMainForm::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TMainForm::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TMainForm::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TMainForm::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TMainForm::Button6Click);

    FBands = {{{StaticText1, 24},
               {Panel2, 85},
               {StaticText7, 24},
               {InspectorGrid1, 202},
               {StaticText2, 24},
               {InspectorGrid2, 112},
               {Panel3, 35},
               {StaticText6, 24},
               {Memo4, 70},
               {StaticText3, 24},
               {Memo1, 70},
               {StaticText5, 24},
               {Memo3, 59}}};

    // Tab and a click scroll the focused control into view.
    FFocusWatch = connect(qApp, &QApplication::focusChanged, this,
                          [this](QWidget*, QWidget* ANow) { ShowBandOf(ANow); });
}

void TMainForm::SetTabOrder() {
    // Memo4 comes last although it stands above Memo1.
    const std::initializer_list<QWidget*> Order = {Edit1,   Edit2, Edit3,   InspectorGrid1, InspectorGrid2,
                                                   Edit4,   Memo1, Memo3,   Button1,        Button3,
                                                   Button2, Memo4, Button4, Button5,        Button6};
    QWidget* Previous = nullptr;
    for (QWidget* Widget : Order) {
        if (Previous != nullptr)
            setTabOrder(Previous, Widget);
        Previous = Widget;
    }
}

void TMainForm::BindGridEvents() {
    using namespace std::placeholders;
    InspectorGrid1->OnGetCellText = std::bind(&TMainForm::InspectorGrid1GetCellText, this, _1, _2, _3);
    InspectorGrid1->OnGetEditText = std::bind(&TMainForm::InspectorGrid1GetCellText, this, _1, _2, _3);
    InspectorGrid1->OnGetEditStyle = std::bind(&TMainForm::InspectorGrid1GetEditStyle, this, _1, _2, _3);
    InspectorGrid1->OnGetEditList = std::bind(&TMainForm::InspectorGrid1GetEditList, this, _1, _2, _3);
    InspectorGrid1->OnEditCanModify = std::bind(&TMainForm::InspectorGrid1EditCanModify, this, _1, _2, _3);
    InspectorGrid1->OnEditCloseUp = std::bind(&TMainForm::InspectorGrid1EditCloseUp, this, _1, _2, _3, _4);

    InspectorGrid2->OnGetCellText = std::bind(&TMainForm::InspectorGrid2GetCellText, this, _1, _2, _3);
    InspectorGrid2->OnGetEditText = std::bind(&TMainForm::InspectorGrid2GetCellText, this, _1, _2, _3);
    InspectorGrid2->OnGetEditStyle = std::bind(&TMainForm::InspectorGrid1GetEditStyle, this, _1, _2, _3);
    InspectorGrid2->OnGetEditList = std::bind(&TMainForm::InspectorGrid2GetEditList, this, _1, _2, _3);
    InspectorGrid2->OnEditCanModify = std::bind(&TMainForm::InspectorGrid1EditCanModify, this, _1, _2, _3);
    InspectorGrid2->OnEditCloseUp = std::bind(&TMainForm::InspectorGrid2EditCloseUp, this, _1, _2, _3, _4);
}

void TMainForm::UnbindGridEvents() {
    for (TInspectorGrid* Grid : {InspectorGrid1, InspectorGrid2}) {
        Grid->OnGetCellText = nullptr;
        Grid->OnGetEditText = nullptr;
        Grid->OnGetEditStyle = nullptr;
        Grid->OnGetEditList = nullptr;
        Grid->OnEditCanModify = nullptr;
        Grid->OnEditCloseUp = nullptr;
    }
}

void TMainForm::BindReportEvents() {
    using namespace std::placeholders;
    frxReport1.frxUserDataSet1().OnGetValue =
        std::bind(&TMainForm::frxUserDataSet1GetValue, this, _1, _2, _3);
    frxReport1.frxUserDataSet2().OnGetValue =
        std::bind(&TMainForm::frxUserDataSet2GetValue, this, _1, _2, _3);
    frxReport1.frxUserDataSet3().OnGetValue =
        std::bind(&TMainForm::frxUserDataSet3GetValue, this, _1, _2, _3);
}

void TMainForm::LayoutBands() {
    // Every band is aligned to the top and spans the client width, the button row right below the
    // bands. A window lower than that keeps the button row at its bottom edge and lets the bands above
    // it scroll; the scroll bar then takes the right border and a little of the bands' width.
    const int Room = std::max(0, height() - 2 * BorderWidth - ButtonRowHeight);
    const bool Scrolls = Room < BandsHeight;
    const int ViewHeight = std::min(Room, BandsHeight);
    int BandWidth = std::max(0, width() - 2 * BorderWidth);
    if (Scrolls) {
        FBandScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        const int Bar = FBandScroll->verticalScrollBar()->sizeHint().width();
        FBandScroll->setGeometry(BorderWidth, BorderWidth, std::max(0, width() - BorderWidth), ViewHeight);
        BandWidth = std::max(0, width() - BorderWidth - Bar);
    } else {
        FBandScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        FBandScroll->setGeometry(BorderWidth, BorderWidth, BandWidth, ViewHeight);
    }
    FBandPanel->resize(BandWidth, BandsHeight);
    int Top = 0;
    for (const TBand& Band : FBands) {
        Band.Widget->setGeometry(0, Top, BandWidth, Band.Height);
        Top += Band.Height;
    }
    Panel1->setGeometry(BorderWidth, BorderWidth + ViewHeight, std::max(0, width() - 2 * BorderWidth),
                        ButtonRowHeight);
    Button2->move(Panel1->width() - Button2RightGap - Button2Width, Button2->y());
}

void TMainForm::ShowBandOf(QWidget* AWidget) {
    if (AWidget == nullptr || !FBandPanel->isAncestorOf(AWidget))
        return;
    QWidget* Band = AWidget;
    while (Band->parentWidget() != FBandPanel)
        Band = Band->parentWidget();
    // The whole band with the header above it, as far as the view holds them.
    QRect Shown = Band->geometry();
    const auto At =
        std::find_if(FBands.begin(), FBands.end(), [Band](const TBand& B) { return B.Widget == Band; });
    if (At != FBands.begin() && At != FBands.end() && qobject_cast<QLabel*>(std::prev(At)->Widget) != nullptr)
        Shown.setTop(std::prev(At)->Widget->y());
    FBandScroll->ensureVisible(Shown.center().x(), Shown.bottom() + 1, 0, 0);
    FBandScroll->ensureVisible(Shown.center().x(), Shown.top(), 0, 0);
}

void TMainForm::FitIntoScreen() {
    QScreen* Screen = screen();
    if (Screen == nullptr)
        return;
    if (!FFitted)
        FScreenWatch = connect(Screen, &QScreen::availableGeometryChanged, this, [this](const QRect& AArea) {
            if (!AArea.contains(frameGeometry()))
                FitIntoScreen();
        });
    FFitted = true;
    FFitFrame = FrameOf(this);
    const QMargins Frame = FFitFrame.isNull() ? GuessedFrame : FFitFrame;
    const QRect Area = Screen->availableGeometry();
    const QSize Room = Area.size().shrunkBy(Frame);
    // The minimum never asks for more than the area holds; within it the button row always shows.
    setMinimumSize(std::min(ClientWidth, Room.width()), std::min(MinClientHeight, Room.height()));
    resize(size().boundedTo(Room).expandedTo(minimumSize()));
    QRect Outer(QPoint(0, 0), size().grownBy(Frame));
    Outer.moveCenter(Area.center());
    Outer.moveTopLeft(QPoint(std::max(Outer.left(), Area.left()), std::max(Outer.top(), Area.top())));
    move(Outer.topLeft());
}

void TMainForm::resizeEvent(QResizeEvent* AEvent) {
    QWidget::resizeEvent(AEvent);
    LayoutBands();
}

void TMainForm::showEvent(QShowEvent* AEvent) {
    QWidget::showEvent(AEvent);
    if (FFitted)
        return;
    FitIntoScreen();
    // A window manager puts its frame around the window only after the first showing (X11), with no
    // event that says so: watch for it a few seconds and fit once more when it has come.
    auto* Watch = new QTimer(this);
    Watch->setInterval(FrameWatchInterval);
    connect(Watch, &QTimer::timeout, this, [this, Watch, Ticks = 0]() mutable {
        if (++Ticks >= FrameWatchTicks)
            Watch->deleteLater();
        const QMargins Frame = FrameOf(this);
        if (isVisible() && !Frame.isNull() && Frame != FFitFrame)
            FitIntoScreen();
    });
    Watch->start();
}

void TMainForm::FormCreate() {
    FEditItems.clear();
    FModelChoices.clear();

    for (int Row = 0; Row < rk38::BreakerRowCount; ++Row)
        FBreakerLists[Row] = MakeValueList(rk38::ValueList(rk38::TGrid::Breaker, Row));
    for (int Row = 0; Row < rk38::AccessoryRowCount; ++Row)
        FAccessoryLists[Row] = MakeValueList(rk38::ValueList(rk38::TGrid::Accessory, Row));

    // Before the grids get their rows, which they ask the texts of.
    FSession.Reset();

    InspectorGrid1->SetRowCount(rk38::BreakerRowCount);
    InspectorGrid1->SetColumnWidth(0, Column0Width);
    InspectorGrid2->SetRowCount(rk38::AccessoryRowCount);
    InspectorGrid2->SetColumnWidth(0, Column0Width);

    TableIDLabel->setText(QString());
}

void TMainForm::FormDestroy() {
    for (TValueList& List : FBreakerLists)
        List.clear();
    for (TValueList& List : FAccessoryLists)
        List.clear();
    FModelChoices.clear();
    FEditItems.clear();
}

void TMainForm::ClearResultMemos() {
    for (QPlainTextEdit* Memo : {Memo1, Memo2, Memo3}) {
        if (MemoLineCount(Memo) > 0)
            Memo->clear();
    }
}

// ---- Both grids ------------------------------------------------------------------------------------

const TValueList& TMainForm::ListOf(rk38::TGrid AGrid, int ARow) const {
    return AGrid == rk38::TGrid::Breaker ? FBreakerLists[ARow] : FAccessoryLists[ARow];
}

void TMainForm::GridCellText(rk38::TGrid AGrid, TGridCell ACell, QString& AText) const {
    if (ACell.Row < 0 || ACell.Row >= rk38::RowCount(AGrid))
        return;
    if (ACell.Col == 0) {
        AText = ToQString(rk38::Caption(AGrid, ACell.Row));
    } else if (ACell.Col == 1) {
        const int Selection = FSession.Selections().At(AGrid, ACell.Row);
        AText = Selection >= 0 ? ListOf(AGrid, ACell.Row)[Selection].Text : QString();
    }
}

void TMainForm::GridEditList(rk38::TGrid AGrid, TGridCell ACell, QStringList& AItems) {
    FEditItems.clear();
    if (ACell.Row < 0 || ACell.Row >= rk38::RowCount(AGrid))
        return;
    const rk38::TEditList List = FSession.Offers(AGrid, ACell.Row);
    if (List.TablePos >= 0)
        TableIDLabel->setText(ToQString(rk38::TableLabel(rk38::CatalogTables[List.TablePos].TableNo)));
    for (const std::int8_t Position : List.Items)
        FEditItems.append(ListOf(AGrid, ACell.Row)[Position].Text);
    AItems = FEditItems;
}

std::optional<rk38::TPick> TMainForm::GridPick(rk38::TGrid AGrid, TGridCell ACell, int AIndex) {
    // An index past the last offered items names no item: nothing was picked.
    if (AIndex < 0 || AIndex >= FEditItems.size() || ACell.Row < 0 || ACell.Row >= rk38::RowCount(AGrid))
        return std::nullopt;
    ClearResultMemos();
    const int Position = IndexOfText(ListOf(AGrid, ACell.Row), FEditItems[AIndex]);
    return FSession.Pick(AGrid, ACell.Row, Position);
}

void TMainForm::InspectorGrid1GetEditStyle(TInspectorGrid* ASender, TGridCell ACell,
                                           TInspectorGrid::TGridEditStyle& AStyle) {
    if (ACell.Col != 1)
        return;
    const rk38::TGrid Grid = ASender == InspectorGrid1 ? rk38::TGrid::Breaker : rk38::TGrid::Accessory;
    AStyle = FSession.HasDropDown(Grid, ACell.Row) ? TInspectorGrid::gePickList : TInspectorGrid::geSimple;
}

void TMainForm::InspectorGrid1EditCanModify(TInspectorGrid* ASender, TGridCell ACell, bool& AAllow) {
    Q_UNUSED(ASender);
    Q_UNUSED(ACell);
    AAllow = false;
}

// ---- Breaker grid ----------------------------------------------------------------------------------

void TMainForm::InspectorGrid1GetCellText(TInspectorGrid* ASender, TGridCell ACell, QString& AText) {
    Q_UNUSED(ASender);
    GridCellText(rk38::TGrid::Breaker, ACell, AText);
}

void TMainForm::InspectorGrid1GetEditList(TInspectorGrid* ASender, TGridCell ACell, QStringList& AItems) {
    Q_UNUSED(ASender);
    GridEditList(rk38::TGrid::Breaker, ACell, AItems);
}

void TMainForm::InspectorGrid1EditCloseUp(TInspectorGrid* ASender, TGridCell ACell, int& AIndex,
                                          bool& AAccept) {
    Q_UNUSED(ASender);
    Q_UNUSED(AAccept);
    const std::optional<rk38::TPick> Pick = GridPick(rk38::TGrid::Breaker, ACell, AIndex);
    if (!Pick)
        return;
    for (const int Row : Pick->ClearedRows)
        InspectorGrid1->InvalidateCell({1, Row});
    if (Pick->SubtypeFixed)
        InspectorGrid1->InvalidateCell({1, rk38::BreakerRow::TripUnitSubtype});

    // The accessory cells change only when a set row was cleared: a pick that clears none repaints none.
    if (Pick->AccessoryCleared) {
        InspectorGrid2->InvalidateGrid();
        // Closes the accessory editor and opens it anew with the emptied value.
        ReopenEditor(InspectorGrid2, false);
        InspectorGrid1->setFocus();
    }
    Button1->setEnabled(false);
    MoveToOpenRows(true, true);
}

// ---- Accessory grid --------------------------------------------------------------------------------

void TMainForm::InspectorGrid2GetCellText(TInspectorGrid* ASender, TGridCell ACell, QString& AText) {
    Q_UNUSED(ASender);
    GridCellText(rk38::TGrid::Accessory, ACell, AText);
}

void TMainForm::InspectorGrid2GetEditList(TInspectorGrid* ASender, TGridCell ACell, QStringList& AItems) {
    Q_UNUSED(ASender);
    GridEditList(rk38::TGrid::Accessory, ACell, AItems);
}

void TMainForm::InspectorGrid2EditCloseUp(TInspectorGrid* ASender, TGridCell ACell, int& AIndex,
                                          bool& AAccept) {
    Q_UNUSED(ASender);
    Q_UNUSED(AAccept);
    const std::optional<rk38::TPick> Pick = GridPick(rk38::TGrid::Accessory, ACell, AIndex);
    if (!Pick)
        return;
    for (const int Row : Pick->ClearedRows)
        InspectorGrid2->InvalidateCell({1, Row});
    MoveToOpenRows(false, true);

    Button1->setEnabled(Pick->Complete);
    if (Pick->Complete)
        BuildResultTexts();
}

// ---- Result texts ----------------------------------------------------------------------------------

void TMainForm::ResolveModel() {
    // The dialog is shown only when two or more models fit.
    FModelChoices.clear();
    FSession.Resolve([this](const std::vector<int>& ACandidates) {
        for (const int Model : ACandidates)
            FModelChoices.append({ToQString(rk38::Models[Model].Name), Model});
        return ChooseModel(this, FModelChoices);
    });
}

void TMainForm::BuildResultTexts() {
    ResolveModel();
    ShowResultTexts();
}

void TMainForm::ShowResultTexts() {
    Memo1->clear();
    Memo2->clear();
    Memo3->clear();

    const rk38::TResultTexts& Texts = FSession.Texts();
    // With no model determined the description is the one sentence saying so; no code, no structure.
    Memo1->setPlainText(ToQString(Texts.Description));
    if (FSession.Model() <= 0)
        return;
    Memo2->setPlainText(ToQString(Texts.OrderCode));

    Memo3->setUpdatesEnabled(false);
    const auto EndUpdate = qScopeGuard([this] { Memo3->setUpdatesEnabled(true); });
    Memo3->appendPlainText(ToQString(Texts.Structure));
}

// ---- Commands --------------------------------------------------------------------------------------

rk38::TQuestionnaireFields TMainForm::TypedFields() const {
    rk38::TQuestionnaireFields Fields;
    Fields.Organisation = FromQString(Edit1->text());
    Fields.Address = FromQString(Edit2->text());
    Fields.Contact = FromQString(Edit3->text());
    Fields.Quantity = Edit4->value();
    Fields.Notes = FromQString(Memo4->toPlainText());
    return Fields;
}

rk38::TQuestionnaireInput TMainForm::SaveInput() {
    FSession.SetFields(TypedFields());
    return FSession.QuestionnaireInput();
}

void TMainForm::Button1Click() {
    // The progress window blocks every input while a save runs; this keeps a click sent to the button
    // directly from starting a second save over the same report.
    if (FSaving)
        return;
    FSaving = true;
    const auto SaveEnded = qScopeGuard([this] { FSaving = false; });

    FSaveInput = SaveInput();
    rk38::FillQuestionnaire(frxReport1, FSaveInput);
    const QString FileName = FExportFileName;

    rk38::TExpected<void, rk38::TPrepareErrors> Prepared;
    RunWithProgress(this, QStringLiteral("Подготовка опросного листа…"), FSaveSeams.ProgressDelay,
                    [&] { Prepared = frxReport1.Prepare(); });
    if (!Prepared) {
        FSaveSeams.ShowError(this, PreparationErrorText(Prepared.error().Messages));
        return;
    }

    const std::optional<QString> Chosen = FSaveSeams.AskSaveFileName(this, FileName);
    if (!Chosen)
        return;
    FExportFileName = *Chosen;

    // UTF-16 converts to the native path encoding on every system.
    const std::filesystem::path Path(FExportFileName.toStdU16String());
    rk38::TExpected<void> Written;
    RunWithProgress(this, QStringLiteral("Запись файла pdf…"), FSaveSeams.ProgressDelay, [&] {
        const std::string Pdf = rk38::ExportQuestionnairePdf(frxReport1, FSaveSeams.Now());
        Written = rk38::SaveFile(Path, Pdf);
    });
    if (!Written)
        FSaveSeams.ShowError(this, ToQString(Written.error().Message));
    else
        MarkUnmodified();
}

void TMainForm::frxUserDataSet1GetValue(std::string_view AField, int ARecNo,
                                        std::optional<std::string>& AValue) {
    rk38::BreakerRowGetValue(FSaveInput.Selections, AField, ARecNo, AValue);
}

void TMainForm::frxUserDataSet2GetValue(std::string_view AField, int ARecNo,
                                        std::optional<std::string>& AValue) {
    rk38::AccessoryRowGetValue(FSaveInput.Selections, AField, ARecNo, AValue);
}

void TMainForm::frxUserDataSet3GetValue(std::string_view AField, int ARecNo,
                                        std::optional<std::string>& AValue) {
    rk38::StructureLineGetValue(FSaveInput.StructureLines, AField, ARecNo, AValue);
}

void TMainForm::Button2Click() {
    close();
}

void TMainForm::Button3Click() {
    if (ConfirmDiscard())
        ResetQuestionnaire();
}

void TMainForm::ResetQuestionnaire() {
    FSession.Reset();

    ReopenEditor(InspectorGrid1, true);
    ReopenEditor(InspectorGrid2, true);

    ClearResultMemos();
    Memo4->clear();
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    Edit4->setValue(1);
    TableIDLabel->clear();
    Button1->setEnabled(false);

    // A new questionnaire: the next data save starts in the last file's folder but offers no name.
    if (!FDataFileName.isEmpty())
        FDataFileName = QFileInfo(FDataFileName).absolutePath() + QLatin1Char('/');
    MarkUnmodified();
    MoveToOpenRows(true, true);
}

void TMainForm::MoveToOpenRows(bool ABreakers, bool AAccessories) {
    // The first row still to be set that offers a value; where none does, the row stays unless its
    // own list is empty.
    const auto Move = [this](TInspectorGrid* AGrid, rk38::TGrid AKind) {
        const auto Offers = [&](int ARow) { return !FSession.Offers(AKind, ARow).Items.empty(); };
        int Target = -1;
        for (int Row = 0; Row < rk38::RowCount(AKind) && Target < 0; ++Row)
            if (FSession.Selections().At(AKind, Row) < 0 && Offers(Row))
                Target = Row;
        if (Target < 0)
            Target = Offers(AGrid->FocusedCell().Row) ? AGrid->FocusedCell().Row : 0;
        AGrid->SetFocusedCell({1, Target});
    };
    if (ABreakers)
        Move(InspectorGrid1, rk38::TGrid::Breaker);
    if (AAccessories)
        Move(InspectorGrid2, rk38::TGrid::Accessory);
}

// ---- Order codes and questionnaire files ----------------------------------------------------------

void TMainForm::CreateShortcuts() {
    const std::initializer_list<std::pair<QKeySequence, QPushButton*>> Shortcuts = {
        {QKeySequence(Qt::CTRL | Qt::Key_K), Button4},
        {QKeySequence(Qt::CTRL | Qt::Key_O), Button5},
        {QKeySequence(Qt::CTRL | Qt::Key_S), Button6}};
    for (const auto& [Keys, Button] : Shortcuts) {
        auto* Shortcut = new QShortcut(Keys, this);
        Shortcut->setContext(Qt::WindowShortcut);
        // Through the button, so that a disabled command stays disabled for its keys too.
        connect(Shortcut, &QShortcut::activated, Button, &QPushButton::click);
        Button->setToolTip(Keys.toString(QKeySequence::NativeText));
    }
    qApp->installEventFilter(this);
}

bool TMainForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
    // The text fields claim Ctrl+K (delete to the end of the line on some systems) before the window's
    // shortcut sees it; within this window the commands win.
    if (AEvent->type() == QEvent::ShortcutOverride && AWatched->isWidgetType() &&
        static_cast<QWidget*>(AWatched)->window() == this) {
        const QKeySequence Pressed(static_cast<QKeyEvent*>(AEvent)->keyCombination());
        for (const QShortcut* Shortcut : findChildren<QShortcut*>(Qt::FindDirectChildrenOnly)) {
            if (Shortcut->key() == Pressed) {
                AEvent->ignore();
                return true;
            }
        }
    }
    return QWidget::eventFilter(AWatched, AEvent);
}

void TMainForm::ShowConfiguration(const rk38::TSelections& ASelections, int AModel) {
    ClearResultMemos();
    FSession.Take(ASelections, AModel);
    ReopenEditor(InspectorGrid1, true);
    ReopenEditor(InspectorGrid2, true);

    const int Table = rk38::TableOf(FSession.Selections());
    TableIDLabel->setText(
        Table >= 0 ? ToQString(rk38::TableLabel(rk38::CatalogTables[static_cast<std::size_t>(Table)].TableNo))
                   : QString());

    const bool Complete = FSession.Complete();
    if (Complete) {
        FModelChoices.clear();
        for (const int Model : rk38::ModelCandidates(FSession.Selections()))
            FModelChoices.append({ToQString(rk38::Models[Model].Name), Model});
        ShowResultTexts();
    }
    Button1->setEnabled(Complete);
}

void TMainForm::Button4Click() {
    const std::optional<QString> Code = AskOrderCode(this, Memo2->toPlainText(), [](const QString& ACode) {
        const rk38::TExpected<rk38::TDecodedCode> Decoded = rk38::DecodeOrderCode(FromQString(ACode));
        return Decoded ? QString() : ToQString(Decoded.error().Message);
    });
    if (!Code)
        return;
    if (const rk38::TExpected<rk38::TDecodedCode> Decoded = rk38::DecodeOrderCode(FromQString(*Code)))
        ShowConfiguration(Decoded->Selections, Decoded->Model);
}

TMainForm::TQuestionnaireState TMainForm::CurrentState() const {
    return {TypedFields(), FSession.Selections(), FSession.Model()};
}

void TMainForm::MarkUnmodified() {
    FKeptState = CurrentState();
}

bool TMainForm::IsModified() const {
    return !(CurrentState() == FKeptState);
}

bool TMainForm::ConfirmDiscard() {
    if (!IsModified())
        return true;
    switch (FDocumentSeams.AskSaveChanges(this)) {
    case TSaveChangesAnswer::Save:
        return Button6Click();
    case TSaveChangesAnswer::Discard:
        return true;
    case TSaveChangesAnswer::Cancel:
        break;
    }
    return false;
}

void TMainForm::closeEvent(QCloseEvent* AEvent) {
    if (ConfirmDiscard())
        AEvent->accept();
    else
        AEvent->ignore();
}

void TMainForm::Button5Click() {
    if (!ConfirmDiscard())
        return;
    if (const std::optional<QString> Path = FDocumentSeams.AskOpenFileName(this, FDataFileName))
        OpenQuestionnaire(*Path);
}

bool TMainForm::Button6Click() {
    const std::optional<QString> Chosen = FDocumentSeams.AskSaveFileName(this, FDataFileName);
    if (!Chosen)
        return false;
    FSession.SetFields(TypedFields());
    // UTF-16 converts to the native path encoding on every system.
    const std::filesystem::path Path(Chosen->toStdU16String());
    if (const rk38::TExpected<void> Written = rk38::SaveFile(Path, QuestionnaireFileText(FSession));
        !Written) {
        FDocumentSeams.ShowError(this, ToQString(Written.error().Message));
        return false;
    }
    FDataFileName = *Chosen;
    MarkUnmodified();
    return true;
}

bool TMainForm::OpenQuestionnaire(const QString& APath) {
    const rk38::TExpected<rk38::TQuestionnaireSession> Opened = ReadQuestionnaireFile(APath.toStdU16String());
    if (!Opened) {
        FDocumentSeams.ShowError(this,
                                 QStringLiteral("Опросный лист «%1» не открыт: %2")
                                     .arg(QFileInfo(APath).fileName(), ToQString(Opened.error().Message)));
        return false;
    }
    const rk38::TQuestionnaireFields& Fields = Opened->Fields();
    Edit1->setText(ToQString(Fields.Organisation));
    Edit2->setText(ToQString(Fields.Address));
    Edit3->setText(ToQString(Fields.Contact));
    Edit4->setValue(Fields.Quantity);
    // The memo separates its lines by LF, whatever the file used.
    QString Notes = ToQString(Fields.Notes);
    Notes.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Memo4->setPlainText(Notes);
    ShowConfiguration(Opened->Selections(), Opened->Model());
    FDataFileName = APath;
    MarkUnmodified();
    return true;
}
