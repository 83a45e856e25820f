// The questionnaire file as real PDF readers see it: qpdf, pdfinfo, pdffonts and pdftotext.

#include "report/Questionnaire.h"

#include "PdfTools.h"
#include "SampleInput.h"
#include "catalogue/ConstUnit.h"
#include "platform/pdf/PdfExport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace rk38 {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Template lengths are pixels at 96 per inch and PDF lengths are points at 72 per inch, so one
// pixel is 0.75 pt; a row of 18.89765 px becomes about 14.17 pt.
constexpr double PtPerPx = 72.0 / 96.0;
constexpr double MarginPt = 10 * 72 / 25.4;
// Every export in these tests takes this one date, so two files with the same contents can be
// compared byte for byte.
const TPdfDate Date{2024, 3, 15, 10, 30, 0, 180};

// A failed export is recorded with EXPECT, because ASSERT cannot be used in a function that
// returns a value; the caller then goes on with an empty string.
std::string Pdf(const TQuestionnaireInput& AInput) {
    const TExpected<std::string> pdf = BuildQuestionnairePdf(AInput, Date);
    EXPECT_TRUE(pdf) << pdf.error().Message;
    return pdf ? *pdf : std::string();
}

// Every text of the document in print order, each exactly once, as pdftotext gives the page in the
// content's order (wrapped lines joined by a blank again).
std::vector<std::string> Printed(const TQuestionnaireInput& AIn) {
    std::vector<std::string> texts = {"Автоматические выключатели в литом корпусе серии РК38",
                                      "Опросный лист", "Данные организации, заполнившей опросный лист"};
    const std::string_view captions[] = {"Наименование организации", "Адрес и номер телефона организации",
                                         "ФИО контактного лица"};
    const std::string* values[] = {&AIn.OrganisationName, &AIn.AddressAndPhone, &AIn.ContactPerson};
    for (int i = 0; i < 3; ++i) {
        texts.emplace_back(captions[i]);
        texts.push_back(*values[i]);
    }
    texts.emplace_back("1 Автоматический выключатель");
    // Each selection indexes its value list directly, so AIn must be a complete configuration: an
    // unset row holds -1, which is no valid index.
    for (int r = 0; r < BreakerRowCount; ++r) {
        texts.emplace_back(BreakerRowCaptions[r]);
        texts.emplace_back(ValueList(TGrid::Breaker, r)[AIn.Selections.Breaker[r]].Name);
    }
    texts.emplace_back("2 Аксессуары");
    for (int r = 0; r < AccessoryRowCount; ++r) {
        texts.emplace_back(AccessoryRowCaptions[r]);
        texts.emplace_back(ValueList(TGrid::Accessory, r)[AIn.Selections.Accessory[r]].Name);
    }
    texts.emplace_back("Количество данного типоисполнения, шт.");
    texts.push_back(AIn.Quantity);
    texts.emplace_back("Дополнительные сведения");
    texts.push_back(AIn.AdditionalInfo);
    texts.emplace_back("Описание");
    texts.emplace_back(SeriesItems[AIn.Selections.Breaker[0]].Name);
    texts.push_back(AIn.Description);
    texts.emplace_back("Структурный состав");
    for (const std::string& line : AIn.StructureLines) {
        texts.push_back(line);
    }
    // The order code closes the structure list, so without structure lines it is not expected at
    // all.
    if (!AIn.StructureLines.empty()) {
        texts.push_back(AIn.OrderCode);
    }
    return texts;
}

// Brings the extracted text to one line: lines are joined by single blanks and empty ones are
// dropped, so "a\n\nb\n\f" becomes "a b" with no blank at the end.
std::string JoinedLines(const std::string& AText) {
    std::istringstream in(AText);
    std::string line, joined;
    while (std::getline(in, line)) {
        // pdftotext puts the form feed right before the first line of the next page, so only the
        // character is removed and the rest of the line is kept.
        std::erase(line, '\f'); // a new page
        if (line.empty()) {
            continue;
        }
        joined += (joined.empty() ? "" : " ") + line;
    }
    return joined;
}

::testing::AssertionResult PrintsInOrder(const std::string& AExtracted,
                                         const std::vector<std::string>& ATexts) {
    // Each search starts where the previous match ended, so the order counts and a text expected
    // twice needs two places. For "a" and "b" in "a b" the offset goes 0, 1, 3, and 3 is the
    // length.
    std::size_t at = 0;
    for (const std::string& text : ATexts) {
        const std::size_t found = AExtracted.find(text, at);
        if (found == std::string::npos) {
            return ::testing::AssertionFailure()
                   << "«" << text << "» not found after offset " << at << " in\n"
                   << AExtracted;
        }
        at = found + text.size();
    }
    // JoinedLines leaves no trailing blank, so the last match must end exactly at the end of the
    // extracted text.
    if (at != AExtracted.size()) {
        return ::testing::AssertionFailure() << "more text follows: " << AExtracted.substr(at);
    }
    return ::testing::AssertionSuccess();
}

