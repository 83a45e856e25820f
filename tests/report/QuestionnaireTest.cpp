/*
 * Checks the questionnaire report in three stages: the fixed template, the texts and callbacks
 * that feed it, and the items on the prepared page with their pixel positions. Filling stores the
 * variables as expressions and sets the number of structure lines, while the dataset callbacks
 * answer for single rows; both have to be in place before Prepare turns them into pages. The page
 * tests share a fixture that keeps the input and the report together and looks up items by their
 * exact text. Expected positions are added up from template heights and the font's line height, so
 * a changed band height moves everything expected below it.
 */
#include "report/Questionnaire.h"

#include "SampleInput.h"
#include "catalogue/ConstUnit.h"
#include "platform/report/TextLayout.h"
#include "platform/text/ArialMetrics.h"
#include "platform/text/Cp1251.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rk38 {
namespace {

using ::testing::ElementsAre;

// The page margin in pixels; the expected positions below are measured from the page's corner and
// so start with it.
constexpr double Margin = 10 * PxPerMm;
constexpr double Row = 18.89765;
// Taken from the layout code and not written as a number, so expected heights of grown boxes
// follow the font metrics in use.
const double TenPointLine = LineHeightPx(10);

// ---- The template ----------------------------------------------------------------------------------

TEST(QuestionnaireTemplate, BandsInPrintOrder) {
    // Child is an index into the same list of bands, with -1 for none. It makes two chains: 0 to 1
    // to 2 to 3 under the title, and 8 to 9 to 10 under the first footer.
    struct TRow {
        std::string_view Name;
        TBandKind Kind;
        double Height, Top;
        int Child;
        bool Stretched, KeepChild, AllowSplit;
    };
    using K = TBandKind;
    // Top is the position in the design and not on the printed page: Child2 is designed at
    // 124.72449, but prints directly under the title at the margin plus 83.14966, about 120.94.
    const TRow expected[] = {
        {"ReportTitle1", K::ReportTitle, 83.14966, 18.89765, 1, false, true, false},
        {"Child2", K::Child, 18.89765, 124.72449, 2, true, true, false},
        {"Child3", K::Child, 18.89765, 166.29932, 3, true, true, false},
        {"Child4", K::Child, 18.89765, 207.87415, -1, true, true, false},
        {"Header1", K::Header, 30.23624, 287.24428, -1, false, false, false},
        {"MasterData1", K::MasterData, 18.89765, 340.1577, -1, true, false, false},
        {"Header2", K::Header, 30.23624, 381.73253, -1, false, false, false},
        {"MasterData2", K::MasterData, 18.89765, 434.64595, -1, false, false, false},
        {"Footer1", K::Footer, 75.5906, 476.22078, 9, true, false, false},
        {"Child1", K::Child, 68.03149606, 574.48856, 10, true, false, false},
        {"Child5", K::Child, 30.23624, 665.19728, -1, false, false, false},
        {"MasterData3", K::MasterData, 18.89765, 718.1107, -1, true, false, true},
        {"Footer2", K::Footer, 22.67718, 759.68553, -1, false, true, false},
    };
    const TReportTemplate& t = QuestionnaireTemplate();
    // The loop indexes both lists together, so a different number of bands has to end the test
    // here.
    ASSERT_EQ(t.Bands.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const TBandDef& band = t.Bands[i];
        const TRow& row = expected[i];
        EXPECT_EQ(band.Name, row.Name);
        EXPECT_EQ(band.Kind, row.Kind) << row.Name;
        // Heights and tops are compared exactly, without a tolerance, so the template must hold
        // the same decimal values as the table.
        EXPECT_EQ(band.Height, row.Height) << row.Name;
        EXPECT_EQ(band.Top, row.Top) << row.Name;
        EXPECT_EQ(band.Child, row.Child) << row.Name;
        EXPECT_EQ(band.Stretched, row.Stretched) << row.Name;
        EXPECT_EQ(band.KeepChild, row.KeepChild) << row.Name;
        EXPECT_EQ(band.AllowSplit, row.AllowSplit) << row.Name;
    }
    // Bands 5, 7 and 11 are the three MasterData bands, the ones that repeat for each record of
    // their dataset.
    EXPECT_EQ(t.Bands[5].DataSet, frxUserDataSet1Index);
    EXPECT_EQ(t.Bands[7].DataSet, frxUserDataSet2Index);
    EXPECT_EQ(t.Bands[11].DataSet, frxUserDataSet3Index);
    EXPECT_EQ(t.Page.PaperWidthMm, 210);
    EXPECT_EQ(t.Page.PaperHeightMm, 297);
    EXPECT_EQ(t.Page.LeftMarginMm + t.Page.TopMarginMm + t.Page.RightMarginMm + t.Page.BottomMarginMm, 40);
}

TEST(QuestionnaireTemplate, DatasetsAndVariables) {
    const TReportTemplate& t = QuestionnaireTemplate();
    ASSERT_EQ(t.DataSets.size(), 3u);
    // The datasets are reached through their index constants because their order in the list does
    // not follow their names.
    const TDataSetDef& ds1 = t.DataSets[frxUserDataSet1Index];
    const TDataSetDef& ds2 = t.DataSets[frxUserDataSet2Index];
    const TDataSetDef& ds3 = t.DataSets[frxUserDataSet3Index];
    EXPECT_EQ(t.DataSets[0].Name, "frxUserDataSet2"); // the report's list starts with the accessory rows
    EXPECT_EQ(ds1.Name, "frxUserDataSet1");
    EXPECT_EQ(ds3.Name, "frxUserDataSet3");
    EXPECT_EQ(ds1.UserName, "frxUserDataSet1");
    // The second dataset has the same user name as the first. An expression that goes by user name
    // cannot tell them apart, which is why the boxes below are checked for the dataset they are
    // bound to.
    EXPECT_EQ(ds2.UserName, "frxUserDataSet1");
    EXPECT_EQ(ds3.UserName, "frxUserDataSet3");
    EXPECT_THAT(ds1.Fields, ElementsAre("Param", "Value"));
    EXPECT_THAT(ds2.Fields, ElementsAre("Param", "Value"));
    EXPECT_THAT(ds3.Fields, ElementsAre("line"));
    // The two tables have fixed lengths, one record for each row. The structure list starts at 0
    // and gets its length from FillQuestionnaire.
    EXPECT_EQ(ds1.RangeEndCount, 11);
    EXPECT_EQ(ds2.RangeEndCount, 6);
    EXPECT_EQ(ds3.RangeEndCount, 0);

    namespace V = QuestionnaireVariable;
    ASSERT_EQ(t.Variables.size(), 9u);
    const std::string_view names[] = {" Опросный лист",    V::Description,     V::OrderCode,
                                      V::OrganisationName, V::AddressAndPhone, V::ContactPerson,
                                      V::Quantity,         V::AdditionalInfo,  V::Series};
    // The first three variables carry no value at all, while those from index 3 on carry an empty
    // string; the optional keeps the two states apart.
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(t.Variables[i].Name, names[i]);
        EXPECT_EQ(t.Variables[i].Value.has_value(), i >= 3) << names[i];
        if (i >= 3) {
            EXPECT_EQ(*t.Variables[i].Value, "");
        }
        // Every letter of a variable name is Cyrillic.
        for (char32_t c : DecodeUtf8(names[i])) {
            EXPECT_TRUE(c == ' ' || (c >= 0x0410 && c <= 0x044F)) << names[i] << " U+" << std::hex << int(c);
        }
    }
}

