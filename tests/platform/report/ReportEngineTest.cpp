/*
 * Builds small report templates in code, prepares them and checks the resulting page items.
 * Helpers make boxes and bands, and others flatten the prepared pages into a list of shown texts
 * with page, position and clip, which the tests search by text. The cases go from the evaluation
 * of names and quoted literals through box growth and data bands to page breaks and split bands.
 * Bands refer to their child, and data bands to their dataset, by index into the template's lists,
 * so the order of those lists matters. Values and callbacks are set on the report before it is
 * prepared.
 */
#include "platform/report/Report.h"

#include "platform/report/TextLayout.h"
#include "platform/text/Cp1251.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace rk38 {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Edges of the printable area in pixels from the page's top left corner. The templates set no page
// size or margins, so these are the defaults: an A4 page of 210 by 297 mm with margins of 10 mm.
// Item positions include the margin, which is why tests subtract TopMargin to get a position
// relative to the first band.
constexpr double TopMargin = 10 * PxPerMm;
constexpr double LeftMargin = 10 * PxPerMm;
constexpr double Bottom = 287 * PxPerMm;
constexpr double TenPointLine = 15.333333333333334; // one 10 pt line

// The frame has four sides, so a box adds four line items to its page besides its text. Positions
// are relative to the band.
TView Box(std::string_view AName, double ALeft, double ATop, double AWidth, double AHeight,
          std::string_view AText, TStretchMode AMode = TStretchMode::smDontStretch) {
    TView view;
    view.Name = AName;
    view.Left = ALeft;
    view.Top = ATop;
    view.Width = AWidth;
    view.Height = AHeight;
    view.Text = AText;
    view.Frame = FrameAll;
    view.StretchMode = AMode;
    return view;
}

// A box filled from a dataset field. Its text names no variable, so evaluating it would make
// preparation fail with an unknown name; the data tests thus also show that the field takes the
// place of the text.
TView Field(std::string_view AName, int ADataSet, std::string_view AField,
            TStretchMode AMode = TStretchMode::smDontStretch) {
    TView view = Box(AName, 0, 0, 300, 18.89765, "[not evaluated]", AMode);
    view.DataSet = ADataSet;
    view.DataField = AField;
    return view;
}

// Child, DataSet and the stretching and splitting flags keep their defaults; a test that needs
// them sets them on the result before putting the band into the template.
TBandDef Band(std::string_view AName, TBandKind AKind, double ATop, double AHeight,
              std::vector<TView> AViews) {
    TBandDef band;
    band.Name = AName;
    band.Kind = AKind;
    band.Top = ATop;
    band.Height = AHeight;
    band.Views = std::move(AViews);
    return band;
}

// One printed line of text. A box of several lines yields several of these, with the same clip if
// they are on the same page.
struct TShown {
    int Page;
    std::string Text;
    double X, Baseline;
    TRectPx Box; // the clip: the box, or the piece of it on this page
};

// Keeps page order and, within a page, item order, so a test can check the printing sequence.
// Frame lines are skipped, and pages count from 0.
std::vector<TShown> Texts(const TPreparedReport& AReport) {
    std::vector<TShown> result;
    for (std::size_t p = 0; p < AReport.Pages.size(); ++p) {
        for (const TPageItem& item : AReport.Pages[p].Items) {
            if (const auto* text = std::get_if<TTextItem>(&item)) {
                result.push_back({static_cast<int>(p), text->Text, text->X, text->Baseline, text->Clip});
            }
        }
    }
    return result;
}

std::vector<std::string> TextsOnly(const TPreparedReport& AReport) {
    std::vector<std::string> result;
    for (const TShown& shown : Texts(AReport)) {
        result.push_back(shown.Text);
    }
    return result;
}

// Returns the first match, as a reference into the given vector, which must therefore outlive it.
// Without a match the test is marked as failed but goes on.
const TShown& Find(const std::vector<TShown>& AShown, std::string_view AText) {
    for (const TShown& shown : AShown) {
        if (shown.Text == AText) {
            return shown;
        }
    }
    // Static, so the reference returned on failure stays valid; page -1 equals no real page.
    static const TShown none{-1, "", 0, 0, {}};
    ADD_FAILURE() << "no text " << AText;
    return none;
}

// ---- Expressions, names, variables -----------------------------------------------------------------

