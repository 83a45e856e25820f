/*
 * Builds the fixed layout of the questionnaire report once and hands it out by reference. Small
 * helpers produce views with shared settings, and MakeTemplate combines them with the page, the
 * data sets and the variables into a list of bands. The parts are tied together by position and by
 * spelling: a band names its child by index in the band list, data bands name their data set by an
 * index constant, and a bracketed text such as "[Описание]" has to match a variable's name.
 * Renaming or reordering one side therefore means changing the other.
 */
#include "report/QuestionnaireTemplate.h"

namespace rk38 {

namespace {

constexpr double BandWidth = 718.1107;

constexpr TColor TitleBlue{31, 73, 125};
constexpr TColor TitleFill{219, 229, 241};
constexpr TColor Grey{128, 128, 128};

TFont Regular(double ASizePt) {
    return TFont{.SizePt = ASizePt};
}

TFont Bold(double ASizePt) {
    return TFont{.SizePt = ASizePt, .Bold = true};
}

// Sets only the place, text, font and frame. Alignment, fill, gap, stretching and data binding
// keep the defaults of TView until a caller changes them, so a view that needs one of these is
// either adjusted afterwards or wrapped in GapX5.
TView Memo(std::string_view AName, double ALeft, double ATop, double AWidth, double AHeight,
           std::string_view AText, TFont AFont, std::uint8_t AFrame) {
    return TView{.Kind = TViewKind::Memo,
                 .Name = AName,
                 .Left = ALeft,
                 .Top = ATop,
                 .Width = AWidth,
                 .Height = AHeight,
                 .Text = AText,
                 .Font = AFont,
                 .Frame = AFrame};
}

// A cell of a data row. It starts at the top of its band and has the same 18.89765 height as the
// three data bands, so at design size it fills the row. The data set and field are given twice, as
// bracketed text and as DataSet with DataField; both have to name the same column.
TView DataMemo(std::string_view AName, double ALeft, double AWidth, int ADataSet, std::string_view AOwnText,
               std::string_view AField) {
    TView view = Memo(AName, ALeft, 0, AWidth, 18.89765, AOwnText, Regular(10), FrameAll);
    view.DataSet = ADataSet;
    view.DataField = AField;
    view.GapX = 5;
    // Follows the height of the row rather than of its own text, so that the frames of two cells
    // side by side end on the same line when one of them holds more text.
    view.StretchMode = TStretchMode::smMaxHeight;
    return view;
}

// Takes the view by value and returns the changed copy, which lets it wrap a Memo call directly
// inside a band's list of views. The mode is a parameter because neighbours differ: in an
// organisation row the typed value grows with its text and the caption follows the row.
TView GapX5(TView AView, TStretchMode AMode) {
    AView.GapX = 5;
    AView.StretchMode = AMode;
    return AView;
}

// One row of the organisation table: the caption on the left, the typed value on the right.
TBandDef OrganisationRow(std::string_view ABand, double ATop, int AChild, std::string_view ACaptionBox,
                         std::string_view ACaption, std::string_view AValueBox, std::string_view AValue) {
    return TBandDef{
        .Name = ABand,
        .Kind = TBandKind::Child,
        .Top = ATop,
        .Height = 18.89765,
        .Child = AChild,
        .Stretched = true,
        .KeepChild = true,
        .Views = {GapX5(Memo(ACaptionBox, 0, 0, 272.12616, 18.89765, ACaption, Bold(10), FrameAll),
                        TStretchMode::smMaxHeight),
                  GapX5(Memo(AValueBox, 272.12616, 0, 445.98454, 18.89765, AValue, Regular(10), FrameAll),
                        TStretchMode::smActualHeight)},
    };
}

// The local views are finished before the band list is built, because the list takes copies of
// them: a change to title or orderCode after that point would not reach the template.
TReportTemplate MakeTemplate() {
    TReportTemplate t;
    t.Page = TPageDef{.Name = "Page1"};

    // The sets of 11 and 6 records serve the breaker and accessory tables, seventeen rows
    // together. Both carry the UserName frxUserDataSet1, which is why the accessory cells also
    // write frxUserDataSet1 in their texts; the index constant in DataSet is what tells the two
    // apart. Since bands and views refer to these entries by index, their order here has to agree
    // with the constants.
    t.DataSets = {
        TDataSetDef{.Name = "frxUserDataSet2",
                    .UserName = "frxUserDataSet1",
                    .Fields = {"Param", "Value"},
                    .RangeEndCount = 6},
        TDataSetDef{.Name = "frxUserDataSet1",
                    .UserName = "frxUserDataSet1",
                    .Fields = {"Param", "Value"},
                    .RangeEndCount = 11},
        TDataSetDef{
            .Name = "frxUserDataSet3", .UserName = "frxUserDataSet3", .Fields = {"line"}, .RangeEndCount = 0},
    };

    // An absent value is kept distinct from an empty one: the first three entries have none, the
    // other six start as empty text. The leading space in the first name is part of that name.
    t.Variables = {
        {" Опросный лист", std::nullopt},
        {"Описание", std::nullopt},
        {"Код для заказа", std::nullopt},
        {"Наименование организации", ""},
        {"Адрес и номер телефона организации", ""},
        {"ФИО контактного лица", ""},
        {"Количество данного типоисполнения", ""},
        {"Дополнительные сведения", ""},
        {"Серия", ""},
    };

    TView title = Memo("Memo13", 0, 0, BandWidth, 26.45671,
                       "Автоматические выключатели в литом корпусе серии РК38", Bold(16), FrameAll);
    title.Font.Color = TitleBlue;
    title.HAlign = THAlign::haCenter;
    title.Fill = TitleFill;
    // Begins at 26.45671, where the title ends, and stops at 52.91342. That leaves 7.55906 before
    // Memo15 at 60.47248, whose bottom edge, 83.14966, is exactly the height of the title band;
    // changing one height means moving the rest.
    TView subtitle = Memo("Memo14", 0, 26.45671, BandWidth, 26.45671, "Опросный лист", Bold(14), 0);
    subtitle.Font.Color = Grey;
    subtitle.HAlign = THAlign::haCenter;

    // Upper part of a box shared with Memo24: this view has no bottom line and Memo24 no top line,
    // so the series and the description read as one frame.
    TView series = GapX5(Memo("Memo25", 0, 30.23624, BandWidth, 18.89765, "[Серия]", Bold(10),
                              FrameLeft | FrameRight | FrameTop),
                         TStretchMode::smActualHeight);
    series.HAlign = THAlign::haCenter;

    // Ends at the right edge of the band (566.9295 + 151.1812 = 718.1107). One-point type without
    // wrapping keeps the order code on a single, barely visible line.
    TView orderCode =
        GapX5(Memo("Memo10", 566.9295, 7.55906, 151.1812, 15.11811024, "[Код для заказа]", Regular(1), 0),
              TStretchMode::smActualHeight);
    orderCode.HAlign = THAlign::haRight;
    orderCode.WordWrap = false;

    // The structural composition: framed left and right only, closed by Memo11 above and Line1 below.
    TView structureLine =
        DataMemo("Memo12", 0, BandWidth, frxUserDataSet3Index, "[frxUserDataSet3.\"line\"]", "line");
    structureLine.Frame = FrameLeft | FrameRight;
    // Replaces the mode set by DataMemo: this is the only view in its band, so its own text has to
    // decide the height, there being no neighbour to follow.
    structureLine.StretchMode = TStretchMode::smActualHeight;

    // Child is an index into this list, which the numbers in the comments track: 0 leads to 1, 2
    // and 3, where -1 ends the chain, and 8 leads to 9 and 10. A band inserted before 8 would
    // shift those targets, so the Child values have to be raised with it. Tops of views count from
    // their band, while tops of bands are design positions with gaps between them: band 0 ends at
    // 102.04731 and band 1 starts at 124.72449. Only band 11 may split, since a structure line can
    // grow with its text.
    t.Bands = {
        // 0
        TBandDef{.Name = "ReportTitle1",
                 .Kind = TBandKind::ReportTitle,
                 .Top = 18.89765,
                 .Height = 83.14966,
                 .Child = 1,
                 .KeepChild = true,
                 .Views = {title, subtitle,
                           Memo("Memo15", 0, 60.47248, BandWidth, 22.67718,
                                "Данные организации, заполнившей опросный лист", Bold(12), FrameAll)}},
        // 1..3
        OrganisationRow("Child2", 124.72449, 2, "Memo21", "Наименование организации", "Memo16",
                        "[Наименование организации]"),
        OrganisationRow("Child3", 166.29932, 3, "Memo22", "Адрес и номер телефона организации", "Memo17",
                        "[Адрес и номер телефона организации]"),
        OrganisationRow("Child4", 207.87415, -1, "Memo23", "ФИО контактного лица", "Memo18",
                        "[ФИО контактного лица]"),
        // 4
        TBandDef{.Name = "Header1",
                 .Kind = TBandKind::Header,
                 .Top = 287.24428,
                 .Height = 30.23624,
                 .Views = {Memo("Memo1", 0, 7.55906, BandWidth, 22.67718, "1 Автоматический выключатель",
                                Bold(12), FrameAll)}},
        // 5
        TBandDef{.Name = "MasterData1",
                 .Kind = TBandKind::MasterData,
                 .Top = 340.1577,
                 .Height = 18.89765,
                 .DataSet = frxUserDataSet1Index,
                 .Stretched = true,
                 .Views = {DataMemo("Memo2", 0, 362.83488, frxUserDataSet1Index,
                                    "[frxUserDataSet1.\"Param\"]", "Param"),
                           DataMemo("Memo3", 362.83488, 355.27582, frxUserDataSet1Index,
                                    "[frxUserDataSet1.\"Value\"]", "Value")}},
        // 6
        TBandDef{
            .Name = "Header2",
            .Kind = TBandKind::Header,
            .Top = 381.73253,
            .Height = 30.23624,
            .Views = {Memo("Memo4", 0, 7.55906, BandWidth, 22.67716535, "2 Аксессуары", Bold(12), FrameAll)}},
        // 7: not stretched, so every accessory row advances the page by its design height
        TBandDef{.Name = "MasterData2",
                 .Kind = TBandKind::MasterData,
                 .Top = 434.64595,
                 .Height = 18.89765,
                 .DataSet = frxUserDataSet2Index,
                 .Views = {DataMemo("Memo5", 0, 362.83488, frxUserDataSet2Index,
                                    "[frxUserDataSet1.\"Param\"]", "Param"),
                           DataMemo("Memo6", 362.83488, 355.27582, frxUserDataSet2Index,
                                    "[frxUserDataSet1.\"Value\"]", "Value")}},
        // 8
        TBandDef{.Name = "Footer1",
                 .Kind = TBandKind::Footer,
                 .Top = 476.22078,
                 .Height = 75.5906,
                 .Child = 9,
                 .Stretched = true,
                 .Views = {Memo("Memo19", 0, 6.55906, 362.83488, 18.89765,
                                "Количество данного типоисполнения, шт.", Bold(10), FrameAll),
                           GapX5(Memo("Memo20", 362.83488, 6.55906, 355.27582, 18.89765,
                                      "[Количество данного типоисполнения]", Regular(10), FrameAll),
                                 TStretchMode::smDontStretch),
                           Memo("Memo7", 0, 34.01577, BandWidth, 22.67716535, "Дополнительные сведения",
                                Bold(12), FrameAll),
                           GapX5(Memo("Memo8", 0, 56.69295, BandWidth, 18.89765, "[Дополнительные сведения]",
                                      Regular(10), FrameAll),
                                 TStretchMode::smActualHeight)}},
        // 9
        TBandDef{.Name = "Child1",
                 .Kind = TBandKind::Child,
                 .Top = 574.48856,
                 .Height = 68.03149606,
                 .Child = 10,
                 .Stretched = true,
                 .Views = {Memo("Memo9", 0, 7.22047, BandWidth, 22.67716535, "Описание", Bold(12), FrameAll),
                           series,
                           GapX5(Memo("Memo24", 0, 49.57483, BandWidth, 18.89765, "[Описание]", Regular(10),
                                      FrameLeft | FrameRight | FrameBottom),
                                 TStretchMode::smActualHeight)}},
        // 10
        TBandDef{.Name = "Child5",
                 .Kind = TBandKind::Child,
                 .Top = 665.19728,
                 .Height = 30.23624,
                 .Views = {Memo("Memo11", 0, 8.33859, BandWidth, 22.67716535, "Структурный состав", Bold(12),
                                FrameAll)}},
        // 11
        TBandDef{.Name = "MasterData3",
                 .Kind = TBandKind::MasterData,
                 .Top = 718.1107,
                 .Height = 18.89765,
                 .DataSet = frxUserDataSet3Index,
                 .Stretched = true,
                 .AllowSplit = true,
                 .Views = {structureLine}},
        // 12
        TBandDef{.Name = "Footer2",
                 .Kind = TBandKind::Footer,
                 .Top = 759.68553,
                 .Height = 22.67718,
                 .KeepChild = true,
                 .Views = {TView{.Kind = TViewKind::Line, .Name = "Line1", .Width = BandWidth}, orderCode}},
    };
    return t;
}

} // namespace

// The template is built on the first call, and the language guarantees that concurrent first calls
// build it once. Every caller shares this one constant object, whose reference stays valid until
// static objects are destroyed, so values of a particular questionnaire do not belong in it.
const TReportTemplate& QuestionnaireTemplate() {
    static const TReportTemplate questionnaireTemplate = MakeTemplate();
    return questionnaireTemplate;
}

} // namespace rk38
