/*
 * Drives the rk38-cli commands and the functions behind them with two worked examples and with
 * tables of bad input, and compares what comes back as JSON or as exact text. An accepted run goes
 * through OutputOf, which checks exit code and error stream before parsing; a refused one is
 * compared as text, directly or through RefusalOf. Model3, Model10 and Undetermined are constants
 * that several tests share, and apart from them each test builds its own document, so the tests
 * can run in any order. The expected messages are part of the contract: changing a wording in the
 * tool means changing it here too.
 */
#include "CliTestSupport.h"

#include "catalogue/ConstUnit.h"

#include <gtest/gtest.h>

namespace rk38::test {
namespace {

// Only for runs that should succeed. The checks are EXPECT because ASSERT can't be used in a
// function that returns a value, so parsing is still tried after a failed run; the parser then
// throws on empty output, which also fails the test, with the tool's error text already reported.
TJson OutputOf(const TRunResult& ARun) {
    EXPECT_EQ(ARun.ExitCode, ExitSuccess) << ARun.Err;
    EXPECT_EQ(ARun.Err, "");
    return TJson::parse(ARun.Out);
}

// The document is passed as standard input. A refusal fails the calling test inside OutputOf, so
// documents that should be refused have to go through RunTool directly.
TJson Describe(const TJson& ADoc) {
    return OutputOf(RunTool({"describe"}, ADoc.dump()));
}

// The shape in which the tool writes a model. Tests compare the whole object, so a key added to
// the tool's output has to be added here as well.
TJson Model(int AIndex, std::string_view AName, std::string_view ACode) {
    return TJson{{"index", AIndex}, {"name", AName}, {"code", ACode}};
}
// Takes the three values from a worked result, so that an expectation follows the example's data
// and isn't typed a second time.
TJson Model(const TWorkedResult& AResult) {
    return Model(AResult.Model, AResult.ModelName, AResult.ModelCode);
}

// Built during static initialisation, so Example1 and Example2 must have their values by then. The
// number in a name is the model's index: messages further down list the same two as 3 «РК38-02»
// and 10 «РК38-06».
const TJson Model3 = Model(Example1.Result);
const TJson Model10 = Model(Example2.Result);
// What describe answers when several models fit and none was chosen. Its code is for display only:
// decode refuses an order code that starts with РК38000, as a case below checks.
const TJson Undetermined = Model(0, "НЕ ОПРЕДЕЛЁН", "РК38000");

// With a single candidate the tool settles on it unasked. The candidates are still an array, here
// of one element, so a reader of the output needs no special case.
TEST(Describe, WorkedExample1HasOneCandidate) {
    const TJson out = Describe(ConfigurationJson(Example1));
    EXPECT_EQ(out["candidates"], TJson::array({Model3}));
    EXPECT_EQ(out["model"], Model3);
    EXPECT_EQ(out["description"], Example1.Result.Description);
    EXPECT_EQ(out["order_code"], Example1.Result.OrderCode);
    EXPECT_EQ(out["structure"], Example1.Result.Structure);
}

// A model may be asked for by name or by index, and both must lead to the same answer. The
// candidates list keeps both models even after the choice; only "model" and the texts derived from
// it follow what was asked.
TEST(Describe, WorkedExample2ByModelNameOrIndex) {
    for (const TJson& asked : {TJson(Example2.Result.ModelName), TJson(Example2.Result.Model)}) {
        TJson doc = ConfigurationJson(Example2);
        doc["model"] = asked;
        const TJson out = Describe(doc);
        EXPECT_EQ(out["candidates"], TJson::array({Model3, Model10}));
        EXPECT_EQ(out["model"], Model10);
        EXPECT_EQ(out["description"], Example2.Result.Description);
        EXPECT_EQ(out["order_code"], Example2.Result.OrderCode);
        EXPECT_EQ(out["structure"], Example2.Result.Structure);
    }
}

// The rows are the same as in the test above and only the model changes. All three texts are
// checked because each of them depends on the model, so none may be worked out from the rows
// alone.
TEST(Describe, WorkedExample2WithTheOtherModelDiffersOnlyInTheModel) {
    TJson doc = ConfigurationJson(Example2);
    doc["model"] = Example2.Other->ModelName;
    const TJson out = Describe(doc);
    EXPECT_EQ(out["model"], Model3);
    EXPECT_EQ(out["description"], Example2.Other->Description);
    EXPECT_EQ(out["order_code"], Example2.Other->OrderCode);
    EXPECT_EQ(out["structure"], Example2.Other->Structure);
}

// No key, index 0 and the name of the undetermined model mean the same to describe, which succeeds
// in all three cases. The pdf command is stricter: it refuses this configuration when the key is
// absent and wants an explicit 0.
TEST(Describe, TwoCandidatesWithoutAModelLeaveItUndetermined) {
    for (const TJson& asked : {TJson(), TJson(0), TJson("НЕ ОПРЕДЕЛЁН")}) {
        TJson doc = ConfigurationJson(Example2);
        // A null in the list stands for "leave the key out"; it is not sent as a JSON null.
        if (!asked.is_null())
            doc["model"] = asked;
        const TJson out = Describe(doc);
        EXPECT_EQ(out["candidates"].size(), 2u);
        EXPECT_EQ(out["model"], Undetermined);
        EXPECT_EQ(out["description"], UndeterminedDescription);
        // An order code and a structure exist only for a definite model, so both are empty strings
        // here, while the description has a text of its own for this case.
        EXPECT_EQ(out["order_code"], "");
        EXPECT_EQ(out["structure"], "");
    }
}

TEST(Describe, PositionsStandForTheirTexts) {
    TJson doc;
    doc["breaker"] = Example1.Breaker;
    // Text and positions are mixed within one array: each element is read by its own type. The
    // second row is given by its text and the others by position, and the order code must equal
    // the one reached through texts alone.
    doc["accessories"] = {1, "Имеется", 0, 0, 0, 0};
    EXPECT_EQ(Describe(doc)["order_code"], Example1.Result.OrderCode);
}

// An empty object is a valid document with every row unset. Each later row depends on the ones
// above it, so only the first has something to offer, and the rest give empty arrays, not null or
// missing elements.
TEST(Offers, BeforeAnyPickOnlyTheSeriesRowOffers) {
    const TJson out = OutputOf(RunTool({"offers"}, "{}"));
    EXPECT_TRUE(out["table"].is_null());
    // These are ASSERT because the lines below index into the arrays: on a const JSON value,
    // operator[] with an index past the end is undefined behaviour, so a wrong size has to stop
    // the test first.
    ASSERT_EQ(out["breaker"].size(), 11u);
    ASSERT_EQ(out["accessories"].size(), 6u);
    EXPECT_EQ(out["breaker"][0].size(), 5u);
    EXPECT_EQ(out["breaker"][0][3], "Серия РК38-16 для защиты распределительных сетей");
    for (int r = 1; r < 11; ++r)
        EXPECT_EQ(out["breaker"][r], TJson::array()) << r;
    for (int a = 0; a < 6; ++a)
        EXPECT_EQ(out["accessories"][a], TJson::array()) << a;
}

// Goes down the rows in two steps. With only the series set, the current is offered and the row
// after it is still empty. With the breaker complete and one accessory set, the second accessory
// row opens and the third stays empty.
TEST(Offers, FollowTheRowsAbove) {
    // Rows left off the end of an array count as unset, so [3] sets the series alone. Position 3
    // is the РК38-16 series, whose five currents start at 630 А.
    const TJson series3 = OutputOf(RunTool({"offers"}, R"({"breaker": [3]})"));
    EXPECT_EQ(series3["breaker"][1], TJson::array({"630 А", "800 А", "1000 А", "1250 А", "1600 А"}));
    EXPECT_EQ(series3["breaker"][2], TJson::array());
    EXPECT_TRUE(series3["table"].is_null());

    TJson doc = ConfigurationJson(Example2);
    // The array is cut to its first element, which leaves the other five accessory rows unset.
    doc["accessories"] = TJson::array({Example2.AccessoryTexts[0]});
    // The breaker rows below this one keep their values from Example2, so they must still be
    // offered after the change; if one weren't, the run would be refused and OutputOf would fail.
    doc["breaker"][4] = "Выдвижное (заднее присоединение)";
    const TJson out = OutputOf(RunTool({"offers", "--pretty"}, doc.dump()));
    EXPECT_EQ(out["table"], "2.1--2.4 для 250А (7)");
    // A filled row still lists everything the rows above it allow, not just its own value: row 3
    // is set in this document and yet offers both "3" and "4".
    EXPECT_EQ(out["breaker"][3], TJson::array({"3", "4"}));
    EXPECT_EQ(out["breaker"][5], TJson::array({"Термомагнитный", "Электронный"}));
    EXPECT_EQ(out["breaker"][10], TJson::array({"Отсутствует", "Имеется"}));
    EXPECT_EQ(out["accessories"][0], TJson::array({"Отсутствуют", "Стандартные короткие", "Удлиненные"}));
    EXPECT_EQ(out["accessories"][1], TJson::array({"Отсутствует", "Имеется"}));
    EXPECT_EQ(out["accessories"][2], TJson::array());
}

TEST(Offers, PrettyOutputIsIndentedUtf8) {
    const TRunResult run = RunTool({"offers", "--pretty"}, R"({"breaker": [3]})");
    EXPECT_EQ(run.Out.rfind("{\n  \"table\": null,\n  \"breaker\": [\n    [\n      \"Серия РК38-02", 0), 0u)
        << run.Out;
    EXPECT_EQ(run.Out.back(), '\n');
    // Without --pretty the answer is one line: the first line break found is also the last
    // character.
    EXPECT_EQ(RunTool({"offers"}, "{}").Out.find('\n'), RunTool({"offers"}, "{}").Out.size() - 1);
}

TEST(Offers, ReadsTheInputFile) {
    const TTempDir dir;
    WriteFileBytes(dir / "вход.json", R"({"breaker": [3]})");
    // Standard input holds text that isn't JSON, so the run can succeed only if --input takes its
    // place. The Cyrillic file name also checks that a path in UTF-8 reaches the file.
    const TJson out = OutputOf(RunTool({"offers", "--input", Utf8(dir / "вход.json")}, "not read"));
    // Five currents belong to series 3, which shows that the file's contents were used and not an
    // empty document.
    EXPECT_EQ(out["breaker"][1].size(), 5u);
}

// The way back from describe: decoding an order code gives the same rows as the example, plus the
// model. For Example2 the rows alone fit two models, so it is the code's first field that settles
// on Model10. The documents are compared whole, so an extra or missing key fails too.
TEST(Decode, WorkedExamplesBackToTheirConfigurations) {
    struct TCase {
        const TWorkedExample* Example;
        TJson Model;
    };
    for (const TCase& c : {TCase{&Example1, Model3}, TCase{&Example2, Model10}}) {
        const TJson out = OutputOf(RunTool({"decode", std::string(c.Example->Result.OrderCode)}));
        TJson expected = ConfigurationJson(*c.Example);
        expected["model"] = c.Model;
        EXPECT_EQ(out, expected);
    }
}

TEST(Decode, LookAlikeLettersComeBackAsTheCatalogueHasThem) {
    const TJson out = OutputOf(RunTool({"decode", std::string(Example1.Result.OrderCode)}));
    // "36 кА при DС 250 В": a Latin D and a Cyrillic С; "24 B DC": all Latin.
    const std::string capacity = out["breaker"][2];
    // Takes three bytes, one for the Latin D and two for the Cyrillic С in UTF-8. If the D were
    // Cyrillic as well, find would return npos and substr would throw, which also fails the test.
    EXPECT_EQ(capacity.substr(capacity.find('D'), 3), "D\xD0\xA1");
    // The text is spelled as bytes because Latin and Cyrillic letters look the same on screen; a
    // Cyrillic В would take two bytes where this has the single 0x42.
    EXPECT_EQ(out["breaker"][8], "\x32\x34\x20\x42\x20\x44\x43");
    // The model code: Cyrillic "РК", a Latin F.
    EXPECT_EQ(out["model"]["code"], "\xD0\xA0\xD0\x9A"
                                    "3802F");
}

TEST(Decode, ModelLetterEIsCyrillic) {
    // With the Cyrillic Е the model is known (15 kA), but no catalogue table offers that capacity; with a
    // Latin E it is no model at all.
    const std::string cyrillic = "\xD0\xA0\xD0\x9A"
                                 "3802\xD0\x95"
                                 "25B1A1102BBBA";
    // The literal is split after \x9A because a hex escape takes in every hex digit that follows:
    // written in one piece, "3802E" would become part of the escape.
    const std::string latin = "\xD0\xA0\xD0\x9A"
                              "3802E"
                              "25B1A1102BBBA";
    // A complaint about positions 8–9 proves that positions 1–7 were accepted, since fields are
    // checked from left to right.
    EXPECT_EQ(RunTool({"decode", cyrillic}).Err, "Код для заказа: поле «номинальный ток» (позиции 8–9) «25» "
                                                 "не сочетается с предыдущими полями кода.\n");
    EXPECT_EQ(RunTool({"decode", latin}).Err, "Код для заказа: поле «модель» (позиции 1–7) «\xD0\xA0\xD0\x9A"
                                              "3802E» не соответствует ни одному значению (буква "
                                              "«E» латинская, нужна кириллическая «\xD0\x95»).\n");
}

// A code has 20 characters, counted as letters and not bytes. РК3802F25B1A7102BBBA splits into
// РК3802F, 25, B, 1, A7, 1, 02, B, B, B, A. The cases go through the fields in that order, each
// spoiling one of them, and the message must name the first field that fails.
TEST(Decode, CodeThatNoConfigurationGivesNamesTheFirstField) {
    struct TCase {
        std::string Code;
        std::string Message;
    };
    // Shared by the messages about one field. An empty code and one that is too long are refused
    // as a whole, so those messages don't start with it.
    const std::string head = "Код для заказа: поле ";
    // There are two kinds of refusal for a field. "99" is the code of no current at all, so it
    // matches no value; "25" is a known current but not one of РК3816F, so it doesn't combine with
    // the fields before it. A hint about look-alike letters is added only where swapping the
    // alphabet would help. A code of 14 characters ends after the auxiliary contacts, so the field
    // at 15–16 is reported as missing.
    const std::vector<TCase> cases{
        {"", "Код для заказа пуст."},
        {"РК3899F25B1A7102BBBA",
         head + "«модель» (позиции 1–7) «РК3899F» не соответствует ни одному значению."},
        {"РК38000"
         "25B1A7102BBBA",
         head + "«модель» (позиции 1–7) «РК38000» не соответствует ни одному значению."},
        {"PK3802F25B1A7102BBBA",
         head + "«модель» (позиции 1–7) «PK3802F» не соответствует ни одному значению (буквы «P», «K» "
                "латинские, нужны кириллические «Р», «К»)."},
        {"РК3802F25В1A7102BBBA",
         head + "«количество полюсов» (позиция 10) «В» не соответствует ни одному значению (буква «В» "
                "кириллическая, нужна латинская «B»)."},
        {"РК", head + "«модель» (позиции 1–7) отсутствует: в коде 2 символа, а нужно 20."},
        {"РК3802F25B1A7102BBBA"
         "РК3802F25B1A7102BBBA"
         "Р",
         "Код для заказа длиннее 20 символов: после позиции 20 стоит «РК3802F25B1A7102BBBAР»."},
        {"РК3802F99B1A7102BBBA",
         head + "«номинальный ток» (позиции 8–9) «99» не соответствует ни одному значению."},
        {"РК3816F25B1A7102BBBA",
         head + "«номинальный ток» (позиции 8–9) «25» не сочетается с предыдущими полями кода."},
        {"РК3802F25D1A7102BBBA",
         head + "«количество полюсов» (позиция 10) «D» не соответствует ни одному значению."},
        {"РК3802F25B4A7102BBBA",
         head + "«исполнение» (позиция 11) «4» не сочетается с предыдущими полями кода."},
        {"РК3802F25B1Z9102BBBA",
         head + "«подтип расцепителя» (позиции 12–13) «Z9» не соответствует ни одному значению."},
        {"РК3802F25B1A2102BBBA",
         head + "«подтип расцепителя» (позиции 12–13) «A2» не сочетается с предыдущими полями кода."},
        {"РК3802F25B1A7302BBBA",
         head + "«вспомогательные контакты» (позиция 14) «3» не сочетается с предыдущими полями кода."},
        {"РК3802F25B1A7199BBBA",
         head + "«номер расцепителя» (позиции 15–16) «99» не соответствует ни одному значению."},
        {"РК3802F25B1A7103BBBA",
         head + "«номер расцепителя» (позиции 15–16) «03» не сочетается с предыдущими полями кода."},
        {"РК3802F25B1A7102DBBA",
         head + "«крышки выводов» (позиция 17) «D» не соответствует ни одному значению."},
        {"РК3802F25B1A7102BIBA",
         head + "«рукоятка или моторный привод» (позиция 18) «I» не соответствует ни одному значению."},
        {"РК3802F25B1A7102BBCA",
         head + "«межполюсные перегородки» (позиция 19) «C» не соответствует ни одному значению."},
        {"РК3802F25B1A7102BBBC",
         head + "«трансформатор тока для нейтрали» (позиция 20) «C» не соответствует ни одному значению."},
        {"РК3802F25B1A7102BBBB",
         head +
             "«трансформатор тока для нейтрали» (позиция 20) «B» не сочетается с предыдущими полями кода."},
        {"РК3802F25B1A71",
         head + "«номер расцепителя» (позиции 15–16) отсутствует: в коде 14 символов, а нужно 20."},
        {"РК3802F25B1A7102BBBA ", "Код для заказа длиннее 20 символов: после позиции 20 стоит « »."},
        // A wrong field wins over a later missing one.
        {"РК3816F25", head + "«номинальный ток» (позиции 8–9) «25» не сочетается с предыдущими полями кода."},
    };
    for (const TCase& c : cases) {
        const TRunResult run = RunTool({"decode", c.Code});
        EXPECT_EQ(run.ExitCode, ExitBadInput) << c.Code;
        // A refused code must leave standard output empty, so that a program reading it doesn't
        // take half an answer for a result.
        EXPECT_EQ(run.Out, "") << c.Code;
        EXPECT_EQ(run.Err, c.Message + "\n") << c.Code;
    }
}

// Every kind of bad input: exit code 2, one Russian message naming the row by its caption with what
// it offers at that point, and nothing on standard output.
struct TBadInputCase {
    // Becomes the last part of the test's name through the lambda at the end of the suite, so it
    // must be unique within the table and hold only letters and digits or underscores.
    std::string Name;
    std::vector<std::string> Args;
    // What the tool gets on standard input. Cases that fail on the arguments or on the input file
    // leave it empty or unimportant.
    std::string Input;
    // Without the closing line break, which the test adds when it compares.
    std::string Message;
};

// Holds no state of its own; it only ties the case type to TEST_P and to the suite instantiated
// below.
class BadInput : public ::testing::TestWithParam<TBadInputCase> {};

// Runs once for each entry of the table, so a failing entry is reported under its own name and
// doesn't hide the others.
TEST_P(BadInput, ExitCode2AndOneMessage) {
    const TBadInputCase& c = GetParam();
    const TRunResult run = RunTool(c.Args, c.Input);
    EXPECT_EQ(run.ExitCode, ExitBadInput);
    EXPECT_EQ(run.Out, "");
    // An exact comparison, so a second message or a stray warning on the error stream fails the
    // case as well.
    EXPECT_EQ(run.Err, c.Message + "\n");
}

// The 14 currents that the series at position 0 offers. The row itself has 24 values, positions 0
// to 23, so "150 А" is a value the row knows but doesn't offer here, and its refusal differs from
// that of "250 A", which the row doesn't have.
const std::string AllCurrentsOfSeries0 =
    "«16 А», «25 А», «32 А», «40 А», «50 А», «63 А», «80 А», «100 А», «125 А», "
    "«160 А», «200 А», «250 А», «400 А», «550 А»";

// Lines and positions in messages count from 1. In the InvalidJson input the second line is a
// space, 1 and two commas, and the second comma is at position 4. In NotUtf8 the byte at 19 opens
// a two-byte character and the one at 20 can't continue it, so 20 is reported. Limits are tested
// just past their edge, such as 501 characters where 500 are allowed. Strings with a NUL inside
// are given a length, since otherwise they would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cli, BadInput,
    ::testing::Values(
        TBadInputCase{"EmptyInput", {"offers"}, " \n", "Входные данные пусты: ожидался один документ JSON."},
        TBadInputCase{"InvalidJson",
                      {"offers"},
                      "{\"breaker\": [0,\n 1,,]}",
                      "Входные данные — не документ JSON в UTF-8: ошибка в строке 2, позиции 4."},
        TBadInputCase{"TwoDocuments",
                      {"offers"},
                      "{} {}",
                      "После документа JSON есть лишние данные (в строке 1, позиции 4)."},
        TBadInputCase{"NotUtf8",
                      {"offers"},
                      "{\"organisation\": \"\xCE\xCE\xCE\"}",
                      "Входные данные — не документ JSON в UTF-8: ошибка в строке 1, позиции 20."},
        TBadInputCase{
            "NotAnObject",
            {"offers"},
            "[0, 13]",
            "Документ JSON должен быть объектом с ключами «breaker» и «accessories», а не массивом."},
        TBadInputCase{"UnknownKey",
                      {"offers"},
                      R"({"breakers": []})",
                      "Неизвестный ключ «breakers»; допустимые ключи: «breaker», «accessories», «model»."},
        TBadInputCase{"KeyWithACyrillicLetter",
                      {"offers"},
                      R"({"brеaker": []})",
                      "Неизвестный ключ «brеaker» (буква «е» кириллическая, нужна латинская «e»); допустимые "
                      "ключи: «breaker», «accessories», «model»."},
        TBadInputCase{
            "QuestionnaireKeyInAConfiguration",
            {"describe"},
            R"({"organisation": "ООО"})",
            "Неизвестный ключ «organisation»; допустимые ключи: «breaker», «accessories», «model»."},
        TBadInputCase{"UnknownQuestionnaireKey",
                      {"pdf", "--output", "never.pdf"},
                      R"({"phone": "1"})",
                      "Неизвестный ключ «phone»; допустимые ключи: «breaker», «accessories», «model», "
                      "«organisation», «address», «contact», «quantity», «notes»."},
        TBadInputCase{"RowsNotAnArray",
                      {"offers"},
                      R"({"breaker": {"0": 0}})",
                      "Ключ «breaker» должен быть массивом значений строк, а не объектом."},
        TBadInputCase{"TooManyAccessories",
                      {"offers"},
                      R"({"accessories": [0, 0, 0, 0, 0, 0, 0]})",
                      "Ключ «accessories»: значений 7, а строк аксессуаров 6."},
        TBadInputCase{
            "ValueOfAWrongType",
            {"offers"},
            R"({"breaker": [0, 13.0]})",
            "Строка «1.2 Номинальный ток»: значение должно быть текстом, номером позиции или null, а не "
            "дробным числом."},
        // A Latin "A": the currents of the row end in the Cyrillic "А".
        TBadInputCase{"TextTheRowDoesNotHave",
                      {"offers"},
                      R"({"breaker": [0, "250 A"]})",
                      "Строка «1.2 Номинальный ток»: значения «250 A» в ней нет (буква «A» латинская, нужна "
                      "кириллическая «А»); строка предлагает: " +
                          AllCurrentsOfSeries0 + "."},
        TBadInputCase{
            "PositionTheRowDoesNotHave",
            {"offers"},
            R"({"breaker": [0, 24]})",
            "Строка «1.2 Номинальный ток»: позиции 24 в ней нет (позиции 0–23); строка предлагает: " +
                AllCurrentsOfSeries0 + "."},
        TBadInputCase{
            "NegativePosition",
            {"offers"},
            R"({"breaker": [-1]})",
            "Строка «1.1 Серия выключателя»: позиции -1 в ней нет (позиции 0–4); строка предлагает: "
            "«Серия РК38-02, РК38-06 для постоянного тока», «Серия РК38-02, РК38-06 для защиты "
            "распределительных сетей», «Серия РК38-02, РК38-06 для защиты электродвигателей», «Серия "
            "РК38-16 для защиты распределительных сетей», «Серия РК38-02 для защиты генераторов»."},
        TBadInputCase{
            "ValueNotOfferedAfterTheRowsAbove",
            {"offers"},
            R"({"breaker": [0, "150 А"]})",
            "Строка «1.2 Номинальный ток»: значение «150 А» сейчас не предлагается; строка предлагает: " +
                AllCurrentsOfSeries0 + "."},
        TBadInputCase{
            "ValueBelowAnUnsetRow",
            {"offers"},
            R"({"breaker": [0, null, 7]})",
            "Строка «1.3 Номинальная предельная наибольшая отключающая способность (Icu), кА (действ.)»: "
            "значение «36 кА при DС 250 В, 36 кА при DC 500 В» сейчас не предлагается; строка ничего не "
            "предлагает, пока не заполнена строка «1.2 Номинальный ток»."},
        TBadInputCase{
            "AccessoryBeforeTheBreakerIsComplete",
            {"offers"},
            R"({"breaker": [0, 13], "accessories": [0]})",
            "Строка «2.1 Крышки выводов»: значение «Отсутствуют» сейчас не предлагается; строка ничего не "
            "предлагает, пока не заполнена строка «1.3 Номинальная предельная наибольшая отключающая "
            "способность (Icu), кА (действ.)»."},
        TBadInputCase{
            "AccessoryRuleNarrowsTheOffers",
            {"offers"},
            R"({"breaker": [0, 13, 7, 0, 0, 0, 1, 1, 2, 0, 0], "accessories": [1, 1, 0, "48 B AC"]})",
            "Строка «2.4 Моторный привод»: значение «48 B AC» сейчас не предлагается; строка предлагает: "
            "«Отсутствует»."},
        TBadInputCase{
            "IncompleteForDescribe",
            {"describe"},
            R"({"breaker": [0, 13, 7, 0, 0, 0, 1, 1, 2, 0, 0], "accessories": [1, 1, 0, 0]})",
            "Конфигурация заполнена не полностью: строка «2.5 Межполюсные перегородки (стандартные)» не "
            "заполнена; строка предлагает: «Отсутствуют»."},
        TBadInputCase{
            "EmptyForPdf",
            {"pdf", "--output", "never.pdf"},
            "{}",
            "Конфигурация заполнена не полностью: строка «1.1 Серия выключателя» не заполнена; строка "
            "предлагает: «Серия РК38-02, РК38-06 для постоянного тока», «Серия РК38-02, РК38-06 для защиты "
            "распределительных сетей», «Серия РК38-02, РК38-06 для защиты электродвигателей», «Серия "
            "РК38-16 для защиты распределительных сетей», «Серия РК38-02 для защиты генераторов»."},
        TBadInputCase{"ModelOfAWrongType",
                      {"describe"},
                      R"({"model": true})",
                      "Ключ «model» должен быть названием модели или её номером, а не логическим значением."},
        TBadInputCase{
            "ModelNotACandidate",
            {"describe"},
            R"({"breaker": [1, 13, 2, 0, 7, 0, 0, 6, 0, 12, 1], "accessories": [0, 0, 0, 7, 1, 0], "model": 12})",
            "Модель «12» не подходит к этой конфигурации; подходят: 3 «РК38-02» (РК3802F), 10 «РК38-06» "
            "(РК3806F)."},
        TBadInputCase{"QuantityOutOfRange",
                      {"pdf", "--output", "never.pdf"},
                      R"({"quantity": 1000000})",
                      "Ключ «quantity»: количество должно быть целым числом от 1 до 999999, а не 1000000."},
        TBadInputCase{"QuantityAsText",
                      {"pdf", "--output", "never.pdf"},
                      R"({"quantity": "5"})",
                      "Ключ «quantity»: количество должно быть целым числом от 1 до 999999, а не строкой."},
        TBadInputCase{"OrganisationNotAString",
                      {"pdf", "--output", "never.pdf"},
                      R"({"organisation": 7})",
                      "Ключ «organisation» должен быть строкой, а не целым числом."},
        TBadInputCase{"LineBreakInAOneLineField",
                      {"pdf", "--output", "never.pdf"},
                      R"({"address": "г. Москва,\nул. Лесная"})",
                      "«Адрес и номер телефона организации»: поле однострочное, переводы строк в нём "
                      "недопустимы."},
        // The typed fields follow the window's rules: what Windows-1251 holds, no control character but
        // the tab (and the line breaks of the notes), the length limits.
        TBadInputCase{"CharacterOutsideWindows1251",
                      {"pdf", "--output", "never.pdf"},
                      R"({"organisation": "ООО \ud83d\ude00"})",
                      "«Наименование организации»: символ «😀» (U+1F600) нельзя сохранить в опросном листе "
                      "(кодировка Windows-1251)."},
        TBadInputCase{"Bell",
                      {"pdf", "--output", "never.pdf"},
                      R"({"contact": "Иванов\u0007"})",
                      "«ФИО контактного лица»: управляющий символ U+0007 недопустим."},
        TBadInputCase{"NulInAField",
                      {"pdf", "--output", "never.pdf"},
                      R"({"address": "a\u0000b"})",
                      "«Адрес и номер телефона организации»: управляющий символ U+0000 недопустим."},
        TBadInputCase{"FormFeedInTheNotes",
                      {"pdf", "--output", "never.pdf"},
                      R"({"notes": "страница 1\fстраница 2"})",
                      "«Дополнительные сведения»: управляющий символ U+000C недопустим."},
        TBadInputCase{"DeleteInTheNotes",
                      {"pdf", "--output", "never.pdf"},
                      R"({"notes": "a\u007fb"})",
                      "«Дополнительные сведения»: управляющий символ U+007F недопустим."},
        TBadInputCase{"C1ControlInTheNotes",
                      {"pdf", "--output", "never.pdf"},
                      R"({"notes": "a\u0085b"})",
                      "«Дополнительные сведения»: управляющий символ U+0085 недопустим."},
        TBadInputCase{"OrganisationTooLong",
                      {"pdf", "--output", "never.pdf"},
                      R"({"organisation": ")" + std::string(501, 'a') + R"("})",
                      "«Наименование организации»: допустимо не больше 500 символов, а в тексте 501 символ."},
        TBadInputCase{
            "NotesTooLong",
            {"pdf", "--output", "never.pdf"},
            R"({"notes": ")" + std::string(10002, 'a') + R"("})",
            "«Дополнительные сведения»: допустимо не больше 10000 символов, а в тексте 10002 символа."},
        TBadInputCase{"NotesOfTooManyLines",
                      {"pdf", "--output", "never.pdf"},
                      R"({"notes": ")" +
                          [] {
                              std::string lines;
                              // The doubled backslashes put JSON escapes into the document, not
                              // real line breaks. Each \r\n pair counts as one break, so 200 of
                              // them make 201 lines, one more than allowed, while the 400
                              // characters stay well below the length limit of the notes.
                              for (int i = 0; i < 200; ++i)
                                  lines += "\\r\\n";
                              return lines;
                          }() +
                          R"("})",
                      "«Дополнительные сведения»: допустимо не больше 200 строк, а в тексте 201 строка."},
        // The document itself.
        TBadInputCase{"NumberBeyondADouble",
                      {"pdf", "--output", "never.pdf"},
                      R"({"quantity": 1e400})",
                      "Ключ «quantity»: число «1e400» слишком велико."},
        TBadInputCase{"NumberBeyondADoubleInARow",
                      {"offers"},
                      R"({"breaker": [0, -1e999]})",
                      "Ключ «breaker»: число «-1e999» слишком велико."},
        TBadInputCase{"JunkAfterANul",
                      {"offers"},
                      std::string("{}\0junk", 7),
                      "После документа JSON есть лишние данные (в строке 1, позиции 3)."},
        TBadInputCase{"NulInsideTheDocument",
                      {"offers"},
                      std::string("{\"breaker\": [0\0]}", 17),
                      "Входные данные — не документ JSON в UTF-8: ошибка в строке 1, позиции 15."},
        TBadInputCase{"DuplicateKey",
                      {"offers"},
                      R"({"breaker": [0], "accessories": [], "breaker": [1]})",
                      "Ключ «breaker» задан в одном объекте дважды."},
        TBadInputCase{
            "NulInAKey",
            {"offers"},
            R"({"bre\u0000aker": []})",
            "Неизвестный ключ «bre\\u0000aker»; допустимые ключи: «breaker», «accessories», «model»."},
        TBadInputCase{"TooDeep", {"offers"}, "[[[[[[[[[0]]]]]]]]]", "Документ JSON вложен глубже 8 уровней."},
        TBadInputCase{
            "TooManyValues",
            {"offers"},
            R"({"breaker": [)" +
                [] {
                    std::string zeros = "0";
                    // Gives 10001 zeros, one past the limit on values. The text is only about 20
                    // KB, so the limit on the size of the input doesn't come first.
                    for (int i = 0; i < 10000; ++i)
                        zeros += ",0";
                    return zeros;
                }() +
                "]}",
            "Документ JSON содержит больше 10000 значений; в опросном листе их несколько десятков."},
        TBadInputCase{"InputTooLarge",
                      {"offers"},
                      std::string(1024 * 1024 + 1, ' '),
                      "Входные данные больше 1024 КиБ (1048576 байт): такой документ не читается."},
        // The model: one that is no candidate is refused, also when only one fits.
        TBadInputCase{
            "ModelThatIsNotTheOnlyCandidate",
            {"describe"},
            R"({"breaker": [0, 13, 7, 0, 0, 0, 1, 1, 2, 0, 0], "accessories": [1, 1, 0, 0, 0, 0], "model": "garbage"})",
            "Модель «garbage» не подходит к этой конфигурации; подходит: 3 «РК38-02» (РК3802F)."},
        TBadInputCase{
            "NegativeModel",
            {"pdf", "--output", "never.pdf"},
            R"({"breaker": [0, 13, 7, 0, 0, 0, 1, 1, 2, 0, 0], "accessories": [1, 1, 0, 0, 0, 0], "model": -1})",
            "Модель «-1» не подходит к этой конфигурации; подходит: 3 «РК38-02» (РК3802F)."},
        TBadInputCase{
            "ModelNameWithLatinLetters",
            {"describe"},
            R"({"breaker": [1, 13, 2, 0, 7, 0, 0, 6, 0, 12, 1], "accessories": [0, 0, 0, 7, 1, 0], "model": "PK38-06"})",
            "Модель «PK38-06» не подходит к этой конфигурации; подходят: 3 «РК38-02» (РК3802F), 10 «РК38-06» "
            "(РК3806F). В «PK38-06» буквы «P», «K» латинские, нужны кириллические «Р», «К»."},
        TBadInputCase{
            "TwoCandidatesAndNoModelForPdf",
            {"pdf", "--output", "never.pdf"},
            R"({"breaker": [1, 13, 2, 0, 7, 0, 0, 6, 0, 12, 1], "accessories": [0, 0, 0, 7, 1, 0]})",
            "Конфигурации подходят 2 модели: 3 «РК38-02» (РК3802F), 10 «РК38-06» (РК3806F); укажите одну "
            "ключом "
            "«model» (название или номер) или \"model\": 0, чтобы намеренно оставить модель не определённой, "
            "как "
            "при отказе от выбора в окне."},
        TBadInputCase{"InputIsAFolder",
                      {"offers", "--input", "."},
                      "",
                      "Не удалось прочитать файл «.»: по этому пути находится папка."},
        TBadInputCase{"MissingInputFile",
                      {"offers", "--input", "/nonexistent/вход.json"},
                      "",
                      "Не удалось прочитать файл «/nonexistent/вход.json»: папка не существует."},
        TBadInputCase{"BadArguments",
                      {"offers", "--output"},
                      "{}",
                      "Неизвестный параметр «--output» команды offers; справка: rk38-cli offers --help."}),
    [](const ::testing::TestParamInfo<TBadInputCase>& AInfo) { return AInfo.param.Name; });