TEST(EvaluateExpression, StringLiteralsOnly) {
    // An expression is one quoted literal and nothing else, not even a space around it. Inside,
    // two quotes stand for one: '''' holds a single quote. In 'a'b' the middle quote is neither
    // doubled nor last, and in 'a'' the pair uses up the closing quote, so both have no value.
    struct TCase {
        std::string_view Expression;
        std::optional<std::string> Value;
    };
    const TCase cases[] = {
        {"'ab''c'", "ab'c"},    {"''", ""},
        {"'a'", "a"},           {"''''", "'"},
        {"'a b'", "a b"},       {"'Ёж'", "Ёж"},
        {"'a\r\nb'", "a\r\nb"}, {"abc", std::nullopt},
        {"'abc", std::nullopt}, {"'a'b'", std::nullopt},
        {"'a' ", std::nullopt}, {" 'a'", std::nullopt},
        {"", std::nullopt},     {"'", std::nullopt},
        {"'a''", std::nullopt}, {"'a' + 'b'", std::nullopt},
        {"12", std::nullopt},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(EvaluateExpression(c.Expression), c.Value) << c.Expression;
    }
}

TEST(FoldCase, LatinAndCyrillicLettersFold) {
    EXPECT_EQ(FoldCase("ABC xyz"), "abc xyz");
    EXPECT_EQ(FoldCase("НАИМЕНОВАНИЕ Организации"), "наименование организации");
    EXPECT_EQ(FoldCase("ЁЖ ЂЏ ҐЄІЇЎ"), "ёж ђџ ґєіїў");
    // The multiplication sign lies between the capital letters in Unicode but has no small form,
    // so it must stay as it is.
    EXPECT_EQ(FoldCase("ÀÉ×Þ"), "àé×þ");
    EXPECT_EQ(FoldCase("1.3 (Icu) — №"), "1.3 (icu) — №");
    EXPECT_EQ(FoldCase("\xD0"), "\xD0"); // a broken sequence is kept
    // The paired letters of the Cyrillic supplement, and bytes that are no two-byte character: an
    // overlong form, a lead byte before another lead, a three-byte character, a lone continuation.
    EXPECT_EQ(FoldCase("\xD1\xA0\xD3\x80\xD3\x81\xD3\x90"), "\xD1\xA1\xD3\x8F\xD3\x82\xD3\x91"); // ѠӀӁӐ
    // Decoded without a check, these two bytes would give the letter A; they are kept and not
    // folded.
    EXPECT_EQ(FoldCase("\xC1\x81"), "\xC1\x81");
    // A lead byte without its continuation is copied alone and reading resumes at the next byte,
    // so the letter after it still folds.
    EXPECT_EQ(FoldCase("\xD0\xD0\x90Z"), "\xD0\xD0\xB0z");
    // The three bytes of the ellipsis and the stray 0x90 pass through unchanged, and the letter
    // behind them is still recognised.
    EXPECT_EQ(FoldCase("\xE2\x80\xA6\x90\xD0\x90"), "\xE2\x80\xA6\x90\xD0\xB0");
}

// The leading space makes the first entry a category heading. The other two differ in that one has
// no value and the other has an empty one, which lookups report differently.
TReportTemplate VariablesTemplate() {
    TReportTemplate t;
    t.Variables = {{" Группа", std::nullopt}, {"Имя", std::nullopt}, {"Адрес", ""}};
    return t;
}

TEST(ReportVariables, NamesMatchWithoutRegardToLetterCase) {
    const TReportTemplate t = VariablesTemplate();
    TReport report(t);
    EXPECT_EQ(report.Variable("Имя"), std::nullopt);
    EXPECT_EQ(report.Variable("адрес"), std::optional<std::string_view>(""));
    // The name differs from the template's in letter case, yet this sets the existing variable.
    report.SetVariable("ИМЯ", "'Пётр'");
    EXPECT_EQ(report.Variable("имя"), std::optional<std::string_view>("'Пётр'"));
    // Setting a name the template does not have adds it.
    report.SetVariable("Новая", "'x'");
    EXPECT_EQ(report.Variable("НОВАЯ"), std::optional<std::string_view>("'x'"));
    // A category heading is no variable.
    EXPECT_EQ(report.Variable(" Группа"), std::nullopt);
}

// Names of any length match the same way: short ones are folded in place, long ones as a string of their
// own; 32 Cyrillic letters are 64 bytes.
TEST(ReportVariables, LongAndShortNamesMatchAlike) {
    const TReportTemplate t = VariablesTemplate();
    // The lengths surround the limit of 64 bytes: 31 letters are 62 bytes, 32 are 64 and 33 are
    // 66.
    for (std::size_t letters : {1u, 31u, 32u, 33u, 100u}) {
        TReport report(t);
        std::string upper, lower;
        for (std::size_t i = 0; i < letters; ++i) {
            upper += "Ж";
            lower += "ж";
        }
        report.SetVariable(upper, "'v'");
        EXPECT_EQ(report.Variable(lower), std::optional<std::string_view>("'v'")) << letters;
        // One letter more must not match, so a common beginning is not enough.
        EXPECT_EQ(report.Variable(lower + "ж"), std::nullopt) << letters;
    }
    TReport report(t);
    EXPECT_EQ(report.Variable(""), std::nullopt);
}

// ---- Texts of boxes -------------------------------------------------------------------------------

