#include "app/MainFrm.h"

#include "app/Cp1251Input.h"
#include "app/FindFrm.h"
#include "app/OrderCodeFrm.h"
#include "app/PdfGlyph.h"
#ifdef RK38_HAVE_PRINT
#include "app/PrintCommand.h"
#endif
#include "app/QtText.h"
#include "app/QuestionnaireFile.h"
#include "app/QuestionnaireHistory.h"
#include "app/RecoveryCopy.h"
#include "app/WheelGuard.h"
#include "platform/file/SaveFile.h"
#include "report/TypedFields.h"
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
#include <QMenu>
#include <QPainter>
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
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : AFamilies)
        if (installed.contains(family, Qt::CaseInsensitive))
            return {family};
    return AFamilies;
}

// The fonts of the window; where a face is missing the next one of the list stands in.
QFont WindowFont(int APixelSize) {
    static const QStringList families =
        InstalledFamily({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                         QStringLiteral("Liberation Sans")});
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(APixelSize);
    return font;
}

QFont HeaderFont() {
    static const QStringList families = InstalledFamily(
        {QStringLiteral("Arial Unicode MS"), QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(15);
    return font;
}

// A band's caption in a sunken panel a pixel wide, as a label framed by a sunken panel shows it, but
// with the panel's two shades filled in rectangles a pixel wide: a frame strokes them as lines.
class THeaderLabel final : public QLabel {
public:
    THeaderLabel(const QString& ACaption, QWidget* AParent) : QLabel(ACaption, AParent) {
        setContentsMargins(1, 1, 1, 1); // the panel's room
    }

protected:
    void paintEvent(QPaintEvent* AEvent) override {
        QLabel::paintEvent(AEvent);
        const QRect r = rect();
        if (r.width() < 1 || r.height() < 1)
            return;
        QPainter painter(this);
        const QColor dark = palette().dark().color(), light = palette().light().color();
        const int x = r.x(), y = r.y(), w = r.width(), h = r.height();
        painter.fillRect(QRect(QPoint(x, y), QPoint(x + w - 2, y)), dark);
        painter.fillRect(QRect(QPoint(x, y), QPoint(x, y + h - 2)), dark);
        painter.fillRect(QRect(QPoint(x, y + h - 1), QPoint(x + w - 1, y + h - 1)), light);
        painter.fillRect(QRect(QPoint(x + w - 1, y), QPoint(x + w - 1, y + h - 2)), light);
    }
};

QLabel* MakeHeader(QWidget* AParent, const char* AName, const QString& ACaption) {
    auto* header = new THeaderLabel(ACaption, AParent);
    header->setObjectName(QLatin1String(AName));
    header->setTextFormat(Qt::PlainText);
    header->setFont(HeaderFont());
    // The indent a framed label gives its text: half an "x".
    header->setIndent(header->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2);
    QPalette palette = header->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    header->setPalette(palette);
    header->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return header;
}

QFrame* MakePanel(QWidget* AParent, const char* AName, bool ABorder) {
    auto* panel = new QFrame(AParent);
    panel->setObjectName(QLatin1String(AName));
    panel->setFrameStyle(ABorder ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
    panel->setLineWidth(1);
    return panel;
}

// A label sized to its text; APanel's border, if any, lies outside the layout's coordinates.
QLabel* MakeLabel(QFrame* APanel, const char* AName, const QString& AText, int ALeft, int ATop) {
    auto* label = new QLabel(AText, APanel);
    label->setObjectName(QLatin1String(AName));
    label->setTextFormat(Qt::PlainText);
    // The size of its text, as its size hint gives it, measured once: the hint lays the text out thrice.
    label->resize(label->fontMetrics().boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft, AText).size());
    label->move(APanel->frameWidth() + ALeft, APanel->frameWidth() + ATop);
    return label;
}

QLineEdit* MakeEdit(QFrame* APanel, const char* AName, int ALeft, int ATop, rk38::TTypedField AField) {
    auto* edit = new QLineEdit(APanel);
    edit->setObjectName(QLatin1String(AName));
    edit->setGeometry(APanel->frameWidth() + ALeft, APanel->frameWidth() + ATop, EditWidth, 21);
    RestrictToCp1251(edit, AField);
    return edit;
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
    QPalette palette = AMemo->palette();
    palette.setBrush(QPalette::Inactive, QPalette::Highlight,
                     palette.brush(QPalette::Active, QPalette::Midlight));
    palette.setBrush(QPalette::Inactive, QPalette::HighlightedText,
                     palette.brush(QPalette::Active, QPalette::Text));
    AMemo->setPalette(palette);
}

// A memo that is never shown but holds a text (the order code): its font is the one it would show, but
// its text is laid out in it only once it is shown, not at every change of the font while it is hidden.
class THiddenMemo final : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void changeEvent(QEvent* AEvent) override {
        if (AEvent->type() == QEvent::FontChange && isHidden()) {
            FFontPending = true;
            QAbstractScrollArea::changeEvent(AEvent);
            return;
        }
        QPlainTextEdit::changeEvent(AEvent);
    }
    void showEvent(QShowEvent* AEvent) override {
        if (FFontPending) {
            FFontPending = false;
            document()->setDefaultFont(font());
        }
        QPlainTextEdit::showEvent(AEvent);
    }

private:
    bool FFontPending = false;
};

// The number of lines a memo holds: none when it is empty, and a line break at the very end starts no
// further line.
int MemoLineCount(const QPlainTextEdit* AMemo) {
    const QString text = AMemo->toPlainText();
    if (text.isEmpty())
        return 0;
    const int breaks = static_cast<int>(text.count(QLatin1Char('\n')));
    return text.endsWith(QLatin1Char('\n')) ? breaks : breaks + 1;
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
    TValueList list;
    list.reserve(static_cast<qsizetype>(AItems.size()));
    for (const rk38::TParamItem& item : AItems)
        list.append({ToQString(item.Name), item.Mask});
    return list;
}

// Turns the in-place editor of AGrid off and on, repainting the grid in between; the editor is turned
// on again also when the repaint throws.
void ReopenEditor(TInspectorGrid* AGrid, bool ARepaint) {
    AGrid->SetAlwaysEdit(false);
    const auto reopen = qScopeGuard([AGrid] { AGrid->SetAlwaysEdit(true); });
    if (ARepaint)
        AGrid->InvalidateGrid();
}

// The frame that the window system draws around AWindow; empty while it has none yet, and while a
// window manager is still putting it on (X11 then reports sizes that no frame has).
QMargins FrameOf(const QWidget* AWindow) {
    constexpr int maxFrame = 200;
    const QRect outer = AWindow->frameGeometry();
    const QRect inner = AWindow->geometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    for (const int side : {frame.left(), frame.top(), frame.right(), frame.bottom()})
        if (side < 0 || side > maxFrame)
            return {};
    return frame;
}

// Whether AWidget takes typed text: an editable line, memo or spin box, whose own undo goes first.
bool EditsText(const QWidget* AWidget) {
    if (const auto* line = qobject_cast<const QLineEdit*>(AWidget))
        return !line->isReadOnly();
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(AWidget))
        return !memo->isReadOnly();
    return qobject_cast<const QAbstractSpinBox*>(AWidget) != nullptr;
}

} // namespace