// The data-field boxes are bound to their own dataset objects, whatever their user name.
TEST(QuestionnaireTemplate, DataFieldBoxesAndLookAlikes) {
    const TReportTemplate& t = QuestionnaireTemplate();
    struct TRow {
        std::size_t Band, View;
        std::string_view Name, Field, OwnText;
        int DataSet;
    };
    // Memo5 and Memo6 name frxUserDataSet1 in their text but are bound to the second dataset.
    // Going by the text alone would fill the accessory table with breaker rows.
    const TRow rows[] = {
        {5, 0, "Memo2", "Param", "[frxUserDataSet1.\"Param\"]", frxUserDataSet1Index},
        {5, 1, "Memo3", "Value", "[frxUserDataSet1.\"Value\"]", frxUserDataSet1Index},
        {7, 0, "Memo5", "Param", "[frxUserDataSet1.\"Param\"]", frxUserDataSet2Index},
        {7, 1, "Memo6", "Value", "[frxUserDataSet1.\"Value\"]", frxUserDataSet2Index},
        {11, 0, "Memo12", "line", "[frxUserDataSet3.\"line\"]", frxUserDataSet3Index},
    };
    for (const TRow& row : rows) {
        const TView& view = t.Bands[row.Band].Views[row.View];
        EXPECT_EQ(view.Name, row.Name);
        EXPECT_EQ(view.DataField, row.Field);
        EXPECT_EQ(view.Text, row.OwnText);
        EXPECT_EQ(view.DataSet, row.DataSet) << row.Name;
    }
    // "РК38" of the title is Cyrillic Er and Ka.
    const std::u32string title = DecodeUtf8(t.Bands[0].Views[0].Text);
    // The subtraction below is unsigned, so a title shorter than four characters must stop the
    // test first.
    ASSERT_GE(title.size(), 4u);
    EXPECT_EQ(title.substr(title.size() - 4), (std::u32string{0x0420, 0x041A, U'3', U'8'}));
}