// The message of a refusal, or "" for a value.
template <class T> std::string RefusalOf(const TExpected<T>& AResult) {
    // Comparing the result with "" therefore checks for success and, when that fails, shows the
    // refusal's text in the test output.
    return AResult ? std::string() : AResult.error().Message;
}

// The command functions behind the service and the browser module refuse by their result, with the
// message that rk38-cli prints; a pdf refused for its input is told apart from one that fails.
TEST(CommandFunctions, RefuseByTheirResult) {
    // The date is an argument of PdfOfDocument, so a constant makes the call independent of the
    // clock.
    const TPdfDate date{2024, 5, 17, 9, 30, 0, 180};
    const std::string notJson = "{\"breaker\": [";
    const std::string incomplete = R"({"breaker": [0, 13]})";
    struct TCase {
        std::string Refusal;
        std::vector<std::string> Args;
        std::string Input;
    };
    // Each entry calls the function directly and keeps its message, together with the arguments
    // and input that put the same request to the tool. The code РК3899F is both wrong and too
    // short; the wrong model is what gets reported.
    const std::vector<TCase> cases{
        {RefusalOf(OffersOfDocument(notJson)), {"offers"}, notJson},
        {RefusalOf(DescribeDocument(incomplete)), {"describe"}, incomplete},
        {RefusalOf(PdfOfDocument(incomplete, date)), {"pdf", "--output", "never.pdf"}, incomplete},
        {RefusalOf(DecodeJson("РК3899F")), {"decode", "РК3899F"}, ""},
    };
    for (const TCase& c : cases) {
        // A call that returned a value would show up here as an empty refusal, before the
        // comparison with the tool's text.
        EXPECT_NE(c.Refusal, "") << c.Args[0];
        EXPECT_EQ(c.Refusal + "\n", RunTool(c.Args, c.Input).Err) << c.Args[0];
    }
    // Success has two levels. The outer result says whether the input was accepted, and the Pdf
    // inside it is a result of its own for making the document. The outer one is asserted first
    // because the lines below dereference it.
    const TExpected<TPdfAnswer> answer = PdfOfDocument(ConfigurationJson(Example1).dump(), date);
    ASSERT_TRUE(answer) << RefusalOf(answer);
    EXPECT_EQ(RefusalOf(answer->Pdf), "");
    EXPECT_EQ(answer->OrderCode, Example1.Result.OrderCode);
}