struct TTextCase {
    const char* Name;
    std::string BoxText;
    std::optional<std::string> Value; // of the variable "Поле"
    // One entry for each printed line, in order; empty when the box prints no text.
    std::vector<std::string> Printed;
};

// GoogleTest finds this by argument lookup and shows the name in its messages instead of a dump of
// the structure.
void PrintTo(const TTextCase& ACase, std::ostream* AOut) {
    *AOut << ACase.Name;
}

class BoxTextTest : public ::testing::TestWithParam<TTextCase> {};

TEST_P(BoxTextTest, Prints) {
    const TTextCase& c = GetParam();
    TReportTemplate t;
    t.Variables = {{"Поле", std::nullopt}};
    // The box is wide and high enough for every case to print without wrapping or clipping, so the
    // printed lines come from the text's own line breaks.
    t.Bands = {Band("Title", TBandKind::ReportTitle, 0, 200, {Box("Memo1", 0, 0, 700, 200, c.BoxText)})};
    TReport report(t);
    // Without a value the variable stays declared but unset, which prints nothing and is not an
    // error.
    if (c.Value) {
        report.SetVariable("Поле", *c.Value);
    }
    const TExpected<void, TPrepareErrors> prepared = report.PrepareReport();
    ASSERT_TRUE(prepared) << ::testing::PrintToString(prepared.error().Messages);
    EXPECT_EQ(TextsOnly(report.PreparedPages()), c.Printed);
}

