// rk38-cli find: requirements in any order, the counts behind every value, the reasons for the missing
// ones, and the describe answer once every row is required; and verify's check of the space.

#include "CliTestSupport.h"

#include "cli/Verify.h"
#include "commands/FindJson.h"

#include <gtest/gtest.h>

namespace rk38::test {
namespace {

TJson Found(std::string_view ADocument) {
    const TRunResult run = RunTool({"find"}, ADocument);
    EXPECT_EQ(run.ExitCode, ExitSuccess) << run.Err;
    EXPECT_EQ(run.Err, "");
    return TJson::parse(run.Out);
}

const TJson* ValueIn(const TJson& AList, std::string_view AText) {
    for (const TJson& v : AList)
        if (v["value"] == AText)
            return &v;
    return nullptr;
}

// The engineer's question: 400 А and a motor drive for 220 В AC, set before the series.
TEST(Find, RowsInAnyOrderGiveTheSeriesLeftTheCountsAndWhy1600AIsMissing) {
    const TJson out =
        Found(R"({"breaker": [null, "400 А"], "accessories": [null, null, null, "220/240 B AC"]})");
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out.begin().key(), "configurations");
    EXPECT_EQ(out["configurations"], 1184000);
    EXPECT_EQ(out["codes"], 1184000);
    ASSERT_EQ(out["breaker"].size(), 11u);
    ASSERT_EQ(out["accessories"].size(), 6u);

    const TJson& series = out["breaker"][0];
    EXPECT_TRUE(series["value"].is_null());
    EXPECT_EQ(series["determined"], false);
    EXPECT_EQ(series["offered"], TJson::parse(R"([
        {"value": "Серия РК38-02, РК38-06 для постоянного тока", "configurations": 236800, "codes": 236800},
        {"value": "Серия РК38-02, РК38-06 для защиты распределительных сетей", "configurations": 947200,
         "codes": 947200}])"));
    EXPECT_EQ(series["missing"], TJson::parse(R"([
        {"value": "Серия РК38-02, РК38-06 для защиты электродвигателей", "blocked_by": [["1.2"]]},
        {"value": "Серия РК38-16 для защиты распределительных сетей", "blocked_by": [["1.2", "2.4"]]},
        {"value": "Серия РК38-02 для защиты генераторов", "blocked_by": [["1.2"]]}])"));

    // The row's own requirement is left out: it lists the other currents with a drive for 220 В AC.
    const TJson& current = out["breaker"][1];
    EXPECT_EQ(current["value"], "400 А");
    const TJson* amps1600 = ValueIn(current["missing"], "1600 А");
    ASSERT_NE(amps1600, nullptr);
    EXPECT_EQ((*amps1600)["blocked_by"], TJson::parse(R"([["2.4"]])"));
    EXPECT_EQ(out["accessories"][3]["value"], "220/240 B AC");