// ---- Texts handed to the report ------------------------------------------------------------------

TEST(QuotedLiteral, DoublesApostrophes) {
    EXPECT_EQ(QuotedLiteral("ab'c"), "'ab''c'");
    EXPECT_EQ(QuotedLiteral(""), "''");
    // A single apostrophe gives four: the outer two are the quotes and the inner two are the
    // doubled character.
    EXPECT_EQ(QuotedLiteral("'"), "''''");
    EXPECT_EQ(QuotedLiteral("Серия РК38"), "'Серия РК38'");
    // Evaluating the literal gives the text back unchanged: a''b' is written as 'a''''b''' and
    // each inner pair is read as one apostrophe.
    EXPECT_EQ(EvaluateExpression(QuotedLiteral("a''b'")), "a''b'");
}

TEST(MemoLines, SplitsAtLineBreaks) {
    // An empty text has no lines, and a break at the end opens no further one, so "one\r\n" is one
    // line. A break with nothing before it does count, so "\r\n" alone is one empty line.
    EXPECT_THAT(MemoLines(""), ElementsAre());
    EXPECT_THAT(MemoLines("one"), ElementsAre("one"));
    EXPECT_THAT(MemoLines("one\r\n"), ElementsAre("one"));
    EXPECT_THAT(MemoLines("a\r\nb\nc\rd"), ElementsAre("a", "b", "c", "d"));
    EXPECT_THAT(MemoLines("a\r\n\r\nb"), ElementsAre("a", "", "b"));
    EXPECT_THAT(MemoLines("\r\n"), ElementsAre(""));
}

TEST(MemoText, EveryLineBreakBecomesCrLf) {
    EXPECT_EQ(MemoText(""), "");
    EXPECT_EQ(MemoText("a\nb\rc\r\nd"), "a\r\nb\r\nc\r\nd");
    // Breaks at the end are kept here, unlike in MemoLines, where the last one opens no new line.
    EXPECT_EQ(MemoText("x\n\n"), "x\r\n\r\n");
    // The first CR stands alone and the second belongs to a CR LF pair, so three characters make
    // two breaks and not three.
    EXPECT_EQ(MemoText("\r\r\n" + std::string(3000, 'z')), "\r\n\r\n" + std::string(3000, 'z'));
}

TEST(FillQuestionnaire, SetsEveryVariableAndTheRecordCount) {
    TQuestionnaireInput in = test::WorkedExample1();
    in.OrganisationName = "ab'c";
    namespace V = QuestionnaireVariable;
    struct TCase {
        std::string Notes;
        std::string Stored;
    };
    // Notes that hold a CR LF pair are stored as they are; any other text is stored as a quoted
    // literal with its apostrophes doubled. The pair alone decides this, so neither an apostrophe
    // nor a lone line feed switches the quoting off.
    const TCase notes[] = {
        {"", "''"},
        {"одна строка", "'одна строка'"},
        {"it's", "'it''s'"},
        {"раз\r\nдва", "раз\r\nдва"},   // a CR LF pair: unchanged
        {"раз'\r\nдва", "раз'\r\nдва"}, // even with an apostrophe
        {"раз\nдва", "'раз\nдва'"},     // a lone line feed is no CR LF pair
    };
    for (const TCase& c : notes) {
        in.AdditionalInfo = c.Notes;
        // A new report for each case keeps a variable from an earlier case from passing for one
        // set now.
        TQuestionnaireReport report;
        FillQuestionnaire(report, in);
        EXPECT_EQ(report.Variable(V::AdditionalInfo), std::optional<std::string_view>(c.Stored));
        EXPECT_EQ(report.Variable(V::OrganisationName), std::optional<std::string_view>("'ab''c'"));
        EXPECT_EQ(report.Variable(V::AddressAndPhone),
                  std::optional<std::string_view>(QuotedLiteral(in.AddressAndPhone)));
        EXPECT_EQ(report.Variable(V::ContactPerson),
                  std::optional<std::string_view>(QuotedLiteral(in.ContactPerson)));
        // The quantity is stored as a quoted text like the other fields and not as a bare number.
        EXPECT_EQ(report.Variable(V::Quantity), std::optional<std::string_view>("'12'"));
        EXPECT_EQ(report.Variable(V::Description),
                  std::optional<std::string_view>(QuotedLiteral(in.Description)));
        EXPECT_EQ(report.Variable(V::OrderCode),
                  std::optional<std::string_view>(QuotedLiteral(in.OrderCode)));
        EXPECT_EQ(report.Variable(V::Series),
                  std::optional<std::string_view>(QuotedLiteral(SeriesItems[0].Name)));
        // The worked example has one structure line, so the third dataset gets one record.
        EXPECT_EQ(report.frxUserDataSet3().RangeEndCount, 1);
    }
    // Without a series the variable still holds a literal, the one for an empty text. A variable
    // is evaluated as an expression, and two apostrophes evaluate to nothing printed.
    in.Selections.Breaker[0] = -1;
    in.StructureLines.clear();
    TQuestionnaireReport report;
    FillQuestionnaire(report, in);
    EXPECT_EQ(report.Variable(V::Series), std::optional<std::string_view>("''"));
    EXPECT_EQ(report.frxUserDataSet3().RangeEndCount, 0);
}