// A refusal as a program reads it (the service's and the browser module's): the message, and the row,
// the key and what is offered in its place where the refusal is about them.
TEST(CommandFunctions, RefusalsNameTheRowTheKeyAndWhatIsOffered) {
    const TPdfDate date{2024, 5, 17, 9, 30, 0, 180};
    // Generic because the functions return different result types. A call that was accepted gives
    // a JSON null, which the is_object check in the loop then reports under the case's name.
    const auto refusalJson = [](const auto& AAnswer) {
        return AAnswer ? TJson() : ErrorJson(AAnswer.error());
    };
    // The expected offers are asked from the tool's own function, so the cases below check that a
    // refusal lists the same values as the offers do. value() throws if this document is refused.
    const TJson currents = OffersOfDocument(R"({"breaker": [0]})").value()["breaker"][1];
    const TJson example2 = ConfigurationJson(Example2);
    struct TCase {
        std::string Name;
        TJson Refusal;
        TJson Expected; // all but "error"
    };
    // The row named is the one the refusal is about: for an accessory given too early that is 2.1,
    // not the unset breaker row that blocks it, and its offers are an empty array, not left out.
    // For an incomplete configuration it is the first unset row. The case with quantity 0 also has
    // unset rows, so it shows that the typed fields are checked before completeness. Refusals
    // about the document as a whole carry the message alone.
    const std::vector<TCase> cases{
        {"a value not offered",
         refusalJson(OffersOfDocument(R"({"breaker": [0, "150 А"]})")),
         {{"row", "1.2"}, {"field", "breaker"}, {"offered", currents}}},
        {"a row that offers nothing yet",
         refusalJson(OffersOfDocument(R"({"breaker": [0, 13], "accessories": [0]})")),
         {{"row", "2.1"}, {"field", "accessories"}, {"offered", TJson::array()}}},
        {"an incomplete configuration",
         refusalJson(DescribeDocument(R"({"breaker": [0]})")),
         {{"row", "1.2"}, {"field", "breaker"}, {"offered", currents}}},
        {"a quantity out of range",
         refusalJson(PdfOfDocument(R"({"breaker": [0], "quantity": 0})", date)),
         {{"field", "quantity"}}},
        {"a line break in a one-line field",
         refusalJson(PdfOfDocument(R"({"contact": "a\nb"})", date)),
         {{"field", "contact"}}},
        {"an unknown key", refusalJson(OffersOfDocument(R"({"breakers": []})")), {{"field", "breakers"}}},
        {"two models and none asked for",
         refusalJson(PdfOfDocument(example2.dump(), date)),
         {{"field", "model"}, {"offered", {"РК38-02", "РК38-06"}}}},
        {"not JSON", refusalJson(OffersOfDocument("{")), TJson::object()},
        {"too large a document", refusalJson(OffersOfDocument(std::string(MaxDocumentBytes + 1, ' '))),
         TJson::object()},
    };
    for (const TCase& c : cases) {
        // Stops at the first call that was accepted, because the steps below need an object to
        // work on.
        ASSERT_TRUE(c.Refusal.is_object()) << c.Name;
        TJson rest = c.Refusal;
        // The message is taken out of a copy, so what remains must match exactly: a "row" or
        // "offered" where none belongs fails the case.
        rest.erase("error");
        EXPECT_EQ(rest, c.Expected) << c.Name;
        EXPECT_FALSE(c.Refusal.value("error", "").empty()) << c.Name;
    }
    // Relies on the oversized document being the last entry, so new cases go before it. That
    // document is nothing but spaces, which would otherwise count as empty input, so this message
    // shows that the size is checked first.
    EXPECT_EQ(cases.back().Refusal["error"],
              "Входные данные больше 1024 КиБ (1048576 байт): такой документ не читается.");
}