TMainForm::TMainForm(QWidget* AParent) : QWidget(AParent) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(ProgramTitle());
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
    FHistory = new TQuestionnaireHistory(
        this, [this](const TQuestionnaireState& AState, bool AFields) { ApplyState(AState, AFields); });
    FRecovery = new TRecoveryCopy(this, [this]() -> std::optional<std::string> {
        if (!IsModified())
            return std::nullopt;
        FSession.SetFields(TypedFields());
        return QuestionnaireFileText(FSession);
    });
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
    QWidget* const bands = FBandPanel;

    StaticText1 =
        MakeHeader(bands, "StaticText1", QStringLiteral(" Данные организации, заполнившей опросный лист"));

    Panel2 = MakePanel(bands, "Panel2", true);
    Label1 = MakeLabel(Panel2, "Label1", QStringLiteral("Наименование организации"), 8, 9);
    Edit1 = MakeEdit(Panel2, "Edit1", 216, 5, rk38::TTypedField::Organisation);
    Label2 = MakeLabel(Panel2, "Label2", QStringLiteral("Адрес и номер телефона организации"), 8, 33);
    Edit2 = MakeEdit(Panel2, "Edit2", 216, 30, rk38::TTypedField::Address);
    Label3 = MakeLabel(Panel2, "Label3", QStringLiteral("ФИО контактного лица"), 8, 59);
    Edit3 = MakeEdit(Panel2, "Edit3", 216, 55, rk38::TTypedField::Contact);

    StaticText7 = MakeHeader(bands, "StaticText7", QStringLiteral(" 1 Автоматический выключатель *"));
    InspectorGrid1 = new TInspectorGrid(bands);
    InspectorGrid1->setObjectName(QStringLiteral("InspectorGrid1"));
    InspectorGrid1->SetAlwaysEdit(true);

    StaticText2 = MakeHeader(bands, "StaticText2", QStringLiteral(" 2 Аксессуары *"));
    InspectorGrid2 = new TInspectorGrid(bands);
    InspectorGrid2->setObjectName(QStringLiteral("InspectorGrid2"));
    InspectorGrid2->SetAlwaysEdit(true);

    Panel3 = MakePanel(bands, "Panel3", false);
    Label5 = new QLabel(QStringLiteral("* Необходимо заполнить все поля!\n** В разработке"), Panel3);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setTextFormat(Qt::PlainText);
    Label5->setWordWrap(true);
    Label5->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label5->setGeometry(0, 4, 177, 26);
    Label4 = MakeLabel(Panel3, "Label4", QStringLiteral("Количество данного типоисполнения, шт."), 216, 8);
    Edit4 = new TQuantityEdit(Panel3);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    Edit4->setRange(rk38::MinQuantity, rk38::MaxQuantity);
    Edit4->setValue(1);
    Edit4->setGeometry(435, 5, 121, 22);
    Memo2 = new THiddenMemo(Panel3);
    Memo2->hide();
    SetupMemo(Memo2, "Memo2", true);
    Memo2->setFont(WindowFont(16));
    Memo2->setGeometry(624, 4, 217, 23);
    TableIDLabel = new QLabel(Panel3);
    TableIDLabel->setObjectName(QStringLiteral("TableIDLabel"));
    TableIDLabel->setTextFormat(Qt::PlainText);
    TableIDLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    TableIDLabel->setGeometry(904, 8, 64, 13);
    TableIDLabel->hide();

    StaticText6 =
        MakeHeader(bands, "StaticText6", QStringLiteral(" Дополнительные сведения (для заполнения)"));
    Memo4 = new TCp1251Memo(bands, rk38::TTypedField::Notes);
    SetupMemo(Memo4, "Memo4", false);

    StaticText3 = MakeHeader(bands, "StaticText3", QStringLiteral(" Описание"));
    Memo1 = new QPlainTextEdit(bands);
    SetupMemo(Memo1, "Memo1", true);

    StaticText5 = MakeHeader(bands, "StaticText5", QStringLiteral(" Структурный состав"));
    Memo3 = new QPlainTextEdit(bands);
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
    OrderCodeButton = new QPushButton(QStringLiteral("Код для заказа…"), Panel1);
    OrderCodeButton->setObjectName(QStringLiteral("OrderCodeButton"));
    OrderCodeButton->setGeometry(216, 8, 121, 25);
    OpenButton = new QPushButton(QStringLiteral("Открыть…"), Panel1);
    OpenButton->setObjectName(QStringLiteral("OpenButton"));
    OpenButton->setGeometry(345, 8, 90, 25);
    SaveDataButton = new QPushButton(QStringLiteral("Сохранить данные…"), Panel1);
    SaveDataButton->setObjectName(QStringLiteral("SaveDataButton"));
    SaveDataButton->setGeometry(443, 8, 121, 25);
    ProjectButton = new QPushButton(QStringLiteral("Проект…"), Panel1);
    ProjectButton->setObjectName(QStringLiteral("ProjectButton"));
    ProjectButton->setGeometry(572, 8, 90, 25);
    // Printing follows the save as PDF: the same pages, enabled with it.
    PrintButton = new QPushButton(QStringLiteral("Печать…"), Panel1);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    PrintButton->setGeometry(670, 8, 90, 25);
    PrintButton->setEnabled(false);