TEST(ValueCallbacks, AnswerForTheirRecord) {
    TSelections sel;
    sel.Breaker[0] = 2;
    sel.Accessory[5] = 1;
    // Each call starts with an empty optional, so nullopt in the result means that the callback
    // left the value alone, while an empty string means that it answered with an empty text.
    auto breaker = [&](std::string_view AField, int ARecNo) {
        std::optional<std::string> value;
        BreakerRowGetValue(sel, AField, ARecNo, value);
        return value;
    };
    auto accessory = [&](std::string_view AField, int ARecNo) {
        std::optional<std::string> value;
        AccessoryRowGetValue(sel, AField, ARecNo, value);
        return value;
    };
    using S = std::optional<std::string>;
    EXPECT_EQ(breaker("Param", 0), S(std::string(BreakerRowCaptions[0])));
    EXPECT_EQ(breaker("Param", 10), S(std::string(BreakerRowCaptions[10])));
    EXPECT_EQ(breaker("Value", 0), S(std::string(SeriesItems[2].Name)));
    EXPECT_EQ(breaker("Value", 1), S(""));        // no selection
    EXPECT_EQ(breaker("value", 0), std::nullopt); // field names are compared exactly
    EXPECT_EQ(breaker("line", 0), std::nullopt);
    // Records count from 0, so the eleven breaker rows end at 10 and record 11 gets no answer; for
    // the six accessory rows the same holds from 6 on.
    EXPECT_EQ(breaker("Param", 11), std::nullopt);
    EXPECT_EQ(accessory("Param", 5), S(std::string(AccessoryRowCaptions[5])));
    EXPECT_EQ(accessory("Value", 5), S(std::string(NeutralCtItems[1].Name)));
    EXPECT_EQ(accessory("Value", 0), S(""));
    EXPECT_EQ(accessory("Param", 6), std::nullopt);

    const std::vector<std::string> lines = {"первая", "вторая"};
    // The structure callback does not look at the field name: even an unknown or empty one gets
    // the line of its record. Only the record number decides, and one past the last line leaves
    // the value unset.
    for (std::string_view field : {"line", "Param", ""}) {
        std::optional<std::string> value;
        StructureLineGetValue(lines, field, 1, value);
        EXPECT_EQ(value, S("вторая"));
    }
    std::optional<std::string> value;
    StructureLineGetValue(lines, "line", 2, value);
    EXPECT_EQ(value, std::nullopt);
}

// ---- The prepared page ---------------------------------------------------------------------------

struct TItemText {
    const TTextItem* Item;
    std::size_t Index; // in its page's items
};

class PreparedQuestionnaire : public ::testing::Test {
protected:
    // Binding is given the member and not the argument, so the contents stay available for as long
    // as the report does. Each call builds a new report, which lets a test prepare several inputs
    // in a loop.
    void Prepare(const TQuestionnaireInput& AInput) {
        FInput = AInput;
        FReport = std::make_unique<TQuestionnaireReport>();
        FillQuestionnaire(*FReport, FInput);
        BindQuestionnaireData(*FReport, FInput);
        const TExpected<void, TPrepareErrors> prepared = FReport->Prepare();
        // A failed preparation ends only this helper, not the test that called it; the messages
        // say which box failed.
        ASSERT_TRUE(prepared) << ::testing::PrintToString(prepared.error().Messages);
    }
    const TPreparedPage& Page(std::size_t AIndex = 0) const {
        return FReport->PreparedPages().Pages.at(AIndex);
    }
    // The first text item of the page that holds exactly AText.
    const TTextItem& Text(std::string_view AText, std::size_t APage = 0) const {
        // Only a whole item counts. A text that wraps is split into one item per line, so it
        // cannot be found here by its full wording.
        for (const TPageItem& item : Page(APage).Items) {
            if (const auto* text = std::get_if<TTextItem>(&item); text && text->Text == AText) {
                return *text;
            }
        }
        ADD_FAILURE() << "no text " << AText;
        static const TTextItem none;
        return none;
    }
    // The top of the text's box, not of its letters; this is the value that band heights and
    // template offsets add up to.
    double TopOf(std::string_view AText) const { return Text(AText).Clip.Top; }
    // The last text item that holds exactly AText.
    double TopOfLast(std::string_view AText) const {
        // Stays at -1 when the text is not on the page, which no expected position equals.
        double top = -1;
        for (const TPageItem& item : Page().Items) {
            if (const auto* text = std::get_if<TTextItem>(&item); text && text->Text == AText) {
                top = text->Clip.Top;
            }
        }
        return top;
    }