TEST(QuestionnairePdf, PassesQpdfAndShowsTheDocumentSettings) {
    RK38_SKIP_UNDER_WINE();
    const test::TPdfFile file(Pdf(test::WorkedExample1()));
    const test::TToolOutput check = file.Read("qpdf --check");
    EXPECT_EQ(check.ExitCode, 0) << check.Output;

    const std::string info = file.Read("pdfinfo").Output;
    EXPECT_THAT(info, HasSubstr("PDF version:     1.5"));
    // 210 by 297 mm at 72 points per inch give 595.28 by 841.89.
    EXPECT_THAT(info, HasSubstr("Page size:       595.28 x 841.89 pts (A4)"));
    // The line break ends the number, so the pattern cannot match a page count such as 10 or 12.
    EXPECT_THAT(info, HasSubstr("Pages:           1\n"));
    EXPECT_THAT(info, HasSubstr("Author:          FastReport\n"));
    EXPECT_THAT(info, HasSubstr("Subject:         FastReport PDF export\n"));
    EXPECT_THAT(info, HasSubstr("Encrypted:       no"));

    // Both faces by name, neither embedded.
    const std::string fonts = file.Read("pdffonts").Output;
    std::istringstream lines(fonts);
    std::string line;
    std::vector<std::string> names;
    // pdffonts prints a heading and a rule before its table; the check of the name skips both.
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name, type, encoding, emb;
        fields >> name;
        if (name.starts_with("Arial")) {
            names.push_back(name);
            // After the type and the encoding come the columns for embedded and subset, and both
            // have to read "no".
            EXPECT_THAT(line, ::testing::ContainsRegex("TrueType +Custom +no +no ")) << line; // not embedded
        }
    }
    std::sort(names.begin(), names.end());
    EXPECT_THAT(names, ::testing::ElementsAre("Arial", "Arial,Bold"));
}

TEST(QuestionnairePdf, PrintsEveryTextExactly) {
    RK38_SKIP_UNDER_WINE();
    struct TCase {
        const char* Name;
        std::function<void(TQuestionnaireInput&)> Change;
    };
    const TCase cases[] = {
        {"worked example 1", [](TQuestionnaireInput&) {}},
        {"an apostrophe prints once",
         [](TQuestionnaireInput& AIn) {
             AIn.OrganisationName = "ab'c";
             AIn.ContactPerson = "О'Коннор ''двойной''";
         }},
        {"empty fields",
         [](TQuestionnaireInput& AIn) {
             AIn.AddressAndPhone.clear();
             AIn.AdditionalInfo.clear();
         }},
        {"no structure: no line, no order code",
         [](TQuestionnaireInput& AIn) {
             AIn.StructureLines.clear();
             AIn.OrderCode.clear();
         }},
    };
    for (const TCase& c : cases) {
        TQuestionnaireInput in = test::WorkedExample1();
        // The change comes before both the export and Printed read the input, so the expected
        // texts follow it without a list of their own for each case.
        c.Change(in);
        const test::TPdfFile file(Pdf(in));
        std::vector<std::string> texts = Printed(in);
        std::erase(texts, std::string());
        EXPECT_TRUE(PrintsInOrder(JoinedLines(file.Read("pdftotext -raw -enc UTF-8", "-").Output), texts))
            << c.Name;
    }
}

TEST(QuestionnairePdf, NotesWithLineBreaksPrintTheirLines) {
    RK38_SKIP_UNDER_WINE();
    TQuestionnaireInput in = test::WorkedExample1();
    in.AdditionalInfo = "Первая строка\r\nit's вторая\r\n\r\nчетвёртая";
    const test::TPdfFile file(Pdf(in));
    const std::string text = file.Read("pdftotext -raw -enc UTF-8", "-").Output;
    EXPECT_THAT(text,
                HasSubstr("Дополнительные сведения\nПервая строка\nit's вторая\nчетвёртая\nОписание\n"));
    // Notes with a CR LF pair are stored without quoting, so doubling their apostrophes would show
    // as two on the page.
    EXPECT_THAT(text, Not(HasSubstr("it''s")));
}