// A value holding a CR LF is printed as it stands, quotes included, while the other values that
// print are evaluated as literals. The name in brackets is matched in either letter case, and a
// bracket without its partner is plain text. The case names become parts of test names, so they
// may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoxTextTest,
    ::testing::Values(TTextCase{"PlainText", "Просто текст", std::nullopt, {"Просто текст"}},
                      TTextCase{"QuotedLiteral", "[Поле]", "'ab''c'", {"ab'c"}},
                      TTextCase{"EmptyLiteral", "[Поле]", "''", {}},
                      TTextCase{"NoValue", "[Поле]", std::nullopt, {}},
                      TTextCase{"EmptyValue", "[Поле]", "", {}},
                      TTextCase{"CrLfIsVerbatim", "[Поле]", "раз 'два'\r\nтри", {"раз 'два'", "три"}},
                      TTextCase{"LiteralWithLineFeed", "[Поле]", "'a\nb'", {"a", "b"}},
                      TTextCase{"AroundTheBracket", "<[поле]>", "'x'", {"<x>"}},
                      TTextCase{"TwoBrackets", "[Поле]-[ПОЛЕ]", "'x'", {"x-x"}},
                      TTextCase{"LiteralInBrackets", "['lit']", std::nullopt, {"lit"}},
                      TTextCase{"UnmatchedBracket", "a [b", std::nullopt, {"a [b"}},
                      // A tab is one space: words beside it stay apart.
                      TTextCase{"TabIsASpace", "[Поле]", "'000-00-00\tдоб. 5'", {"000-00-00 доб. 5"}},
                      TTextCase{"TabsOnly", "[Поле]", "'\t\t'", {}}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST(PrepareReport, CollectsEveryErrorAndThenHasNoPages) {
    TReportTemplate t;
    // Both variables start empty, so the first run succeeds and leaves a page for the failed run
    // to remove.
    t.Variables = {{"A", ""}, {"B", ""}};
    t.Bands = {Band("Title", TBandKind::ReportTitle, 0, 40,
                    {Box("Memo1", 0, 0, 300, 20, "[A]"), Box("Memo2", 0, 20, 300, 20, "[B]")})};
    TReport report(t);
    ASSERT_TRUE(report.PrepareReport());
    ASSERT_EQ(report.PreparedPages().Pages.size(), 1u);

    // Neither value is a single literal: the first has no quotes and the second has two literals.
    // Preparation goes on after the first error, so the messages come in the order of the boxes
    // and name both the box and the value.
    report.SetVariable("A", "два слова");
    report.SetVariable("B", "'a' 'b'");
    const TExpected<void, TPrepareErrors> failed = report.PrepareReport();
    ASSERT_FALSE(failed);
    const std::vector<std::string>& errors = failed.error().Messages;
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_THAT(errors[0], HasSubstr("Memo1"));
    EXPECT_THAT(errors[0], HasSubstr("два слова"));
    EXPECT_THAT(errors[1], HasSubstr("Memo2"));
    EXPECT_THAT(errors[1], HasSubstr("'a' 'b'"));
    EXPECT_TRUE(report.PreparedPages().Pages.empty());

    // A value too long for a message is cut short, on a character boundary.
    report.SetVariable("B", "'b'");
    // B is valid again, so the one message left is about A. Its 500 letters must be cut to keep
    // the message under 200 bytes, with an ellipsis after the last one kept.
    report.SetVariable("A", std::string(500, 'x') + "ё");
    const TExpected<void, TPrepareErrors> cut = report.PrepareReport();
    ASSERT_FALSE(cut);
    ASSERT_EQ(cut.error().Messages.size(), 1u);
    EXPECT_LT(cut.error().Messages[0].size(), 200u);
    EXPECT_THAT(cut.error().Messages[0], HasSubstr("x…"));
}

// A name that is not declared is an error, unlike a declared variable without a value, which
// prints nothing. The message carries the box and the name.
TEST(PrepareReport, AnUnknownNameIsAnError) {
    TReportTemplate t;
    t.Bands = {Band("Title", TBandKind::ReportTitle, 0, 20, {Box("Memo7", 0, 0, 300, 20, "[Нет такой]")})};
    TReport report(t);
    const TExpected<void, TPrepareErrors> failed = report.PrepareReport();
    ASSERT_FALSE(failed);
    ASSERT_EQ(failed.error().Messages.size(), 1u);
    EXPECT_THAT(failed.error().Messages[0], HasSubstr("Memo7"));
    EXPECT_THAT(failed.error().Messages[0], HasSubstr("Нет такой"));
}

TEST(PrepareReport, DiscardsTheEarlierPages) {
    TReportTemplate t;
    t.Bands = {Band("Title", TBandKind::ReportTitle, 0, 20, {Box("Memo1", 0, 0, 300, 20, "x")})};
    TReport report(t);
    ASSERT_TRUE(report.PrepareReport());
    ASSERT_TRUE(report.PreparedPages().Pages.size() == 1);
    // The second run must replace the page of the first; if it appended, there would be two.
    ASSERT_TRUE(report.PrepareReport());
    EXPECT_EQ(report.PreparedPages().Pages.size(), 1u);
    EXPECT_EQ(report.PreparedPages().Pages[0].Items.size(), 5u); // the text and four frame sides
}

// ---- Growth, push-down, stretching --------------------------------------------------------------

// A band of two boxes side by side and one below the right-hand one:
//   Left  (smMaxHeight, 1 line)   | Right (smActualHeight, ARightLines lines)
//                                 | Below (fixed)
TReportTemplate GrowthTemplate(bool AStretched) {
    TReportTemplate t;
    t.Variables = {{"Right", ""}};
    // Below spans 250 to 350 across and starts where Right, at 200 to 400, ends, so growth of
    // Right pushes it down. Left ends at 200 and has nothing beneath it.
    TBandDef band = Band("Band", TBandKind::ReportTitle, 0, 40,
                         {Box("Left", 0, 0, 200, 18.89765, "L", TStretchMode::smMaxHeight),
                          Box("Right", 200, 0, 200, 18.89765, "[Right]", TStretchMode::smActualHeight),
                          Box("Below", 250, 18.89765, 100, 20, "B")});
    band.Stretched = AStretched;
    // The design top of 100 has no effect on the result: a child band is placed right after the
    // band that names it.
    TBandDef next = Band("Next", TBandKind::Child, 100, 20, {Box("Next", 0, 0, 100, 20, "N")});
    // An index into the list of bands, set before the band is copied there.
    band.Child = 1;
    t.Bands = {band, next};
    return t;
}

// Tops are measured from the top margin. As the first band starts there, NextTop is also that
// band's height.
struct TGrowthCase {
    bool Stretched;
    int RightLines;
    double RightHeight, BelowTop, LeftHeight, NextTop;
};

void PrintTo(const TGrowthCase& ACase, std::ostream* AOut) {
    *AOut << (ACase.Stretched ? "stretched, " : "not stretched, ") << ACase.RightLines << " lines";
}

class GrowthTest : public ::testing::TestWithParam<TGrowthCase> {};

TEST_P(GrowthTest, BoxesGrowByWholeLinesAndPushDown) {
    const TGrowthCase& c = GetParam();
    const TReportTemplate t = GrowthTemplate(c.Stretched);
    TReport report(t);
    // Builds a quoted literal with one number on each line: three lines give '1, 2, 3' with line
    // feeds in place of the commas, the closing quote being added when the variable is set.
    std::string value = "'1";
    for (int i = 2; i <= c.RightLines; ++i) {
        value += "\n" + std::to_string(i);
    }
    report.SetVariable("Right", value + "'");
    ASSERT_TRUE(report.PrepareReport());
    const std::vector<TShown> shown = Texts(report.PreparedPages());
    // The clip of a text is its whole box here, so the height found for a line is the height of
    // the box that holds it.
    EXPECT_NEAR(Find(shown, "1").Box.Height, c.RightHeight, 1e-6);
    EXPECT_NEAR(Find(shown, "B").Box.Top - TopMargin, c.BelowTop, 1e-6);
    EXPECT_NEAR(Find(shown, "L").Box.Height, c.LeftHeight, 1e-6);
    EXPECT_NEAR(Find(shown, "N").Box.Top - TopMargin, c.NextTop, 1e-6);
    // Lines follow each other by the line height.
    if (c.RightLines >= 2) {
        EXPECT_NEAR(Find(shown, "2").Baseline - Find(shown, "1").Baseline, TenPointLine, 1e-9);
    }
}

// One line needs 15.33 + 2 = 17.33 pixels and fits the 18.9 of Right, but Left still reaches down
// to the bottom of Below, at 38.9. Three lines need 46 + 2 = 48, so Below starts at 48 and ends at
// 68, and Left becomes 68 high. Next follows at 68 if the band stretches, and at 40 if it does
// not, even though the boxes reach further.
INSTANTIATE_TEST_SUITE_P(
    Cases, GrowthTest,
    ::testing::Values(
        // One line: nothing grows; a stretched band shrinks to its lowest object (Below: 18.9 + 20).
        TGrowthCase{true, 1, 18.89765, 18.89765, 38.89765, 38.89765},
        TGrowthCase{false, 1, 18.89765, 18.89765, 38.89765, 40},
        // Three lines: Right grows to 3 lines + gaps, Below moves down by the growth, Left levels with
        // the lowest bottom edge; only a stretched band grows with them.
        TGrowthCase{true, 3, 3 * TenPointLine + 2, 3 * TenPointLine + 2, 3 * TenPointLine + 2 + 20,
                    3 * TenPointLine + 2 + 20},
        TGrowthCase{false, 3, 3 * TenPointLine + 2, 3 * TenPointLine + 2, 3 * TenPointLine + 2 + 20, 40}),
    [](const ::testing::TestParamInfo<TGrowthCase>& AInfo) {
        // Gives names such as StretchedBand1Line and FixedBand3Lines, which keep the cases apart.
        const TGrowthCase& c = AInfo.param;
        return std::string(c.Stretched ? "StretchedBand" : "FixedBand") + std::to_string(c.RightLines) +
               (c.RightLines == 1 ? "Line" : "Lines");
    });

// The second line starts 15.3 pixels below the first, still inside the 18.9 of the box, and prints
// clipped. The third would start 30.7 below, outside the box, and gets no item. The box underneath
// does not move.
TEST(Growth, AFixedBoxNeverGrowsAndClipsItsText) {
    TReportTemplate t;
    t.Bands = {Band(
        "Band", TBandKind::ReportTitle, 0, 18.89765,
        {Box("Fixed", 0, 0, 200, 18.89765, "a\r\nb\r\nc"), Box("Under", 0, 18.89765, 200, 18.89765, "u")})};
    TReport report(t);
    ASSERT_TRUE(report.PrepareReport());
    const std::vector<TShown> shown = Texts(report.PreparedPages());
    EXPECT_NEAR(Find(shown, "u").Box.Top - TopMargin, 18.89765, 1e-9);
    EXPECT_NEAR(Find(shown, "b").Box.Height, 18.89765, 1e-9); // b is partly visible, c not at all
    EXPECT_THAT(TextsOnly(report.PreparedPages()), ElementsAre("a", "b", "u"));
}

// ---- Datasets, headers and footers ------------------------------------------------------------------

// Bands listed out of design order; the design tops decide who owns whom.
TReportTemplate DataTemplate() {
    TReportTemplate t;
    // The last number is the record count: three rows and two others.
    t.DataSets = {TDataSetDef{"Rows", "Rows", {"Name"}, 3}, TDataSetDef{"Other", "Other", {"Name"}, 2}};
    TBandDef m1 = Band("M1", TBandKind::MasterData, 100, 20, {Field("Memo1", 0, "Name")});
    // An index into the list of datasets, the same one that the box's field uses.
    m1.DataSet = 0;
    TBandDef m2 = Band("M2", TBandKind::MasterData, 300, 20, {Field("Memo2", 1, "Name")});
    m2.DataSet = 1;
    // Sorted by design top, the order is H1, M1, F1, M2, F2, H3, T. A header goes with the data
    // band below it and a footer with the one above, so H3, with no data band after it, is not
    // printed. The title prints first in spite of its top of 500.
    t.Bands = {
        Band("F2", TBandKind::Footer, 350, 20, {Box("F2", 0, 0, 100, 20, "F2")}),
        m2,
        Band("H1", TBandKind::Header, 50, 20, {Box("H1", 0, 0, 100, 20, "H1")}),
        m1,
        Band("H3", TBandKind::Header, 400, 20, {Box("H3", 0, 0, 100, 20, "H3")}),
        Band("F1", TBandKind::Footer, 150, 20, {Box("F1", 0, 0, 100, 20, "F1")}),
        Band("T", TBandKind::ReportTitle, 500, 20, {Box("T", 0, 0, 100, 20, "T")}),
    };
    return t;
}

TEST(DataBands, RecordsInOrderBetweenHeaderAndFooter) {
    const TReportTemplate t = DataTemplate();
    TReport report(t);
    // Records the calls, to show that the engine asks for a record's field once and in record
    // order.
    std::vector<std::pair<std::string, int>> asked;
    report.DataSet(0).OnGetValue = [&](std::string_view AField, int ARecNo,
                                       std::optional<std::string>& AValue) {
        asked.emplace_back(AField, ARecNo);
        // Record numbers start at 0. For record 1 the value is left unset.
        if (ARecNo != 1) {
            AValue = "r" + std::to_string(ARecNo);
        }
    };
    report.DataSet(1).OnGetValue = [&](std::string_view, int ARecNo, std::optional<std::string>& AValue) {
        AValue = "o" + std::to_string(ARecNo);
    };
    const TExpected<void, TPrepareErrors> prepared = report.PrepareReport();
    ASSERT_TRUE(prepared) << ::testing::PrintToString(prepared.error().Messages);
    // Record 1 sets no value and prints an empty box; H3 belongs to no data band.
    EXPECT_THAT(TextsOnly(report.PreparedPages()),
                ElementsAre("T", "H1", "r0", "r2", "F1", "o0", "o1", "F2"));
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, int>>{{"Name", 0}, {"Name", 1}, {"Name", 2}}));
    const std::vector<TShown> shown = Texts(report.PreparedPages());
    // Record 1 prints no text but its band still takes 20 pixels, so records 0 and 2 lie 40 apart.
    EXPECT_NEAR(Find(shown, "r2").Box.Top - Find(shown, "r0").Box.Top, 40, 1e-9);
}