    // Every 400 А breaker with such a drive is an РК38-06.
    for (const TJson& m : out["models"])
        EXPECT_EQ(m["name"], "РК38-06");
    EXPECT_FALSE(out.contains("describe"));
}

TEST(Find, AContradictionIsAnAnswerWithTotals0AndReasons) {
    // 1600 А is a current of the large frame only, which has no DC breaking capacity.
    const TJson out = Found(
        R"({"breaker": [null, "1600 А", "36 кА при DС 250 В, 36 кА при DC 500 В"], "model": "РК38-16"})");
    EXPECT_EQ(out["configurations"], 0);
    EXPECT_EQ(out["codes"], 0);
    const TJson* amps1600 = ValueIn(out["breaker"][1]["missing"], "1600 А");
    ASSERT_NE(amps1600, nullptr);
    EXPECT_EQ((*amps1600)["blocked_by"], TJson::parse(R"([["1.3"]])"));
    const TJson* dc = ValueIn(out["breaker"][2]["missing"], "36 кА при DС 250 В, 36 кА при DC 500 В");
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ((*dc)["blocked_by"], TJson::parse(R"([["1.2", "model"]])"));
}

TEST(Find, AValueNoConfigurationHasSaysSo) {
    // Breaking capacities 15 and 25 кА belong to no catalogue table.
    const TJson out = Found("{}");
    EXPECT_EQ(out["configurations"], 93024832);
    EXPECT_EQ(out["codes"], 94327232);
    const TJson* ka15 = ValueIn(out["breaker"][2]["missing"], "15 кА при АС 415 В, 4 кА при АС 690 В");
    ASSERT_NE(ka15, nullptr);
    EXPECT_EQ((*ka15)["blocked_by"], TJson::array());
}

// Every row required: the answer holds describe's.
TEST(Find, EveryRowRequiredHoldsTheDescribeAnswer) {
    for (const TWorkedExample* example : {&Example1, &Example2}) {
        TJson doc = ConfigurationJson(*example);
        // Bottom-up: the same requirements, the accessory rows first in the document.
        TJson reversed{{"accessories", doc["accessories"]}, {"breaker", doc["breaker"]}};
        const TJson out = Found(reversed.dump());
        const TJson described = TJson::parse(RunTool({"describe"}, doc.dump()).Out);
        EXPECT_EQ(out["describe"], described);
        // Each required value is among its row's offers, with the configuration behind it.
        for (const char* grid : {"breaker", "accessories"})
            for (const TJson& row : out[grid]) {
                const TJson* own = ValueIn(row["offered"], row["value"].get<std::string>());
                ASSERT_NE(own, nullptr) << row.dump();
                EXPECT_EQ((*own)["configurations"], 1);
                EXPECT_EQ(row["determined"], row["offered"].size() == 1);
            }
        EXPECT_EQ(out["configurations"], 1);
        EXPECT_EQ(out["codes"], example->Other ? 2 : 1);

        doc["model"] = example->Result.Model;
        EXPECT_EQ(Found(doc.dump())["describe"], TJson::parse(RunTool({"describe"}, doc.dump()).Out));
        EXPECT_EQ(Found(doc.dump())["codes"], 1);
    }
    // Two models fit; without one the describe answer leaves it undetermined, as describe does.
    EXPECT_EQ(Found(ConfigurationJson(Example2).dump())["describe"]["model"]["index"], 0);
}

TEST(Find, TheModelByNameIsEveryModelOfThatName) {
    const TJson byName = Found(R"({"model": "РК38-16"})");
    EXPECT_EQ(byName["breaker"][0]["offered"].size(), 1u);
    EXPECT_EQ(byName["breaker"][0]["offered"][0]["value"],
              "Серия РК38-16 для защиты распределительных сетей");
    EXPECT_EQ(byName["breaker"][0]["determined"], true);
    const TJson byIndex = Found(R"({"model": 17})");
    EXPECT_LT(byIndex["configurations"], byName["configurations"]);
    EXPECT_EQ(byIndex["models"], byName["models"]); // the model requirement is left out of the list
}

// The answer is written as text straight away: it is the compact form of the document it reads back as.
TEST(FindText, IsTheCompactFormOfItsDocument) {
    TJson every = ConfigurationJson(Example2);
    every["model"] = Example2.Result.Model;
    for (const std::string& doc :
         {std::string("{}"), std::string(R"({"breaker": [null, "400 А"], "model": "РК38-06"})"), every.dump(),
          std::string(R"({"breaker": [null, "1600 А", 7]})")}) {
        const TExpected<std::string> text = FindDocumentText(doc);
        ASSERT_TRUE(text) << doc;
        EXPECT_EQ(*text + "\n", DumpJson(TJson::parse(*text), false)) << doc;
        EXPECT_EQ(RunTool({"find"}, doc).Out, *text + "\n");
    }
}

struct TFindRefusal {
    std::string Name;
    std::string Input;
    std::string Message;
};

class FindRefuses : public ::testing::TestWithParam<TFindRefusal> {};

TEST_P(FindRefuses, BadInputWithExitCode2AndOneMessage) {
    const TRunResult run = RunTool({"find"}, GetParam().Input);
    EXPECT_EQ(run.ExitCode, ExitBadInput);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, GetParam().Message + "\n");
    const TExpected<TJson> answer = FindDocument(GetParam().Input);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().Message, GetParam().Message);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, FindRefuses,
    ::testing::Values(
        // "400 A" with a Latin A (U+0041) where the catalogue has the Cyrillic А (U+0410).
        TFindRefusal{
            "LatinLookAlike", "{\"breaker\": [null, \"400 \x41\"]}",
            "Строка «1.2 Номинальный ток»: значения «400 \x41» в ней нет (буква «\x41» латинская, нужна "
            "кириллическая «\u0410»)."},
        TFindRefusal{"PositionPastTheList", R"({"accessories": [null, null, 2]})",
                     "Строка «2.3 Выносная поворотная рукоятка»: позиции 2 в ней нет (позиции 0–1)."},
        TFindRefusal{"UnknownModel", R"({"model": "РК38-03"})",
                     "Модели «РК38-03» нет; подбор ищет модель по названию («РК38-02», «РК38-06», "
                     "«РК38-16») или по номеру от 1 до 19."},
        TFindRefusal{
            "UndeterminedModel", R"({"model": 0})",
            "Модели «0» нет; подбор ищет модель по названию («РК38-02», «РК38-06», «РК38-16») или по "
            "номеру от 1 до 19."},
        TFindRefusal{"ModelOfAWrongType", R"({"model": true})",
                     "Ключ «model» должен быть названием модели или её номером, а не логическим значением."},
        TFindRefusal{"UnknownKey", R"({"breakers": []})",
                     "Неизвестный ключ «breakers»; допустимые ключи: «breaker», «accessories», «model»."},
        TFindRefusal{"NotJson", "{",
                     "Входные данные — не документ JSON в UTF-8: ошибка в строке 1, позиции 2."}),
    [](const ::testing::TestParamInfo<TFindRefusal>& AInfo) { return AInfo.param.Name; });

