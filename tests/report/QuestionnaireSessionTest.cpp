// The questionnaire session that every front end drives, and its JSON document.

#include "report/QuestionnaireSession.h"
#include "report/QuestionnaireJson.h"
#include "tests/report/SampleInput.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace rk38 {
namespace {

// Picks every value of a configuration top-down, as a user would: a row without a drop-down is left
// as the rows above set it.
void PickAll(TQuestionnaireSession& ASession, const TSelections& ASel) {
    // What a row offers depends on the rows above it, so the breaker grid comes first and each
    // grid is walked downwards.
    for (const TGrid grid : {TGrid::Breaker, TGrid::Accessory})
        for (int r = 0; r < RowCount(grid); ++r)
            if (ASession.HasDropDown(grid, r)) {
                const TExpected<TPick> pick = ASession.Pick(grid, r, ASel.At(grid, r));
                // A failed ASSERT leaves only this helper; the calling test goes on, with the
                // failure already recorded.
                ASSERT_TRUE(pick) << pick.error().Message;
            }
    // This also covers the rows that were not picked for want of a drop-down: the picks above must
    // have set them to the expected values.
    ASSERT_EQ(ASession.Selections(), ASel);
}

// The second worked example: two models fit.
const TSelections& TwoModels() {
    static const TSelections sel = test::Example2.Selections();
    return sel;
}

TEST(QuestionnaireSession, ResolvesThroughTheChooserOnlyWhenTwoModelsFitAndAPickEmptiesTheResult) {
    TQuestionnaireSession one;
    PickAll(one, test::WorkedExample1().Selections);
    ASSERT_TRUE(one.Complete());
    // The chooser throws, so this call also proves that it is not asked when a single model fits;
    // the result is that model, 3.
    EXPECT_EQ(one.Resolve([](const std::vector<int>&) -> int { throw std::logic_error("asked"); }), 3);
    EXPECT_EQ(one.Texts().OrderCode, test::Example1.Result.OrderCode);

    TQuestionnaireSession two;
    PickAll(two, TwoModels());
    std::vector<int> asked;
    // The chooser receives the fitting models and its answer becomes the model. Keeping the list
    // shows which ones were offered, and in what order.
    EXPECT_EQ(two.Resolve([&asked](const std::vector<int>& ACandidates) {
        asked = ACandidates;
        return 10;
    }),
              10);
    EXPECT_EQ(asked, (std::vector<int>{3, 10}));
    EXPECT_EQ(two.Texts().OrderCode, test::Example2.Result.OrderCode);
    EXPECT_EQ(two.ValueText(TGrid::Accessory, AccessoryRow::MotorDrive),
              test::Example2.AccessoryTexts[AccessoryRow::MotorDrive]);

    // A pick drops the resolved model even when the configuration stays complete: the model goes
    // back to 0 and the description is empty until the next Resolve.
    const TExpected<TPick> pick = two.Pick(TGrid::Accessory, AccessoryRow::NeutralCt, 0);
    ASSERT_TRUE(pick) << pick.error().Message;
    EXPECT_TRUE(pick->Complete);
    EXPECT_EQ(two.Model(), 0);
    EXPECT_EQ(two.Texts().Description, "");
    // An answer of 0 chooses no model. The configuration is still complete, so the description
    // becomes the text for an undetermined model and is not left empty.
    EXPECT_EQ(two.Resolve([](const std::vector<int>&) { return 0; }), 0) << "declined";
    EXPECT_EQ(two.Texts().Description, test::UndeterminedDescription);

    // Picking the series again leaves the configuration incomplete. Resolve then returns 0 without
    // needing a chooser, so a null one is enough here.
    two.Pick(TGrid::Breaker, BreakerRow::Series, 1);
    EXPECT_FALSE(two.Complete());
    EXPECT_EQ(two.Resolve(nullptr), 0);
    EXPECT_EQ(two.Texts().Description, "") << "nothing is resolved while a row is unset";
}

// The session refuses, changing nothing, a value that the row does not offer now, and the reader of a
// document and of a pick answer with its refusal. (No rated current of the catalogue fixes the trip
// subtype, so the refusal of a pick in a fixed row is left to the cascade's tests of FixedPosition.)
TEST(QuestionnaireSession, RefusesAValueThatTheRowDoesNotOfferNow) {
    const std::string current(ValueList(TGrid::Breaker, BreakerRow::RatedCurrent)[0].Name);
    const std::string refusal = "Строка «1.2 Номинальный ток»: значение «" + current +
                                "» сейчас не предлагается; строка ничего не предлагает, пока не заполнена "
                                "строка «1.1 Серия выключателя».";
    TQuestionnaireSession session;
    const TExpected<TPick> early = session.Pick(TGrid::Breaker, BreakerRow::RatedCurrent, 0);
    ASSERT_FALSE(early);
    EXPECT_EQ(early.error().Message, refusal);
    EXPECT_EQ(session.Selections(), TSelections());

    // The JSON pick and the document below name the value by its text and not by its position;
    // both must end in the same message as the direct pick.
    const TExpected<TPick> read =
        ReadPick(TJson{{"grid", "breaker"}, {"row", BreakerRow::RatedCurrent}, {"value", current}}, session);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().Message, refusal);
    // The null leaves the series unset, so the second entry is refused for the same reason as the
    // early pick.
    const TExpected<TConfigurationInput> document = ReadConfiguration(TJson{{"breaker", {nullptr, current}}});
    ASSERT_FALSE(document);
    EXPECT_EQ(document.error().Message, refusal);
}