TEST(DataBands, AnEmptyDatasetPrintsNeitherHeaderNorFooter) {
    // A negative count behaves like zero: no records, and neither H1 nor F1.
    for (int count : {0, -5}) {
        const TReportTemplate t = DataTemplate();
        TReport report(t);
        // Set on the report, this overrides the three records of the template. No callback is
        // given for this dataset, as there is no record to ask about.
        report.DataSet(0).RangeEndCount = count;
        report.DataSet(1).OnGetValue = [](std::string_view, int ARecNo, std::optional<std::string>& AValue) {
            AValue = "o" + std::to_string(ARecNo);
        };
        ASSERT_TRUE(report.PrepareReport());
        EXPECT_THAT(TextsOnly(report.PreparedPages()), ElementsAre("T", "o0", "o1", "F2")) << count;
    }
}

// ---- Pages -------------------------------------------------------------------------------------------

// A title of AFirst pixels followed by a chain of two children of 100 pixels each.
TReportTemplate ChainTemplate(double AFirst, bool AKeepChild, bool AAllowSplit = false) {
    TReportTemplate t;
    // The height of the title decides how much of the page is left for the two children, and so
    // where the page breaks fall.
    TBandDef title = Band("Title", TBandKind::ReportTitle, 0, AFirst, {Box("T", 0, 0, 100, 20, "T")});
    title.Child = 1;
    TBandDef a = Band("A", TBandKind::Child, 0, 100, {Box("A", 0, 0, 100, 100, "A")});
    a.Child = 2;
    // Asks that band A stay on one page with its child B.
    a.KeepChild = AKeepChild;
    TBandDef b = Band("B", TBandKind::Child, 0, 100, {Box("B", 0, 0, 100, 100, "B")});
    b.AllowSplit = AAllowSplit;
    t.Bands = {title, a, b};
    return t;
}