TEST(QuestionnairePdf, WordBoxesSitWhereTheTemplatePutsThem) {
    RK38_SKIP_UNDER_WINE();
    const TQuestionnaireInput in = test::WorkedExample1();
    const test::TPdfFile file(Pdf(in));
    const std::vector<test::TWordBox> words = test::WordBoxes(file);
    // Returns a reference into words and not a copy, because index below works out the position
    // from the element's address. The static empty box gives a missing word something valid to
    // refer to.
    auto first = [&](std::string_view AWord, std::size_t AFrom = 0) -> const test::TWordBox& {
        for (std::size_t i = AFrom; i < words.size(); ++i) {
            if (words[i].Word == AWord) {
                return words[i];
            }
        }
        ADD_FAILURE() << "no word " << AWord;
        static const test::TWordBox none;
        return none;
    };
    auto index = [&](const test::TWordBox& AWord) { return static_cast<std::size_t>(&AWord - words.data()); };

    // The title at the top margin, centred on the page.
    const test::TWordBox& titleFirst = first("Автоматические");
    const test::TWordBox& titleLast = first("РК38");
    EXPECT_GE(titleFirst.YMin, MarginPt);
    EXPECT_LE(titleFirst.YMax, MarginPt + 26.45671 * PtPerPx);
    EXPECT_NEAR((titleFirst.XMin + titleLast.XMax) / 2, 595.28 / 2, 1.5);

    // Values start at the column edge, 96 mm from the left margin, after the 5 px gap.
    const double valueLeft = MarginPt + 96 * 72 / 25.4 + 5 * PtPerPx;
    const test::TWordBox& row11 = first("1.1");
    // "Серия" also stands in the caption of row 1.1, so the search starts after the caption's last
    // word and finds the value.
    const test::TWordBox& row11Value = first("Серия", index(first("выключателя", index(row11))) + 1);
    EXPECT_NEAR(row11Value.XMin, valueLeft, 1.0);
    EXPECT_NEAR(row11Value.YMin, row11.YMin, 0.5);
    const test::TWordBox& current = first("250", index(row11));
    EXPECT_NEAR(current.XMin, valueLeft, 1.0);
    EXPECT_NEAR(first("1.1").XMin, MarginPt + 5 * PtPerPx, 1.0);

    // Row 1.3's caption takes two lines: the row after it starts two lines further down.
    const double row = 18.89765 * PtPerPx;
    // Two lines of 15.333333 px and 2 px of extra height make 32.67 px, or 24.5 pt, against 14.17
    // pt for a plain row.
    const double twoLines = (2 * 15.333333 + 2) * PtPerPx;
    EXPECT_NEAR(first("1.3").YMin - first("1.2").YMin, row, 0.2);
    EXPECT_NEAR(first("1.4").YMin - first("1.3").YMin, twoLines, 0.2);
    const test::TWordBox& secondLine = first("отключающая");
    EXPECT_NEAR(secondLine.XMin, first("1.3").XMin, 0.5);
    EXPECT_NEAR(secondLine.YMin - first("1.3").YMin, 15.333333 * PtPerPx, 0.2);
}

TEST(QuestionnairePdf, LongNotesContinueOnFurtherPagesWithNothingLost) {
    RK38_SKIP_UNDER_WINE();
    TQuestionnaireInput in = test::WorkedExample1();
    in.AdditionalInfo.clear();
    for (int i = 1; i <= 150; ++i) {
        in.AdditionalInfo +=
            (i > 1 ? "\r\n" : "") + ("пункт " + std::to_string(i) + " дополнительных сведений");
    }
    const test::TPdfFile file(Pdf(in));
    EXPECT_EQ(file.Read("qpdf --check").ExitCode, 0);
    EXPECT_THAT(file.Read("pdfinfo").Output, HasSubstr("Pages:           3\n"));
    const std::vector<test::TWordBox> words = test::WordBoxes(file);
    int next = 1;
    // The numbers must run on without a gap or a repeat across the page breaks, and no line may
    // reach below 841.89 - 28.35 = 813.54 pt, the bottom margin. The loop stops one word early
    // because it reads the word after the current one.
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        if (words[i].Word == "пункт") {
            EXPECT_EQ(words[i + 1].Word, std::to_string(next));
            EXPECT_LE(words[i].YMax, 841.89 - MarginPt);
            ++next;
        }
    }
    EXPECT_EQ(next, 151);
    EXPECT_TRUE(PrintsInOrder(JoinedLines(file.Read("pdftotext -raw -enc UTF-8", "-").Output), [&] {
        std::vector<std::string> texts = Printed(in);
        for (std::string& text : texts) {
            // JoinedLines has put a blank between printed lines, so each CR LF of the expected
            // notes becomes one as well. The next search goes on from the blank just written.
            for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
                text.replace(at, 2, " ");
            }
        }
        return texts;
    }()));
}

TEST(QuestionnairePdf, SameContentsSameBytes) {
    const TQuestionnaireInput in = test::WorkedExample1();
    const std::string once = Pdf(in);
    EXPECT_EQ(Pdf(in), once);

    // The window's sequence over one long-lived report gives the same file.
    TQuestionnaireReport window;
    // The data is bound once, while the variables are filled again before each preparation. The
    // second round shows that nothing of the first save is left in the file.
    BindQuestionnaireData(window, in);
    for (int save = 0; save < 2; ++save) {
        FillQuestionnaire(window, in);
        ASSERT_TRUE(window.Prepare());
        EXPECT_EQ(ExportQuestionnairePdf(window, Date, in.Document), once);
    }
}

} // namespace
} // namespace rk38