TEST(QuestionnaireSession, TheQuestionnaireInputIsWhatTheReportPrints) {
    TQuestionnaireSession session;
    PickAll(session, test::WorkedExample1().Selections);
    // No chooser is needed, because the first worked example fits a single model.
    session.Resolve(nullptr);
    session.SetFields({"ООО «Электромонтаж»", "г. Москва", "Иванов", 12, "одна\nдве\r\nтри\rчетыре"});
    const TQuestionnaireInput in = session.QuestionnaireInput();
    EXPECT_EQ(in.Quantity, "12");
    // A lone LF, a CR LF pair and a lone CR each become one CR LF; the pair is not doubled.
    EXPECT_EQ(in.AdditionalInfo, "одна\r\nдве\r\nтри\r\nчетыре");
    EXPECT_EQ(in.OrderCode, session.Texts().OrderCode);
    EXPECT_EQ(in.StructureLines, std::vector<std::string>{session.Texts().Structure});
    EXPECT_EQ(in.Selections, session.Selections());

    // After a reset the fields equal default ones, and those print a quantity of 1, not 0 or an
    // empty text.
    session.Reset();
    EXPECT_EQ(session.Selections(), TSelections());
    EXPECT_EQ(session.Fields(), TQuestionnaireFields());
    EXPECT_EQ(session.QuestionnaireInput().Quantity, "1");
}

// JSON does not tell 1 from 1.0 or 1e0: a whole quantity is taken however it is written, a fraction is
// refused.
TEST(QuestionnaireDocument, AWholeQuantityIsTakenHoweverItIsWritten) {
    for (const auto& [text, quantity] : std::vector<std::pair<std::string, int>>{
             {"1", 1}, {"1.0", 1}, {"1e0", 1}, {"999999.0", 999999}, {"12E1", 120}, {"5.000", 5}}) {
        // The text goes into the document without quotes, so the reader meets the number exactly
        // as written; 12E1 has to arrive as 120.
        const TExpected<TQuestionnaireSession> read =
            ReadQuestionnaireDocument(R"({"quantity": )" + text + "}");
        ASSERT_TRUE(read) << text << ": " << read.error().Message;
        EXPECT_EQ(read->Fields().Quantity, quantity) << text;
    }
    const std::string range = "Ключ «quantity»: количество должно быть целым числом от 1 до 999999, а не ";
    // A fraction is refused and not rounded, so 0.999 does not pass as 1. The value 1e6 is one
    // past the upper limit, and 1e19 exceeds a signed 64-bit integer yet must give the ordinary
    // range message.
    for (const auto& [text, refusal] :
         std::vector<std::pair<std::string, std::string>>{{"1.5", range + "дробным числом."},
                                                          {"0.999", range + "дробным числом."},
                                                          {"1e6", range + "1000000.0."},
                                                          {"0.0", range + "0.0."},
                                                          {"-1e0", range + "-1.0."},
                                                          {"1e19", range + "1e+19."}}) {
        const TExpected<TQuestionnaireSession> read =
            ReadQuestionnaireDocument(R"({"quantity": )" + text + "}");
        ASSERT_FALSE(read) << text;
        EXPECT_EQ(read.error().Message, refusal) << text;
    }
}