    // Declared before the report, so it is destroyed after it.
    TQuestionnaireInput FInput;
    std::unique_ptr<TQuestionnaireReport> FReport;
};

TEST_F(PreparedQuestionnaire, BandsFollowEachOtherFromTheTopMargin) {
    Prepare(test::WorkedExample1());
    ASSERT_EQ(FReport->PreparedPages().Pages.size(), 1u);
    // With a line height of 15.333 px this comes to about 32.67 px, against 18.89765 px for a
    // plain row.
    const double wrapped = 2 * TenPointLine + 2; // rows 1.3 and 1.11: two lines of caption
    const double child2 = Margin + 83.14966;
    const double header1 = child2 + 3 * Row;
    // Eleven breaker rows follow the heading band: nine at the design height and two grown ones.
    const double header2 = header1 + 30.23624 + 9 * Row + 2 * wrapped;
    const double footer1 = header2 + 30.23624 + 6 * Row;
    const double child1 = footer1 + 75.5906;
    // The description box is 718.1107 px wide and loses 5 px on each side, so its text is broken
    // at 708.1107 px by the same routine that the layout uses.
    const std::size_t descriptionLines = BreakText(FInput.Description, 718.1107 - 10, false, 10, true).size();
    // With a single line the band would not have to grow, and the stretched height worked out
    // below would not apply.
    ASSERT_GT(descriptionLines, 1u);
    const double child5 =
        child1 + 49.57483 + static_cast<double>(descriptionLines) * TenPointLine + 2; // stretched
    const double master3 = child5 + 30.23624;
    struct TRow {
        std::string_view Text;
        double Top;
    };
    // Each expected top is the top of a band plus the box's offset in it. The caption of row 1.4
    // comes after two plain rows and one grown one, so a wrong growth of row 1.3 shows there
    // first.
    const TRow rows[] = {
        {"Автоматические выключатели в литом корпусе серии РК38", Margin},
        {"Опросный лист", Margin + 26.45671},
        {"Данные организации, заполнившей опросный лист", Margin + 60.47248},
        {"Наименование организации", child2},
        {"Адрес и номер телефона организации", child2 + Row},
        {"ФИО контактного лица", child2 + 2 * Row},
        {"1 Автоматический выключатель", header1 + 7.55906},
        {BreakerRowCaptions[0], header1 + 30.23624},
        {BreakerRowCaptions[3], header1 + 30.23624 + 2 * Row + wrapped},
        {"2 Аксессуары", header2 + 7.55906},
        {AccessoryRowCaptions[0], header2 + 30.23624},
        {AccessoryRowCaptions[5], header2 + 30.23624 + 5 * Row},
        {"Количество данного типоисполнения, шт.", footer1 + 6.55906},
        {"Дополнительные сведения", footer1 + 34.01577},
        {"Поставка во втором квартале", footer1 + 56.69295},
        {"Описание", child1 + 7.22047},
        {"Структурный состав", child5 + 8.33859},
        {FInput.StructureLines[0], master3},
        {FInput.OrderCode, master3 + Row + 7.55906},
    };
    for (const TRow& row : rows) {
        EXPECT_NEAR(TopOf(row.Text), row.Top, 1e-6) << "«" << row.Text << "»";
    }
    // The series' second appearance heads the description.
    EXPECT_NEAR(TopOfLast(SeriesItems[0].Name), child1 + 30.23624, 1e-6);
}