#ifdef RK38_HAVE_PRINT
    FSaveSeams.ShowPrintPreview = ShowPrintPreview;
#else
    PrintButton->hide();
#endif
    FindButton = new QPushButton(QStringLiteral("Подбор…"), Panel1);
    FindButton->setObjectName(QStringLiteral("FindButton"));
    FindButton->setGeometry(768, 8, 90, 25);

    connect(Button1, &QPushButton::clicked, this, &TMainForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TMainForm::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TMainForm::Button3Click);
    connect(OrderCodeButton, &QPushButton::clicked, this, &TMainForm::OrderCodeButtonClick);
    connect(OpenButton, &QPushButton::clicked, this, &TMainForm::OpenButtonClick);
    connect(SaveDataButton, &QPushButton::clicked, this, &TMainForm::SaveDataButtonClick);
    connect(ProjectButton, &QPushButton::clicked, this, &TMainForm::ProjectButtonClick);
    connect(PrintButton, &QPushButton::clicked, this, &TMainForm::PrintButtonClick);
    connect(FindButton, &QPushButton::clicked, this, &TMainForm::FindButtonClick);

    // What a screen reader says of each field: its label, or the caption of its band.
    for (const auto& [label, field] :
         {std::pair<QLabel*, QWidget*>{Label1, Edit1}, {Label2, Edit2}, {Label3, Edit3}, {Label4, Edit4}})
        label->setBuddy(field);
    for (const auto& [header, widget] :
         {std::pair<QLabel*, QWidget*>{StaticText6, Memo4}, {StaticText3, Memo1}, {StaticText5, Memo3}})
        widget->setAccessibleName(header->text().trimmed());
    InspectorGrid1->SetAccessibleName(StaticText7->text().trimmed());
    InspectorGrid2->SetAccessibleName(StaticText2->text().trimmed());
    Edit4->setAccessibleName(Label4->text());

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

    // A stray turn of the wheel changes no value.
    new TWheelGuard(this);

    // The title follows every change of the questionnaire.
    for (QLineEdit* edit : {Edit1, Edit2, Edit3})
        connect(edit, &QLineEdit::textChanged, this, &TMainForm::UpdateTitle);
    connect(Edit4, &QSpinBox::valueChanged, this, &TMainForm::UpdateTitle);
    connect(Memo4, &QPlainTextEdit::textChanged, this, &TMainForm::UpdateTitle);

    // Tab and a click scroll the focused control into view.
    FFocusWatch = connect(qApp, &QApplication::focusChanged, this,
                          [this](QWidget*, QWidget* ANow) { ShowBandOf(ANow); });
}