// A session written as a document and read back is the same session, complete or not.
TEST(QuestionnaireDocument, ReadsBackWhatItWrites) {
    TQuestionnaireSession complete;
    PickAll(complete, TwoModels());
    complete.Resolve([](const std::vector<int>&) { return 10; });
    complete.SetFields({"ООО 'Вектор'", "Адрес", "Контакт", 7, "строка 1\nстрока 2"});

    // With only the first two breaker rows picked there is no model, so this session shows that
    // unset rows survive the round trip too.
    TQuestionnaireSession partial;
    partial.Pick(TGrid::Breaker, BreakerRow::Series, 1);
    partial.Pick(TGrid::Breaker, BreakerRow::RatedCurrent, 13);

    for (const TQuestionnaireSession* session : {&complete, &partial}) {
        const std::string text = DumpJson(QuestionnaireDocumentJson(*session), true);
        const TExpected<TQuestionnaireSession> read = ReadQuestionnaireDocument(text);
        ASSERT_TRUE(read) << read.error().Message;
        EXPECT_EQ(read->Selections(), session->Selections()) << text;
        EXPECT_EQ(read->Fields(), session->Fields()) << text;
        EXPECT_EQ(read->Model(), session->Model()) << text;
        EXPECT_EQ(read->Texts().OrderCode, session->Texts().OrderCode) << text;
    }
    const TJson doc = QuestionnaireDocumentJson(complete);
    // The model is written as a number and a row's value as its text. A session without a model
    // and a row without a value both give null, so the keys and array positions remain.
    EXPECT_EQ(doc["model"], 10);
    EXPECT_EQ(doc["accessories"][3], "48 B AC");
    EXPECT_TRUE(QuestionnaireDocumentJson(partial)["model"].is_null());
    EXPECT_TRUE(QuestionnaireDocumentJson(partial)["breaker"][2].is_null());
}

// The document's text is the dump of its JSON value, letter for letter: complete and partial sessions,
// every character the dump escapes, DEL and text at length, and text that is not UTF-8 (the dump's
// replacement characters).
TEST(QuestionnaireDocument, TheTextIsTheDumpOfTheValue) {
    TQuestionnaireSession complete;
    PickAll(complete, TwoModels());
    complete.Resolve([](const std::vector<int>&) { return 10; });
    TQuestionnaireSession partial;
    partial.Pick(TGrid::Breaker, BreakerRow::Series, 1);
    // Collects the 31 control characters from 0x01 to 0x1F; zero is not among them.
    std::string controls;
    for (char c = 1; c < 0x20; ++c)
        controls += c;
    // The quantities -3 and 0 lie outside the 1 to 999999 that the reader takes, but both ways of
    // writing must still agree on them. The last set holds a cut-off two-byte sequence, an
    // overlong slash, an encoded surrogate, a lone continuation byte and a sequence beyond
    // U+10FFFF.
    const TQuestionnaireFields fields[] = {
        {"ООО «Электромонтаж»", "г. Москва", "Иванов", 12, "одна\nдве\r\nтри"},
        {"\"quoted\" \\ back/slash", controls + "\x7F", std::string(20000, 'z'), -3, "ш ш\tш"},
        {"", "", "", 0, ""},
        {"broken \xD0", "overlong \xC0\xAF", "surrogate \xED\xA0\x80", 1, "lone \x80 byte \xF5\x80\x80\x80"},
    };
    for (TQuestionnaireSession* session : {&complete, &partial}) {
        for (const TQuestionnaireFields& f : fields) {
            session->SetFields(f);
            EXPECT_EQ(QuestionnaireDocumentText(*session),
                      DumpJson(QuestionnaireDocumentJson(*session), true))
                << f.Organisation;
        }
    }
}

TEST(QuestionnaireDocument, ARefusedDocumentGivesTheMessageOfTheCommandLine) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "Входные данные пусты: ожидался один документ JSON."},
        {R"({"colour": 1})",
         "Неизвестный ключ «colour»; допустимые ключи: «breaker», «accessories», «model», «organisation», "
         "«address», «contact», «quantity», «notes»."},
        {R"({"breaker": [1, 13, 2, 0, 7, 0, 0, 6, 0, 12, 1], "accessories": [0, 0, 0, 7, 1, 0], "model": 5})",
         "Модель «5» не подходит к этой конфигурации; подходят: 3 «РК38-02» (РК3802F), 10 «РК38-06» "
         "(РК3806F)."},
    };
    // The last case gives the rows as positions and not as texts. Its configuration is valid but
    // fits only models 3 and 10, so model 5 is refused with a list of those two.
    for (const auto& [text, message] : cases) {
        const TExpected<TQuestionnaireSession> read = ReadQuestionnaireDocument(text);
        ASSERT_FALSE(read) << text;
        EXPECT_EQ(read.error().Message, message) << text;
    }
}

} // namespace
} // namespace rk38