TEST_F(PreparedQuestionnaire, ColumnsFontsAndAlignment) {
    Prepare(test::WorkedExample1());
    // The breaker and accessory tables: 96 mm and 94 mm; the organisation table: 72 mm and 118 mm.
    const TTextItem& caption = Text(BreakerRowCaptions[1]);
    // Position 13 is the rated current that the worked example selects.
    const TTextItem& value = Text(ValueList(TGrid::Breaker, 1)[13].Name);
    // The template's widths are rounded decimals, so they meet the millimetre values only to about
    // a thousandth of a pixel.
    EXPECT_NEAR(caption.Clip.Width, 96 * PxPerMm, 1e-3);
    EXPECT_NEAR(value.Clip.Left - Margin, 96 * PxPerMm, 1e-3);
    EXPECT_NEAR(value.Clip.Width, 94 * PxPerMm, 1e-3);
    EXPECT_NEAR(value.X, value.Clip.Left + 5, 1e-9); // GapX 5
    EXPECT_EQ(caption.Baseline, value.Baseline);
    const TTextItem& org = Text(FInput.OrganisationName);
    EXPECT_NEAR(org.Clip.Left - Margin, 72 * PxPerMm, 1e-3);
    EXPECT_NEAR(org.Clip.Width, 118 * PxPerMm, 1e-3);
    EXPECT_TRUE(Text("Наименование организации").Bold);
    EXPECT_FALSE(org.Bold);

    const TTextItem& title = Text("Автоматические выключатели в литом корпусе серии РК38");
    EXPECT_EQ(title.SizePt, 16);
    EXPECT_TRUE(title.Bold);
    EXPECT_EQ(title.Color, (TColor{31, 73, 125}));
    // The printable width is 718.1107 px, so the centre lies at about 37.8 + 359.06 = 396.85 px. X
    // is where a text starts, so half its measured width is added before comparing.
    const double centre = Margin + 718.1107 / 2;
    EXPECT_NEAR(title.X + TextWidthPx(title.Text, true, 16) / 2, centre, 1e-6);
    // The coloured strip has to be the very first item, ahead of the title text that stands in the
    // same place.
    const TFillItem* fill = std::get_if<TFillItem>(&Page().Items.front());
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->Color, (TColor{219, 229, 241}));
    EXPECT_NEAR(fill->Rect.Top, Margin, 1e-9);
    EXPECT_NEAR(fill->Rect.Height, 26.45671, 1e-9);

    const TTextItem& subtitle = Text("Опросный лист");
    EXPECT_EQ(subtitle.SizePt, 14);
    EXPECT_EQ(subtitle.Color, (TColor{128, 128, 128}));
    EXPECT_EQ(Text("Дополнительные сведения").SizePt, 12);
    EXPECT_EQ(Text("1 Автоматический выключатель").SizePt, 12);

    const TTextItem& series = Text(SeriesItems[0].Name, 0);
    // The series prints twice: as the value of row 1.1 and centred in bold above the description.
    int seriesCount = 0;
    for (const TPageItem& item : Page().Items) {
        if (const auto* text = std::get_if<TTextItem>(&item); text && text->Text == SeriesItems[0].Name) {
            // The count makes sure that both prints were seen; the centring is checked only on the
            // bold one, since the row value starts at the left of its column.
            ++seriesCount;
            if (text->Bold) {
                EXPECT_NEAR(text->X + TextWidthPx(text->Text, true, 10) / 2, centre, 1e-6);
            }
        }
    }
    EXPECT_EQ(seriesCount, 2);
    EXPECT_FALSE(series.Bold); // the row value comes first

    const TTextItem& code = Text(FInput.OrderCode);
    // The order code is set in 1 pt type and right-aligned: its end lies 5 px inside the right
    // edge, at about 750.9 px.
    EXPECT_EQ(code.SizePt, 1);
    EXPECT_NEAR(code.X + TextWidthPx(code.Text, false, 1), Margin + 718.1107 - 5, 1e-6);
}

TEST_F(PreparedQuestionnaire, AWrappedCaptionGrowsItsRowAndTheValueBoxLevelsWithIt) {
    Prepare(test::WorkedExample1());
    // Positions 2 and 10 are rows 1.3 and 1.11, the two that the band test counts as grown.
    for (int row : {2, 10}) {
        // The caption wraps in the 96 mm column into two lines, which together give the caption back.
        const std::string caption(BreakerRowCaptions[row]);
        const std::vector<TPageItem>& items = Page().Items;
        std::vector<const TTextItem*> parts;
        // Looks for an item that is a shorter beginning of the caption, ending at a blank, and
        // takes the item after it as the second line. The bound leaves room for that next item.
        for (std::size_t i = 0; i + 1 < items.size() && parts.empty(); ++i) {
            const auto* text = std::get_if<TTextItem>(&items[i]);
            if (text && text->Text.size() < caption.size() && caption.starts_with(text->Text + " ")) {
                parts = {text, std::get_if<TTextItem>(&items[i + 1])};
            }
        }
        ASSERT_EQ(parts.size(), 2u) << caption;
        // The following item may be a line or a fill, for which get_if gives null, so this has to
        // come before it is read.
        ASSERT_NE(parts[1], nullptr);
        const std::string joined = parts[0]->Text + " " + parts[1]->Text;
        EXPECT_EQ(joined, caption);
        EXPECT_NEAR(parts[1]->Baseline - parts[0]->Baseline, TenPointLine, 1e-9);
        EXPECT_NEAR(parts[0]->Clip.Height, 2 * TenPointLine + 2, 1e-9);
        // The value beside it ends level.
        const TTextItem* valueItem = nullptr;
        // The same value text may stand in other rows too, so the match also asks for the baseline
        // of the caption's first line.
        for (std::size_t i = 0; i < items.size() && valueItem == nullptr; ++i) {
            const auto* text = std::get_if<TTextItem>(&items[i]);
            if (text && text->Text == ValueList(TGrid::Breaker, row)[FInput.Selections.Breaker[row]].Name &&
                text->Baseline == parts[0]->Baseline) {
                valueItem = text;
            }
        }
        ASSERT_NE(valueItem, nullptr);
        const TTextItem& value = *valueItem;
        EXPECT_NEAR(value.Clip.Top, parts[0]->Clip.Top, 1e-9);
        // The value takes one line but its box is as high as the wrapped caption's, so the frames
        // of both columns end together.
        EXPECT_NEAR(value.Clip.Height, parts[0]->Clip.Height, 1e-9);
    }
}