void TMainForm::SetTabOrder() {
    // Memo4 comes last although it stands above Memo1.
    // The bottom row from left to right, then Memo4.
    const std::initializer_list<QWidget*> order = {
        Edit1,          Edit2,         Edit3,       InspectorGrid1, InspectorGrid2,  Edit4,
        Memo1,          Memo3,         Button1,     Button3,        OrderCodeButton, OpenButton,
        SaveDataButton, ProjectButton, PrintButton, FindButton,     Button2,         Memo4};
    QWidget* previous = nullptr;
    for (QWidget* widget : order) {
        if (previous != nullptr)
            setTabOrder(previous, widget);
        previous = widget;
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
    for (TInspectorGrid* grid : {InspectorGrid1, InspectorGrid2}) {
        grid->OnGetCellText = nullptr;
        grid->OnGetEditText = nullptr;
        grid->OnGetEditStyle = nullptr;
        grid->OnGetEditList = nullptr;
        grid->OnEditCanModify = nullptr;
        grid->OnEditCloseUp = nullptr;
    }
}

void TMainForm::BindReportEvents() {
    // The datasets answer from the contents as they were when the save began, through the binding that
    // every front end's PDF goes through.
    rk38::BindQuestionnaireData(frxReport1, FSaveInput);
}

void TMainForm::LayoutBands() {
    // Every band is aligned to the top and spans the client width, the button row right below the
    // bands. A window lower than that keeps the button row at its bottom edge and lets the bands above
    // it scroll; the scroll bar then takes the right border and a little of the bands' width.
    // A window higher than that gives the extra height to the last band, the structural composition,
    // so that the button row stays at the bottom edge with nothing empty below it.
    const int room = std::max(0, height() - 2 * BorderWidth - ButtonRowHeight);
    const bool scrolls = room < BandsHeight;
    const int viewHeight = std::min(room, BandsHeight);
    const int extra = std::max(0, room - BandsHeight);
    int bandWidth = std::max(0, width() - 2 * BorderWidth);
    if (scrolls) {
        FBandScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        const int bar = FBandScroll->verticalScrollBar()->sizeHint().width();
        FBandScroll->setGeometry(BorderWidth, BorderWidth, std::max(0, width() - BorderWidth), viewHeight);
        bandWidth = std::max(0, width() - BorderWidth - bar);
    } else {
        FBandScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        FBandScroll->setGeometry(BorderWidth, BorderWidth, bandWidth, viewHeight);
    }
    FBandPanel->resize(bandWidth, BandsHeight + extra);
    FBandScroll->resize(FBandScroll->width(), viewHeight + extra);
    int top = 0;
    for (const TBand& band : FBands) {
        const int bandHeight = band.Widget == FBands.back().Widget ? band.Height + extra : band.Height;
        band.Widget->setGeometry(0, top, bandWidth, bandHeight);
        top += bandHeight;
    }
    Panel1->setGeometry(BorderWidth, BorderWidth + viewHeight + extra, std::max(0, width() - 2 * BorderWidth),
                        ButtonRowHeight);
    Button2->move(Panel1->width() - Button2RightGap - Button2Width, Button2->y());
}

void TMainForm::ShowBandOf(QWidget* AWidget) {
    if (AWidget == nullptr || !FBandPanel->isAncestorOf(AWidget))
        return;
    QWidget* band = AWidget;
    while (band->parentWidget() != FBandPanel)
        band = band->parentWidget();
    // The whole band with the header above it, as far as the view holds them.
    QRect shown = band->geometry();
    const auto at =
        std::find_if(FBands.begin(), FBands.end(), [band](const TBand& B) { return B.Widget == band; });
    if (at != FBands.begin() && at != FBands.end() && qobject_cast<QLabel*>(std::prev(at)->Widget) != nullptr)
        shown.setTop(std::prev(at)->Widget->y());
    FBandScroll->ensureVisible(shown.center().x(), shown.bottom() + 1, 0, 0);
    FBandScroll->ensureVisible(shown.center().x(), shown.top(), 0, 0);
}

void TMainForm::FitIntoScreen() {
    QScreen* windowScreen = screen();
    if (windowScreen == nullptr)
        return;
    if (!FFitted)
        FScreenWatch =
            connect(windowScreen, &QScreen::availableGeometryChanged, this, [this](const QRect& AArea) {
                if (!AArea.contains(frameGeometry()))
                    FitIntoScreen();
            });
    FFitted = true;
    FFitFrame = FrameOf(this);
    const QMargins frame = FFitFrame.isNull() ? GuessedFrame : FFitFrame;
    const QRect area = windowScreen->availableGeometry();
    const QSize room = area.size().shrunkBy(frame);
    // The minimum never asks for more than the area holds; within it the button row always shows.
    setMinimumSize(std::min(ClientWidth, room.width()), std::min(MinClientHeight, room.height()));
    resize(size().boundedTo(room).expandedTo(minimumSize()));
    QRect outer(QPoint(0, 0), size().grownBy(frame));
    outer.moveCenter(area.center());
    outer.moveTopLeft(QPoint(std::max(outer.left(), area.left()), std::max(outer.top(), area.top())));
    move(outer.topLeft());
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
    auto* watch = new QTimer(this);
    watch->setInterval(FrameWatchInterval);
    connect(watch, &QTimer::timeout, this, [this, watch, ticks = 0]() mutable {
        if (++ticks >= FrameWatchTicks)
            watch->deleteLater();
        const QMargins frame = FrameOf(this);
        if (isVisible() && !frame.isNull() && frame != FFitFrame)
            FitIntoScreen();
    });
    watch->start();
}

void TMainForm::FormCreate() {
    FEditItems.clear();
    FModelChoices.clear();

    for (int row = 0; row < rk38::BreakerRowCount; ++row)
        FBreakerLists[row] = MakeValueList(rk38::ValueList(rk38::TGrid::Breaker, row));
    for (int row = 0; row < rk38::AccessoryRowCount; ++row)
        FAccessoryLists[row] = MakeValueList(rk38::ValueList(rk38::TGrid::Accessory, row));

    // Before the grids get their rows, which they ask the texts of.
    FSession.Reset();

    InspectorGrid1->SetRowCount(rk38::BreakerRowCount);
    InspectorGrid1->SetColumnWidth(0, Column0Width);
    InspectorGrid2->SetRowCount(rk38::AccessoryRowCount);
    InspectorGrid2->SetColumnWidth(0, Column0Width);

    TableIDLabel->setText(QString());
}

void TMainForm::FormDestroy() {
    for (TValueList& list : FBreakerLists)
        list.clear();
    for (TValueList& list : FAccessoryLists)
        list.clear();
    FModelChoices.clear();
    FEditItems.clear();
}

void TMainForm::ClearResultMemos() {
    for (QPlainTextEdit* memo : {Memo1, Memo2, Memo3}) {
        if (MemoLineCount(memo) > 0)
            memo->clear();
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
        const int selection = FSession.Selections().At(AGrid, ACell.Row);
        AText = selection >= 0 ? ListOf(AGrid, ACell.Row)[selection].Text : QString();
    }
}

void TMainForm::GridEditList(rk38::TGrid AGrid, TGridCell ACell, QStringList& AItems) {
    FEditItems.clear();
    if (ACell.Row < 0 || ACell.Row >= rk38::RowCount(AGrid))
        return;
    const rk38::TEditList list = FSession.Offers(AGrid, ACell.Row);
    if (list.TablePos >= 0)
        TableIDLabel->setText(ToQString(rk38::TableLabel(rk38::CatalogTables[list.TablePos].TableNo)));
    for (const std::int8_t position : list.Items)
        FEditItems.append(ListOf(AGrid, ACell.Row)[position].Text);
    AItems = FEditItems;
}

std::optional<rk38::TPick> TMainForm::GridPick(rk38::TGrid AGrid, TGridCell ACell, int AIndex) {
    // An index past the last offered items names no item: nothing was picked.
    if (AIndex < 0 || AIndex >= FEditItems.size() || ACell.Row < 0 || ACell.Row >= rk38::RowCount(AGrid))
        return std::nullopt;
    ClearResultMemos();
    const int position = IndexOfText(ListOf(AGrid, ACell.Row), FEditItems[AIndex]);
    // The item is one the row offers: the session refuses nothing the drop-down showed.
    const rk38::TExpected<rk38::TPick> pick = FSession.Pick(AGrid, ACell.Row, position);
    if (!pick)
        return std::nullopt;
    return *pick;
}

void TMainForm::InspectorGrid1GetEditStyle(TInspectorGrid* ASender, TGridCell ACell,
                                           TInspectorGrid::TGridEditStyle& AStyle) {
    if (ACell.Col != 1)
        return;
    const rk38::TGrid grid = ASender == InspectorGrid1 ? rk38::TGrid::Breaker : rk38::TGrid::Accessory;
    AStyle = FSession.HasDropDown(grid, ACell.Row) ? TInspectorGrid::gePickList : TInspectorGrid::geSimple;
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
    const TQuestionnaireState before = CurrentState();
    const std::optional<rk38::TPick> pick = GridPick(rk38::TGrid::Breaker, ACell, AIndex);
    if (!pick)
        return;
    const auto record =
        qScopeGuard([&] { FHistory->Record(QStringLiteral("Выбор"), before, CurrentState(), false); });
    for (const int row : pick->ClearedRows)
        InspectorGrid1->InvalidateCell({1, row});
    if (pick->SubtypeFixed)
        InspectorGrid1->InvalidateCell({1, rk38::BreakerRow::TripUnitSubtype});

    // The accessory cells change only when a set row was cleared: a pick that clears none repaints none.
    if (pick->AccessoryCleared) {
        InspectorGrid2->InvalidateGrid();
        // Closes the accessory editor and opens it anew with the emptied value.
        ReopenEditor(InspectorGrid2, false);
        InspectorGrid1->setFocus();
    }
    Button1->setEnabled(false);
    MoveToOpenRows(true, true);
    UpdateTitle();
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
    const TQuestionnaireState before = CurrentState();
    const std::optional<rk38::TPick> pick = GridPick(rk38::TGrid::Accessory, ACell, AIndex);
    if (!pick)
        return;
    const auto record =
        qScopeGuard([&] { FHistory->Record(QStringLiteral("Выбор"), before, CurrentState(), false); });
    for (const int row : pick->ClearedRows)
        InspectorGrid2->InvalidateCell({1, row});
    MoveToOpenRows(false, true);

    Button1->setEnabled(pick->Complete);
    if (pick->Complete)
        BuildResultTexts();
    UpdateTitle();
}

// ---- Result texts ----------------------------------------------------------------------------------

void TMainForm::ResolveModel() {
    // The dialog is shown only when two or more models fit.
    FModelChoices.clear();
    FSession.Resolve([this](const std::vector<int>& ACandidates) {
        for (const int model : ACandidates)
            FModelChoices.append({ToQString(rk38::Models[model].Name), model});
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

    const rk38::TResultTexts& texts = FSession.Texts();
    // With no model determined the description is the one sentence saying so; no code, no structure.
    Memo1->setPlainText(ToQString(texts.Description));
    if (FSession.Model() <= 0)
        return;
    Memo2->setPlainText(ToQString(texts.OrderCode));

    Memo3->setUpdatesEnabled(false);
    const auto endUpdate = qScopeGuard([this] { Memo3->setUpdatesEnabled(true); });
    Memo3->appendPlainText(ToQString(texts.Structure));
}

// ---- Commands --------------------------------------------------------------------------------------

rk38::TQuestionnaireFields TMainForm::TypedFields() const {
    rk38::TQuestionnaireFields fields;
    fields.Organisation = FromQString(Edit1->text());
    fields.Address = FromQString(Edit2->text());
    fields.Contact = FromQString(Edit3->text());
    fields.Quantity = Edit4->value();
    fields.Notes = FromQString(Memo4->toPlainText());
    return fields;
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
    const auto saveEnded = qScopeGuard([this] { FSaving = false; });

    const QString fileName = FExportFileName;
    if (!PrepareQuestionnaire())
        return;

    const std::optional<QString> chosen = FSaveSeams.AskSaveFileName(this, fileName);
    if (!chosen)
        return;
    FExportFileName = *chosen;

    // UTF-16 converts to the native path encoding on every system.
    const std::filesystem::path path(FExportFileName.toStdU16String());
    rk38::TExpected<void> written;
    RunWithProgress(this, QStringLiteral("Запись файла pdf…"), FSaveSeams.ProgressDelay, [&] {
        const std::string pdf =
            rk38::ExportQuestionnairePdf(frxReport1, FSaveSeams.Now(), FSaveInput.Document);
        written = rk38::SaveFile(path, pdf);
    });
    if (!written)
        FSaveSeams.ShowError(this, ToQString(written.error().Message));
    else
        MarkUnmodified();
}

bool TMainForm::PrepareQuestionnaire() {
    FSaveInput = SaveInput();
    rk38::FillQuestionnaire(frxReport1, FSaveInput);
    rk38::TExpected<void, rk38::TPrepareErrors> prepared;
    RunWithProgress(this, QStringLiteral("Подготовка опросного листа…"), FSaveSeams.ProgressDelay,
                    [&] { prepared = frxReport1.Prepare(); });
    if (!prepared)
        FSaveSeams.ShowError(this, PreparationErrorText(prepared.error().Messages));
    return static_cast<bool>(prepared);
}

void TMainForm::PrintButtonClick() {
    if (FSaving || !FSaveSeams.ShowPrintPreview)
        return;
    FSaving = true;
    const auto printEnded = qScopeGuard([this] { FSaving = false; });
    if (PrepareQuestionnaire())
        FSaveSeams.ShowPrintPreview(this, frxReport1.PreparedPages());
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
    if (!ConfirmDiscard())
        return;
    const TQuestionnaireState before = CurrentState();
    ResetQuestionnaire();
    FHistory->Record(QStringLiteral("Сброс"), before, CurrentState(), true);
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
    const auto move = [this](TInspectorGrid* AGrid, rk38::TGrid AKind) {
        const auto offers = [&](int ARow) { return !FSession.Offers(AKind, ARow).Items.empty(); };
        int target = -1;
        for (int row = 0; row < rk38::RowCount(AKind) && target < 0; ++row)
            if (FSession.Selections().At(AKind, row) < 0 && offers(row))
                target = row;
        if (target < 0)
            target = offers(AGrid->FocusedCell().Row) ? AGrid->FocusedCell().Row : 0;
        AGrid->SetFocusedCell({1, target});
    };
    if (ABreakers)
        move(InspectorGrid1, rk38::TGrid::Breaker);
    if (AAccessories)
        move(InspectorGrid2, rk38::TGrid::Accessory);
}

// ---- Order codes and questionnaire files ----------------------------------------------------------

void TMainForm::CreateShortcuts() {
    const std::initializer_list<std::pair<QKeySequence, QPushButton*>> shortcuts = {
        {QKeySequence(Qt::CTRL | Qt::Key_E), Button1},
        {QKeySequence(Qt::CTRL | Qt::Key_K), OrderCodeButton},
        {QKeySequence(Qt::CTRL | Qt::Key_O), OpenButton},
        {QKeySequence(Qt::CTRL | Qt::Key_S), SaveDataButton},
        {QKeySequence(Qt::CTRL | Qt::Key_P), PrintButton},
        {QKeySequence(Qt::CTRL | Qt::Key_F), FindButton}};
    for (const auto& [keys, button] : shortcuts) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        // Through the button, so that a disabled command stays disabled for its keys too.
        connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
        button->setToolTip(keys.toString(QKeySequence::NativeText));
    }
    // Undo and redo of the questionnaire's changes; a text field with the focus undoes its own typing.
    const std::initializer_list<std::pair<QKeySequence, bool>> history = {
        {QKeySequence(Qt::CTRL | Qt::Key_Z), false},
        {QKeySequence(Qt::CTRL | Qt::Key_Y), true},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), true}};
    for (const auto& [keys, redo] : history) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setProperty("rk38YieldsToText", true);
        if (redo)
            connect(shortcut, &QShortcut::activated, this, [this] { FHistory->redo(); });
        else
            connect(shortcut, &QShortcut::activated, this, [this] { FHistory->undo(); });
    }
    qApp->installEventFilter(this);
}