TEST(FindHelp, NamesTheCommandAndItsAnswer) {
    const TRunResult run = RunTool({"find", "--help"});
    EXPECT_EQ(run.ExitCode, ExitSuccess);
    EXPECT_EQ(run.Out.rfind("Использование: rk38-cli find [--input ФАЙЛ] [--pretty]\n", 0), 0u);
    EXPECT_NE(RunTool({"--help"}).Out.find("  find         подбор по параметрам"), std::string::npos);
}

// verify's check of the space: its totals per table against the walk's, then the walk's partial
// configurations against a space that forgets the execution before the terminal covers read it.
TEST(VerifySelectionSpace, NamesTheTableWhoseTotalsDiffer) {
    TVerifyReport report;
    report.Tables.resize(CatalogTableCount);
    const TExpected<void, TVerifyViolation> checked = VerifySelectionSpace(SelectionSpace(), report, 2);
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error().Message,
              "Подбор по параметрам насчитывает в таблице 1.1 (1) 3750912 конфигураций и "
              "3750912 кодов, а перебор — 0 и 0.");
}

TEST(VerifySelectionSpace, PassesForItsSpaceAndFailsForOneThatForgetsTooEarly) {
    // The large frame and a small pair beside it: the withdrawable large frame takes no short covers.
    const std::vector<TSeriesCurrent> pairs = {{3, 23}, {0, 0}};
    std::array<int, FillRowCount> early = LastReadAt;
    early[BreakerRow::Execution] = BreakerRow::TripUnitType;
    const TSelectionSpace wrong(pairs, early);
    const TVerifyReport report =
        VerifyCatalogue(0, pairs, [](const TSelections& ASel, TVerifyCounts& ACounts) {
            ++ACounts.Configurations;
            ACounts.Codes += static_cast<std::uint64_t>(ModelCandidates(ASel).size());
            return TExpected<void, TVerifyViolation>();
        });
    EXPECT_TRUE(VerifySelectionSpace(TSelectionSpace(pairs), report, 0, pairs));
    const TExpected<void, TVerifyViolation> checked = VerifySelectionSpace(wrong, report, 0, pairs);
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error().Message.rfind("Подбор по параметрам насчитывает в таблице 4  (11)", 0), 0u)
        << checked.error().Message;
}

} // namespace
} // namespace rk38::test