TEST_F(PreparedQuestionnaire, ALongOrganisationNameGrowsItsRow) {
    TQuestionnaireInput in = test::WorkedExample1();
    in.OrganisationName = "Общество с ограниченной ответственностью «Научно-производственное объединение "
                          "электромонтажных и пусконаладочных работ»";
    Prepare(in);
    const TTextItem* firstLine = nullptr;
    // The name wraps, so its first line is recognised as a beginning of the full name that is
    // followed by a blank.
    for (const TPageItem& item : Page().Items) {
        if (const auto* text = std::get_if<TTextItem>(&item);
            text && !firstLine && !text->Text.empty() && in.OrganisationName.starts_with(text->Text + " ")) {
            firstLine = text;
        }
    }
    ASSERT_NE(firstLine, nullptr);
    const TTextItem& first = *firstLine;
    const TTextItem& caption = Text("Наименование организации");
    // The value column is 445.98454 px wide, which is 118 mm, and 5 px on each side are left free.
    // The number of lines comes from the layout's own breaking and not from a fixed count.
    const std::size_t lines = BreakText(in.OrganisationName, 445.98454 - 10, false, 10, true).size();
    ASSERT_GE(lines, 2u);
    EXPECT_NEAR(first.Clip.Height, static_cast<double>(lines) * TenPointLine + 2, 1e-9);
    EXPECT_NEAR(caption.Clip.Height, first.Clip.Height, 1e-9); // smMaxHeight: level with the value
    // The next row starts exactly where the grown one ends, so nothing overlaps and no gap
    // appears.
    EXPECT_NEAR(TopOf("Адрес и номер телефона организации") - caption.Clip.Top, first.Clip.Height, 1e-9);
}

TEST_F(PreparedQuestionnaire, NotesPrintAsTypedAndPushTheDescriptionDown) {
    struct TCase {
        std::string Notes;
        std::vector<std::string> Lines;
    };
    const TCase cases[] = {
        {"", {}},
        {"одна", {"одна"}},
        {"раз\r\nдва\r\nтри", {"раз", "два", "три"}},
        {"it's 'quoted'", {"it's 'quoted'"}},
    };
    for (const TCase& c : cases) {
        TQuestionnaireInput in = test::WorkedExample1();
        in.AdditionalInfo = c.Notes;
        Prepare(in);
        // The notes box starts 22.67718 px below its heading, the difference of their offsets in
        // the footer band. Starting from the printed heading keeps this independent of the rows
        // above.
        const double memo8 = TopOf("Дополнительные сведения") + (56.69295 - 34.01577);
        std::vector<std::string> printed;
        for (const TPageItem& item : Page().Items) {
            // All lines of one box share the top of that box, so comparing tops gathers the lines
            // of the notes and nothing from other boxes.
            if (const auto* text = std::get_if<TTextItem>(&item);
                text && std::abs(text->Clip.Top - memo8) < 1e-6) {
                printed.push_back(text->Text);
            }
        }
        EXPECT_EQ(printed, c.Lines) << c.Notes;
        // A box never shrinks below its design height. One line needs 17.33 px and fits into
        // 18.89765 px, so it adds nothing; three lines need 48 px and add about 29.10 px.
        const double grown =
            std::max<double>(0, static_cast<double>(c.Lines.size()) * TenPointLine + 2 - Row);
        // The heading below moves by exactly that growth; 7.22047 px is its offset in the
        // following band.
        EXPECT_NEAR(TopOf("Описание") - memo8, Row + grown + 7.22047, 1e-6) << c.Notes;
    }
}

TEST_F(PreparedQuestionnaire, AccessoryRowsAdvanceByTheirDesignHeight) {
    TQuestionnaireInput in = test::WorkedExample1();
    Prepare(in);
    // Starts at 1 because each row is compared with the one before it. The accessory band is not
    // stretched, so the step is the same for each pair.
    for (int r = 1; r < AccessoryRowCount; ++r) {
        EXPECT_NEAR(TopOf(AccessoryRowCaptions[r]) - TopOf(AccessoryRowCaptions[r - 1]), Row, 1e-9);
    }
}