// The rows of a document after its pick, as the grids hold them: what the browser page shows.
TJson PickedOf(TJson ADoc, const TJson& APick) {
    // A null APick means that the document gets no "pick" key at all. That differs from a pick
    // whose value is null, which clears a row.
    if (!APick.is_null())
        ADoc["pick"] = APick;
    const TExpected<TJson> answer = PickDocument(ADoc.dump());
    EXPECT_TRUE(answer) << RefusalOf(answer);
    // On a refusal the failure is already recorded and a JSON null is returned, so the caller's
    // comparison fails as well and nothing is dereferenced.
    return answer ? *answer : TJson();
}

// AValue is a text, a position or null, as in the rows of a document.
TJson PickOf(std::string_view AGrid, int ARow, const TJson& AValue) {
    return TJson{{"grid", AGrid}, {"row", ARow}, {"value", AValue}};
}

TEST(PickDocument, APickClearsTheRowsBelowItAndABreakerPickEveryAccessoryRow) {
    const TJson full = ConfigurationJson(Example1);
    TJson poles = full;
    // The picked row keeps its value and the rows after it are emptied, because what they may hold
    // depends on it.
    for (int r = BreakerRow::Poles + 1; r < BreakerRowCount; ++r)
        poles["breaker"][static_cast<std::size_t>(r)] = nullptr;
    // Gives an array of AccessoryRowCount nulls. The answer holds every row at its place, with
    // null for an unset one, so an empty array wouldn't match.
    poles["accessories"] = TJson(std::vector<std::nullptr_t>(AccessoryRowCount, nullptr));
    poles["complete"] = false;
    // The value the row already holds is a pick like any other.
    EXPECT_EQ(PickedOf(full, PickOf("breaker", BreakerRow::Poles, Example1.BreakerTexts[BreakerRow::Poles])),
              poles);

    // Picking null empties the row itself as well as everything below it, which is the only
    // difference from the case above.
    TJson cleared = poles;
    cleared["breaker"][BreakerRow::Poles] = nullptr;
    EXPECT_EQ(PickedOf(full, PickOf("breaker", BreakerRow::Poles, nullptr)), cleared);

    TJson handle = full;
    // An accessory pick leaves all breaker rows and the accessories above it alone. The loop
    // starts at the row after the picked one.
    for (int r = AccessoryRow::RemoteHandle; r < AccessoryRowCount; ++r)
        handle["accessories"][static_cast<std::size_t>(r)] = nullptr;
    handle["complete"] = false;
    EXPECT_EQ(PickedOf(full, PickOf("accessories", AccessoryRow::StdHandle,
                                    Example1.AccessoryTexts[AccessoryRow::StdHandle])),
              handle);

    // The pick of the last row completes the configuration; positions come back as texts.
    TJson last = full;
    // Shortens the array by its last element, which reads as an unset row; the pick has to put the
    // value back in at that place.
    last["accessories"].erase(AccessoryRow::NeutralCt);
    TJson complete = full;
    // The flag is added by the answer and isn't in the document that was read, so the expected
    // document needs it on top of the example.
    complete["complete"] = true;
    EXPECT_EQ(PickedOf(last, PickOf("accessories", AccessoryRow::NeutralCt,
                                    Example1.Accessory[AccessoryRow::NeutralCt])),
              complete);
    // Without a pick: the configuration as read.
    EXPECT_EQ(PickedOf(full, nullptr), complete);
}