// Pages count from 0. The title is on page 0 in every case, so its place is not part of the table.
struct TPageCase {
    const char* Name;
    double First;
    bool KeepChild;
    int PageOfA, PageOfB;
    double TopOfA, TopOfB; // from the page's top edge
};

void PrintTo(const TPageCase& ACase, std::ostream* AOut) {
    *AOut << ACase.Name;
}

class PagingTest : public ::testing::TestWithParam<TPageCase> {};

TEST_P(PagingTest, PlacesBands) {
    const TPageCase& c = GetParam();
    const TReportTemplate t = ChainTemplate(c.First, c.KeepChild);
    TReport report(t);
    ASSERT_TRUE(report.PrepareReport());
    const std::vector<TShown> shown = Texts(report.PreparedPages());
    EXPECT_EQ(Find(shown, "A").Page, c.PageOfA);
    EXPECT_EQ(Find(shown, "B").Page, c.PageOfB);
    EXPECT_NEAR(Find(shown, "A").Box.Top, c.TopOfA, 1e-6);
    EXPECT_NEAR(Find(shown, "B").Box.Top, c.TopOfB, 1e-6);
    // Horizontal positions include the left margin, as vertical ones include the top margin.
    EXPECT_NEAR(Find(shown, "T").Box.Left, LeftMargin, 1e-9);
    const TPreparedPage& page = report.PreparedPages().Pages[0];
    EXPECT_NEAR(page.WidthPx, 793.7007874, 1e-6);
    EXPECT_NEAR(page.HeightPx, 1122.519685, 1e-6);
}