TEST_F(PreparedQuestionnaire, NoStructureLinesPrintNoClosingLineAndNoOrderCode) {
    TQuestionnaireInput in = test::WorkedExample1();
    in.StructureLines.clear();
    in.OrderCode.clear();
    Prepare(in);
    const std::vector<TPageItem>& items = Page().Items;
    // The number of items stands for "not found". The check after the loop must come before the
    // subtraction below, which is unsigned.
    std::size_t heading = items.size();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (const auto* text = std::get_if<TTextItem>(&items[i]);
            text && text->Text == "Структурный состав") {
            heading = i;
        }
    }
    ASSERT_LT(heading, items.size());
    // Only the heading's four frame sides follow it.
    ASSERT_EQ(items.size() - heading - 1, 4u);
    for (std::size_t i = heading + 1; i < items.size(); ++i) {
        EXPECT_TRUE(std::holds_alternative<TLineItem>(items[i]));
    }
}

TEST_F(PreparedQuestionnaire, TheStructureCloseWithALineAndTheWindowAndToolAgree) {
    Prepare(test::WorkedExample1());
    const std::vector<TPageItem>& items = Page().Items;
    // Memo12 framed left and right, then Line1 across the top of Footer2, then the order code.
    ASSERT_GE(items.size(), 5u);
    // The order code is the last item, so the closing line is the one before it.
    const auto* line1 = std::get_if<TLineItem>(&items[items.size() - 2]);
    ASSERT_NE(line1, nullptr);
    EXPECT_EQ(line1->Y1, line1->Y2);
    EXPECT_NEAR(line1->X2 - line1->X1, 718.1107, 1e-9);
    // One structure line fills one row, so the closing line lies one row height below the top of
    // that line.
    EXPECT_NEAR(line1->Y1, TopOf(FInput.StructureLines[0]) + Row, 1e-9);

    // The window answers through its own callbacks over the same contents: the same pages.
    TQuestionnaireReport window;
    // The callbacks capture these two by reference, so they must stay alive and unchanged until
    // the last Prepare is done.
    TSelections sel = FInput.Selections;
    std::vector<std::string> lines = FInput.StructureLines;
    // The callback answers through its last parameter, which is why that one is taken by reference
    // and passed straight on.
    window.frxUserDataSet1().OnGetValue = [&](auto AField, int ARecNo, auto& AValue) {
        BreakerRowGetValue(sel, AField, ARecNo, AValue);
    };
    window.frxUserDataSet2().OnGetValue = [&](auto AField, int ARecNo, auto& AValue) {
        AccessoryRowGetValue(sel, AField, ARecNo, AValue);
    };
    window.frxUserDataSet3().OnGetValue = [&](auto AField, int ARecNo, auto& AValue) {
        StructureLineGetValue(lines, AField, ARecNo, AValue);
    };
    // This also sets the number of structure records; the third dataset starts with none and its
    // callback would not be needed.
    FillQuestionnaire(window, FInput);
    ASSERT_TRUE(window.Prepare());
    ASSERT_TRUE(window.Prepare()); // preparing again gives the same pages, not more
    ASSERT_EQ(window.PreparedPages().Pages.size(), 1u);
    const std::vector<TPageItem>& again = window.PreparedPages().Pages[0].Items;
    // Both lists are read with one index below, so their lengths must agree first. After that the
    // text items are compared by wording and baseline.
    ASSERT_EQ(again.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (const auto* text = std::get_if<TTextItem>(&items[i])) {
            const auto* other = std::get_if<TTextItem>(&again[i]);
            ASSERT_NE(other, nullptr);
            EXPECT_EQ(other->Text, text->Text);
            EXPECT_EQ(other->Baseline, text->Baseline);
        }
    }
}

TEST(QuestionnairePrepare, APlainPhraseStoredUnquotedFailsThePreparation) {
    TQuestionnaireReport report;
    FillQuestionnaire(report, test::WorkedExample1());
    // Replaces the quoted literal that FillQuestionnaire stored. The value is evaluated as an
    // expression, and two bare words are not one.
    report.SetVariable(QuestionnaireVariable::ContactPerson, "Иванов Пётр");
    const TExpected<void, TPrepareErrors> failed = report.Prepare();
    ASSERT_FALSE(failed);
    // One bad variable gives one message, and that message names the box that uses it, so the
    // cause can be traced.
    ASSERT_EQ(failed.error().Messages.size(), 1u);
    EXPECT_THAT(failed.error().Messages[0], ::testing::HasSubstr("Memo18"));
    // A failed preparation leaves no pages behind, not even those bands that come before the
    // failing box.
    EXPECT_TRUE(report.PreparedPages().Pages.empty());
}

} // namespace
} // namespace rk38