TEST(PickDocument, RefusesAPickTheRowWouldNotTake) {
    const TJson full = ConfigurationJson(Example1);
    // The first case is a value that the row has, since another series offers it, but not under
    // this one. The row number in the second is one past the last accessory row. The others are
    // wrong in the form of the pick itself: an unknown grid name, an unknown key, and an array
    // where an object belongs.
    const std::vector<std::pair<TJson, std::string>> cases{
        {PickOf("breaker", BreakerRow::RatedCurrent, "1600 А"),
         "Строка «1.2 Номинальный ток»: значение «1600 А» сейчас не предлагается; строка предлагает: "},
        {PickOf("accessories", AccessoryRowCount, nullptr),
         "Ключ «pick»: «row» должен быть целым числом от 0 до 5."},
        {PickOf("grid", 0, nullptr), "Ключ «pick»: «grid» должен быть «breaker» или «accessories»."},
        {TJson{{"grid", "breaker"}, {"row", 0}, {"text", "1"}},
         "Ключ «pick»: неизвестный ключ «text»; допустимые ключи: «grid», «row», «value»."},
        {TJson::array(),
         "Ключ «pick»: выбор должен быть объектом с ключами «grid», «row» и «value», а не массивом."},
    };
    for (const auto& [pick, refusal] : cases) {
        TJson doc = full;
        doc["pick"] = pick;
        const TExpected<TJson> answer = PickDocument(doc.dump());
        // Compared by its beginning, because the first message goes on with the list of offers. A
        // pick that was accepted gives "", which starts with none of these texts, so it fails too.
        EXPECT_TRUE(RefusalOf(answer).starts_with(refusal)) << RefusalOf(answer);
    }
}