bool TMainForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
    // "Печать…" is enabled exactly while "Сохранить в pdf" is.
    if (AWatched == Button1 && AEvent->type() == QEvent::EnabledChange)
        PrintButton->setEnabled(Button1->isEnabled());
    // The text fields claim Ctrl+K (delete to the end of the line on some systems) before the window's
    // shortcut sees it; within this window the commands win.
    if (AEvent->type() == QEvent::ShortcutOverride && AWatched->isWidgetType() &&
        static_cast<QWidget*>(AWatched)->window() == this) {
        const QKeySequence pressed(static_cast<QKeyEvent*>(AEvent)->keyCombination());
        for (const QShortcut* shortcut : findChildren<QShortcut*>(Qt::FindDirectChildrenOnly)) {
            if (shortcut->property("rk38YieldsToText").toBool() && EditsText(static_cast<QWidget*>(AWatched)))
                continue;
            if (shortcut->key() == pressed) {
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

    const int table = rk38::TableOf(FSession.Selections());
    TableIDLabel->setText(
        table >= 0 ? ToQString(rk38::TableLabel(rk38::CatalogTables[static_cast<std::size_t>(table)].TableNo))
                   : QString());

    const bool complete = FSession.Complete();
    if (complete) {
        FModelChoices.clear();
        for (const int model : rk38::ModelCandidates(FSession.Selections()))
            FModelChoices.append({ToQString(rk38::Models[model].Name), model});
        ShowResultTexts();
    }
    Button1->setEnabled(complete);
    UpdateTitle();
}

void TMainForm::OrderCodeButtonClick() {
    const std::optional<QString> code = AskOrderCode(this, Memo2->toPlainText(), [](const QString& ACode) {
        const rk38::TExpected<rk38::TDecodedCode> decoded = rk38::DecodeOrderCode(FromQString(ACode));
        return decoded ? QString() : ToQString(decoded.error().Message);
    });
    if (!code || !ConfirmDiscard())
        return;
    if (const rk38::TExpected<rk38::TDecodedCode> decoded = rk38::DecodeOrderCode(FromQString(*code))) {
        const TQuestionnaireState before = CurrentState();
        ShowConfiguration(decoded->Selections, decoded->Model);
        FHistory->Record(QStringLiteral("Код для заказа"), before, CurrentState(), false);
    }
}

void TMainForm::FindButtonClick() {
    const std::optional<TFoundConfiguration> found = AskFoundConfiguration(this);
    if (!found || !ConfirmDiscard())
        return;
    int model = found->Model;
    if (model == 0) {
        // The model is free: the model-choice dialog asks when two fit, as after a pick.
        TModelChoices choices;
        for (const int candidate : rk38::ModelCandidates(found->Selections))
            choices.append({ToQString(rk38::Models[candidate].Name), candidate});
        model = choices.size() > 1 ? ChooseModel(this, choices) : choices.front().Value;
    }
    const TQuestionnaireState before = CurrentState();
    ShowConfiguration(found->Selections, model);
    FHistory->Record(QStringLiteral("Подбор по параметрам"), before, CurrentState(), false);
}

TQuestionnaireState TMainForm::CurrentState() const {
    return {TypedFields(), FSession.Selections(), FSession.Model()};
}

void TMainForm::MarkUnmodified() {
    FKeptState = CurrentState();
    UpdateTitle();
}

void TMainForm::UpdateTitle() {
    setWindowTitle(DocumentTitle(FDataFileName, IsModified()));
}

bool TMainForm::IsModified() const {
    return !(CurrentState() == FKeptState);
}

bool TMainForm::ConfirmDiscard() {
    if (!IsModified())
        return true;
    switch (FDocumentSeams.AskSaveChanges(this)) {
    case TSaveChangesAnswer::Save:
        return SaveDataButtonClick();
    case TSaveChangesAnswer::Discard:
        return true;
    case TSaveChangesAnswer::Cancel:
        break;
    }
    return false;
}

void TMainForm::closeEvent(QCloseEvent* AEvent) {
    if (ConfirmDiscard()) {
        // A normal close: nothing is left to recover.
        FRecovery->Remove();
        AEvent->accept();
    } else {
        AEvent->ignore();
    }
}

void TMainForm::OpenButtonClick() {
    if (!ConfirmDiscard())
        return;
    std::optional<QString> path;
    if (const QList<TRecentFile> recent = FRecentFiles.Files(); !recent.isEmpty()) {
        path = FDocumentSeams.ChooseRecent(OpenButton, recent);
        if (!path)
            return;
        if (!path->isEmpty() && !QFileInfo(*path).isFile()) {
            FRecentFiles.Remove(*path);
            FDocumentSeams.ShowError(
                this,
                QStringLiteral("Файла «%1» больше нет; он убран из списка последних файлов.").arg(*path));
            return;
        }
    }
    if (!path || path->isEmpty())
        path = FDocumentSeams.AskOpenFileName(this, FDataFileName);
    if (path)
        OpenQuestionnaire(*path);
}

bool TMainForm::SaveDataButtonClick() {
    // A questionnaire without a file of its own is offered under its order code, in the last folder.
    const QString offered =
        FDataFileName.isEmpty() || FDataFileName.endsWith(QLatin1Char('/'))
            ? ProposedFileName(FDataFileName, Memo2->toPlainText(), QString::fromUtf16(QuestionnaireSuffix))
            : FDataFileName;
    const std::optional<QString> chosen = FDocumentSeams.AskSaveFileName(this, offered);
    if (!chosen)
        return false;
    FSession.SetFields(TypedFields());
    // UTF-16 converts to the native path encoding on every system.
    const std::filesystem::path path(chosen->toStdU16String());
    if (const rk38::TExpected<void> written = rk38::SaveFile(path, QuestionnaireFileText(FSession));
        !written) {
        FDocumentSeams.ShowError(this, ToQString(written.error().Message));
        return false;
    }
    FDataFileName = *chosen;
    FRecentFiles.Add({FDataFileName, Memo2->toPlainText()});
    MarkUnmodified();
    return true;
}

bool TMainForm::OpenQuestionnaire(const QString& APath) {
    const rk38::TExpected<rk38::TQuestionnaireSession> opened =
        ReadQuestionnaireFile(APath.toStdU16String(), this);
    if (!opened) {
        FDocumentSeams.ShowError(this,
                                 QStringLiteral("Опросный лист «%1» не открыт: %2")
                                     .arg(QFileInfo(APath).fileName(), ToQString(opened.error().Message)));
        return false;
    }
    const TQuestionnaireState before = CurrentState();
    ShowQuestionnaire(*opened);
    FHistory->Record(QStringLiteral("Открытие"), before, CurrentState(), true);
    FRecentFiles.Add({APath, Memo2->toPlainText()});
    // A PDF is saved again as the PDF it was; its data file is offered beside it.
    if (APath.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        FExportFileName = APath;
        FDataFileName = APath.chopped(4) + QLatin1Char('.') + QString::fromUtf16(QuestionnaireSuffix);
    } else {
        FDataFileName = APath;
    }
    MarkUnmodified();
    return true;
}

bool TMainForm::OpenDocument(const QString& APath) {
    if (!APath.endsWith(QStringLiteral(".rk38-project.json"), Qt::CaseInsensitive))
        return OpenQuestionnaire(APath);
    rk38::TExpected<rk38::TProject> project = ReadProjectFile(APath);
    if (!project) {
        FDocumentSeams.ShowError(this,
                                 QStringLiteral("Проект «%1» не открыт: %2")
                                     .arg(QFileInfo(APath).fileName(), ToQString(project.error().Message)));
        return false;
    }
    ShowProjectOrganisation(*project);
    MarkUnmodified();
    FProject = std::move(*project);
    ProjectButtonClick();
    return true;
}

// The project's dialog saves the organisation fields of the window, so an opened project's go there.
void TMainForm::ShowProjectOrganisation(const rk38::TProject& AProject) {
    Edit1->setText(ToQString(AProject.Organisation));
    Edit2->setText(ToQString(AProject.Address));
    Edit3->setText(ToQString(AProject.Contact));
}

void TMainForm::ShowQuestionnaire(const rk38::TQuestionnaireSession& ASession) {
    ShowFields(ASession.Fields());
    ShowConfiguration(ASession.Selections(), ASession.Model());
}

void TMainForm::ProjectButtonClick() {
    const auto current = [this]() -> std::optional<rk38::TQuestionnaireSession> {
        if (!FSession.Complete())
            return std::nullopt;
        rk38::TQuestionnaireSession session = FSession;
        session.SetFields(TypedFields());
        return session;
    };
    // A position shown in the window keeps the window's organisation fields.
    const auto open = [this](const rk38::TQuestionnaireSession& ASession) {
        rk38::TQuestionnaireSession shown = ASession;
        rk38::TQuestionnaireFields fields = TypedFields();
        fields.Quantity = ASession.Fields().Quantity;
        fields.Notes = ASession.Fields().Notes;
        shown.SetFields(fields);
        ShowQuestionnaire(shown);
    };
    TProjectForm form(
        this, FProject, current, [this] { return TypedFields(); },
        [this](const rk38::TProject& AProject) { ShowProjectOrganisation(AProject); }, open, FProjectSeams);
    form.show();
    if (OnProjectFormShown)
        OnProjectFormShown(form);
    if (form.isVisible())
        form.exec();
}

void TMainForm::ShowFields(const rk38::TQuestionnaireFields& AFields) {
    Edit1->setText(ToQString(AFields.Organisation));
    Edit2->setText(ToQString(AFields.Address));
    Edit3->setText(ToQString(AFields.Contact));
    Edit4->setValue(AFields.Quantity);
    // The memo separates its lines by LF, whatever the file used.
    QString notes = ToQString(AFields.Notes);
    notes.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Memo4->setPlainText(notes);
}

void TMainForm::ApplyState(const TQuestionnaireState& AState, bool AFields) {
    if (AFields)
        ShowFields(AState.Fields);
    ShowConfiguration(AState.Selections, AState.Model);
    MoveToOpenRows(true, true);
}

void TMainForm::OfferRecovery() {
    if (!FRecovery->Left())
        return;
    if (!FDocumentSeams.AskRestore(this)) {
        FRecovery->Remove();
        return;
    }
    const rk38::TExpected<rk38::TQuestionnaireSession> copy =
        ReadQuestionnaireFile(FRecovery->Path().toStdU16String(), this);
    if (!copy) {
        FDocumentSeams.ShowError(
            this, QStringLiteral("Опросный лист не восстановлен: %1").arg(ToQString(copy.error().Message)));
        return;
    }
    // Restored as it was: unsaved, without a file of its own, the copy kept until it is saved.
    ShowFields(copy->Fields());
    ShowConfiguration(copy->Selections(), copy->Model());
    MoveToOpenRows(true, true);
    UpdateTitle();
}