const double Room = Bottom - TopMargin; // 1046.93 px

// In ExactFit the bands fill the page to its last pixel, and a band that ends on the margin still
// fits. With Room - 150 taken, A fits and leaves 50, so B moves to the next page; with KeepChild
// the two need 200 where 150 are left, and move together. With Room - 50 taken, A itself does not
// fit.
INSTANTIATE_TEST_SUITE_P(
    Cases, PagingTest,
    ::testing::Values(
        TPageCase{"AllFit", 100, false, 0, 0, TopMargin + 100, TopMargin + 200},
        TPageCase{"ExactFit", Room - 200, false, 0, 0, TopMargin + Room - 200, TopMargin + Room - 100},
        TPageCase{"SecondChildOnANewPage", Room - 150, false, 0, 1, TopMargin + Room - 150, TopMargin},
        TPageCase{"KeepChildTakesTheBandAlong", Room - 150, true, 1, 1, TopMargin, TopMargin + 100},
        TPageCase{"FirstChildOnANewPage", Room - 50, false, 1, 1, TopMargin, TopMargin + 100}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

// A band of one growing box with ALines numbered lines, placed below a title of AFirst pixels.
TReportTemplate LongTemplate(double AFirst, bool AAllowSplit) {
    TReportTemplate t;
    t.Variables = {{"Text", ""}};
    // The title has no boxes and serves as a spacer; a height of 0 lets the long band start at the
    // top of the page.
    TBandDef title = Band("Title", TBandKind::ReportTitle, 0, AFirst, {});
    title.Child = 1;
    // Memo starts 10 pixels down, under Head, and is the box that grows. The heights given here
    // are the design ones, which the text soon exceeds.
    TBandDef band = Band("Long", TBandKind::Child, 0, 18.89765,
                         {Box("Head", 0, 0, 300, 10, ""),
                          Box("Memo", 0, 10, 300, 18.89765, "[Text]", TStretchMode::smActualHeight)});
    band.Stretched = true;
    band.AllowSplit = AAllowSplit;
    band.Child = 2;
    TBandDef after = Band("After", TBandKind::Child, 0, 20, {Box("After", 0, 0, 100, 20, "After")});
    t.Bands = {title, band, after};
    return t;
}

// The CR LF between lines lets the value be printed as it stands, without quotes. A single line
// has none and would have to be a quoted literal to be accepted, so the callers ask for more than
// one.
std::string NumberedLines(int ACount) {
    std::string text;
    for (int i = 0; i < ACount; ++i) {
        text += (i ? "\r\n" : "") + std::string("line ") + std::to_string(i);
    }
    return text;
}

// Pages is the number of pages in the whole report, while FirstPageOfLines counts from 0.
struct TSplitCase {
    const char* Name;
    double First;
    bool AllowSplit;
    int Lines;
    int Pages;
    int FirstPageOfLines; // the page of "line 0"
};

void PrintTo(const TSplitCase& ACase, std::ostream* AOut) {
    *AOut << ACase.Name;
}

class SplitTest : public ::testing::TestWithParam<TSplitCase> {};

TEST_P(SplitTest, EveryLinePrintsOnceInsideThePages) {
    const TSplitCase& c = GetParam();
    const TReportTemplate t = LongTemplate(c.First, c.AllowSplit);
    TReport report(t);
    report.SetVariable("Text", NumberedLines(c.Lines));
    ASSERT_TRUE(report.PrepareReport());
    const TPreparedReport& pages = report.PreparedPages();
    EXPECT_EQ(static_cast<int>(pages.Pages.size()), c.Pages);

    const std::vector<TShown> shown = Texts(pages);
    // The number of the line expected next. Checking the texts against it finds a line that is
    // lost, doubled or out of order.
    int next = 0;
    double lastBaseline = 0;
    int lastPage = -1;
    for (const TShown& s : shown) {
        if (s.Text == "After") {
            // The band after the long one must come behind the last line. It is not a numbered
            // line, so it skips the checks below.
            EXPECT_EQ(next, c.Lines) << "the next band follows the last line";
            continue;
        }
        // Stops the test on the first wrong text, since the positions checked below would then
        // belong to other lines.
        ASSERT_EQ(s.Text, "line " + std::to_string(next));
        if (next == 0) {
            EXPECT_EQ(s.Page, c.FirstPageOfLines);
        }
        ++next;
        // Whole lines, none below the bottom margin; each page piece starts at the top margin.
        EXPECT_LE(s.Baseline + 0.212 * 10 * PxPerPt, s.Box.Top + s.Box.Height + 1e-6);
        EXPECT_LE(s.Box.Top + s.Box.Height, Bottom + 1e-6);
        // The first line on a later page sits in a piece that starts at the top margin. On the
        // same page, a line follows the one before by the line height.
        if (s.Page != lastPage && lastPage >= 0) {
            EXPECT_NEAR(s.Box.Top, TopMargin, 1e-6);
        } else if (lastPage >= 0) {
            EXPECT_NEAR(s.Baseline - lastBaseline, TenPointLine, 1e-6);
        }
        lastPage = s.Page;
        lastBaseline = s.Baseline;
    }
    // The loop alone would not notice missing lines at the end if the closing band were missing
    // too.
    EXPECT_EQ(next, c.Lines);
}

// A page has room for 1046.9 pixels. MovesWhole needs over 460 for its 30 lines where about 247
// are left, so the band goes to page 1; Splits starts it on page 0 instead. In TallerThanAPage, 61
// + 68 + 68 is 197, and the last 3 lines need a fourth page. ManyPages puts 34 lines under its
// title of 500, then 14 full pages of 68, then the last 14 lines: 16 pages.
INSTANTIATE_TEST_SUITE_P(Cases, SplitTest,
                         ::testing::Values(
                             // Fits below the title.
                             TSplitCase{"Fits", 100, false, 10, 1, 0},
                             // Does not fit the rest of the page: moves whole, or splits when allowed.
                             TSplitCase{"MovesWhole", 800, false, 30, 2, 1},
                             TSplitCase{"Splits", 800, true, 30, 2, 0},
                             // Taller than a page: split even without AllowSplit, so that no line is lost.
                             // 61 lines below the title, then 68 a page.
                             TSplitCase{"TallerThanAPage", 100, false, 200, 4, 0},
                             TSplitCase{"TallerThanAPageOnAFreshPage", 0, false, 200, 3, 0},
                             TSplitCase{"ManyPages", 500, true, 1000, 16, 0}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

// Every text item of the prepared pages carries the Windows-1251 bytes it was measured by, in its page's
// buffer: those of its text.
TEST(Split, EveryTextItemHasItsWindows1251Bytes) {
    const TReportTemplate t = LongTemplate(500, true);
    TReport report(t);
    std::string text = NumberedLines(300);
    // These letters, quotation marks and the dash take one byte each in Windows-1251 but two or
    // three in UTF-8, so a length counted in the wrong encoding would show.
    text += "\r\nстрока «ёлка» — конец";
    report.SetVariable("Text", text);
    ASSERT_TRUE(report.PrepareReport());
    std::size_t items = 0;
    for (const TPreparedPage& page : report.PreparedPages().Pages) {
        for (const TPageItem& item : page.Items) {
            if (const auto* shown = std::get_if<TTextItem>(&item)) {
                // Checked first and with a stop, because substr throws when the offset lies past
                // the end. Offsets count within the page's own buffer.
                ASSERT_LE(shown->Cp1251Offset + shown->Cp1251Length, page.Cp1251Bytes.size());
                EXPECT_EQ(page.Cp1251Bytes.substr(shown->Cp1251Offset, shown->Cp1251Length),
                          Utf8ToCp1251(shown->Text));
                ++items;
            }
        }
    }
    // Guards against a pass without checks: 301 lines and the closing text make 302 items.
    EXPECT_GT(items, 300u); // the lines and "After"
}

// The title takes 800 pixels, so the 30 lines do not fit on the first page and the box is cut in
// two. Both pieces must have a top and a bottom side within the margins.
TEST(Split, APieceOfASplitBoxKeepsItsFrameOnEachPage) {
    const TReportTemplate t = LongTemplate(800, true);
    TReport report(t);
    report.SetVariable("Text", NumberedLines(30));
    ASSERT_TRUE(report.PrepareReport());
    const TPreparedReport& pages = report.PreparedPages();
    ASSERT_EQ(pages.Pages.size(), 2u);
    // Each page has a box piece with four sides; the piece on page 2 starts at the top margin.
    std::map<int, int> horizontal;
    for (std::size_t p = 0; p < 2; ++p) {
        for (const TPageItem& item : pages.Pages[p].Items) {
            // Picks the horizontal sides of boxes 300 pixels wide, which are Head and Memo. The
            // vertical sides and the frame of the closing band, 100 wide, are left out.
            if (const auto* line = std::get_if<TLineItem>(&item);
                line && line->Y1 == line->Y2 && line->X2 - line->X1 == 300) {
                ++horizontal[static_cast<int>(p)];
                EXPECT_LE(line->Y1, Bottom + 1e-6);
                EXPECT_GE(line->Y1, TopMargin - 1e-6);
            }
        }
    }
    EXPECT_EQ(horizontal[0], 4); // Head's two sides and the piece's two
    EXPECT_EQ(horizontal[1], 2);
}

} // namespace
} // namespace rk38