TEST(ReadConfiguration, RefusedDocumentLeavesTheFieldsAlone) {
    TQuestionnaireFields fields;
    // A value set beforehand, so that a partial write would show: both documents carry a valid
    // organisation next to the part that is refused.
    fields.Organisation = "ООО «Заказчик»";
    // The fields are read before the rows: a refused row leaves them as they were too.
    for (const std::string doc :
         {R"({"organisation": "ООО", "quantity": 0})", R"({"organisation": "ООО", "breaker": "1"})"}) {
        // The fields are filled through the pointer, apart from the returned result, so the
        // caller's copy may change only when the whole document is accepted. The first document
        // fails among the fields, at quantity 0, and the second in the rows.
        const TExpected<TConfigurationInput> in = ReadConfiguration(TJson::parse(doc), &fields);
        EXPECT_NE(RefusalOf(in), "") << doc;
        EXPECT_EQ(fields.Organisation, "ООО «Заказчик»") << doc;
    }
}

// Asking for help is a success and not bad input, so the text goes to standard output and the
// error stream stays empty.
TEST(Help, PrintedWithExitCode0) {
    const TRunResult run = RunTool({"--help"});
    EXPECT_EQ(run.ExitCode, ExitSuccess);
    EXPECT_EQ(run.Out, UsageText());
    EXPECT_EQ(run.Err, "");
}

} // namespace
} // namespace rk38::test
