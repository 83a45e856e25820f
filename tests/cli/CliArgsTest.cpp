/*
 * Tests the command-line parser of rk38-cli by running whole argument lists through it and
 * checking either the filled TCliArgs or the exact error text. The first group of checks goes
 * through Parsed, which turns a refusal into a test failure, the second through ErrorOf, which
 * turns it into a string to compare. Lists are given without the program name, so the command is
 * normally the first element. One table also runs ReadPlainArguments, ParseEveryArgument and
 * ParseArguments on the same list and requires them to agree field by field.
 */
#include "cli/CliArgs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace rk38 {
namespace {

using TArgs = std::vector<std::string>;

// For lines that must be accepted. A refusal is recorded as a non-fatal failure with the arguments
// and the message, then a default TCliArgs is returned, so the caller's loop goes on to its other
// cases instead of reading a result that holds no value.
TCliArgs Parsed(const TArgs& AArgs) {
    const TExpected<TCliArgs> result = ParseArguments(AArgs);
    if (!result)
        ADD_FAILURE() << ::testing::PrintToString(AArgs) << ": " << result.error().Message;
    return result ? *result : TCliArgs{};
}

// For lines that must be refused. An accepted line yields "(no error)", which equals none of the
// expected messages, so the comparison fails with a readable text instead of touching an absent
// error.
std::string ErrorOf(const TArgs& AArgs) {
    const TExpected<TCliArgs> result = ParseArguments(AArgs);
    return result ? "(no error)" : result.error().Message;
}

TEST(ParseArguments, EveryCommandWithItsOptions) {
    // One row: the arguments, then the value each field must have. An option the row doesn't pass
    // still has its expected value: an empty string, false, or 0 for Jobs.
    struct TCase {
        TArgs Args;
        TCliCommand Command;
        std::string Input;
        bool Pretty;
        std::string Output;
        std::string Code;
        unsigned Jobs;
    };
    // Both spellings of a value occur, "--input q.json" and "--input=в файле.json", and the latter
    // shows that a space inside one element doesn't split it. Options may stand in any order and
    // before the code, as in "decode --pretty X".
    const std::vector<TCase> cases{
        {{"offers"}, TCliCommand::Offers, "", false, "", "", 0},
        {{"offers", "--pretty", "--input", "q.json"}, TCliCommand::Offers, "q.json", true, "", "", 0},
        {{"describe", "--input=в файле.json"}, TCliCommand::Describe, "в файле.json", false, "", "", 0},
        {{"pdf", "--output", "лист.pdf"}, TCliCommand::Pdf, "", false, "лист.pdf", "", 0},
        {{"pdf", "--input", "q.json", "--output", "o.pdf", "--pretty"},
         TCliCommand::Pdf,
         "q.json",
         true,
         "o.pdf",
         "",
         0},
        {{"decode", "РК3802F25B1A7102BBBA"}, TCliCommand::Decode, "", false, "", "РК3802F25B1A7102BBBA", 0},
        {{"decode", "--pretty", "X"}, TCliCommand::Decode, "", true, "", "X", 0},
        // "--" ends the options: a code may then start with a hyphen.
        {{"decode", "--", "-X"}, TCliCommand::Decode, "", false, "", "-X", 0},
        {{"verify"}, TCliCommand::Verify, "", false, "", "", 0},
        {{"verify", "--jobs", "2", "--pretty"}, TCliCommand::Verify, "", true, "", "", 2},
    };
    for (const TCase& c : cases) {
        // The fields are compared with separate expectations, so the trace is what tells which row
        // a failure belongs to.
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        const TCliArgs a = Parsed(c.Args);
        EXPECT_EQ(a.Command, c.Command);
        EXPECT_EQ(a.InputPath, c.Input);
        EXPECT_EQ(a.Pretty, c.Pretty);
        EXPECT_EQ(a.OutputPath, c.Output);
        EXPECT_EQ(a.Code, c.Code);
        EXPECT_EQ(a.Jobs, c.Jobs);
        // No row passes --date, so the date must stay unset rather than take some default here.
        EXPECT_FALSE(a.Date.has_value());
    }
}

TEST(ParseArguments, DateOfThePdf) {
    const TCliArgs a = Parsed({"pdf", "--output", "o.pdf", "--date", "2024-05-17T10:30:05+03:00"});
    // Fatal, because the next line dereferences the optional.
    ASSERT_TRUE(a.Date.has_value());
    // The last field is the offset from UTC in minutes: +03:00 gives 3 * 60 = 180. The hour stays
    // 10 as written, not shifted to UTC.
    EXPECT_EQ(*a.Date, (TIsoDate{2024, 5, 17, 10, 30, 5, 180}));
}

TEST(ParseArguments, HelpForTheToolAndForEachCommand) {
    // "-h offers" belongs here and not with the commands below: a help option before the command
    // asks for the tool's help, one after it for the command's own.
    for (const TArgs& args : {TArgs{"--help"}, TArgs{"-h"}, TArgs{"-h", "offers"}}) {
        const TCliArgs a = Parsed(args);
        EXPECT_EQ(a.Command, TCliCommand::Help);
        // rfind with position 0 can match only at the start of the text, so this is a "starts
        // with" check; the text after the first line is free to change.
        EXPECT_EQ(a.HelpText.rfind("Использование: rk38-cli КОМАНДА [ПАРАМЕТРЫ]\n", 0), 0u) << a.HelpText;
        EXPECT_NE(a.HelpText.find("  decode КОД "), std::string::npos);
    }
    // The loop variable is a std::string, not a pointer to a literal, since the expected prefix
    // below is built with +.
    for (const std::string command : {"offers", "describe", "pdf", "decode", "verify", "serve"}) {
        const TCliArgs a = Parsed({command, "--help"});
        EXPECT_EQ(a.Command, TCliCommand::Help);
        EXPECT_EQ(a.HelpText.rfind("Использование: rk38-cli " + command + " ", 0), 0u) << a.HelpText;
    }
}

TEST(ParseArguments, ErrorsInRussian) {
    struct TCase {
        TArgs Args;
        std::string Message;
    };
    // Messages are compared whole, so a new command or a reworded hint has to be changed here too:
    // the list of commands stands in three of the rows.
    const std::vector<TCase> cases{
        {{},
         "Не указана команда. Команды: offers, find, describe, pdf, decode, verify, serve, project; справка: "
         "rk38-cli "
         "--help."},
        {{"--pretty"}, "Неизвестный параметр «--pretty»; справка: rk38-cli --help."},
        {{"print"},
         "Неизвестная команда «print». Команды: offers, find, describe, pdf, decode, verify, serve, "
         "project."},
        // A terminal escape in an argument is shown, not sent to the terminal.
        {{"print\x1b[2J"},
         "Неизвестная команда «print\\u001b[2J». Команды: offers, find, describe, pdf, decode, verify, "
         "serve, "
         "project."},
        {{"offers", "--output", "o.pdf"},
         "Неизвестный параметр «--output» команды offers; справка: rk38-cli offers --help."},
        {{"offers", "q.json"}, "Лишний аргумент «q.json» команды offers."},
        {{"decode"}, "Команде decode нужен код для заказа: rk38-cli decode КОД."},
        {{"decode", "A", "B"}, "Лишний аргумент «B» команды decode."},
        {{"decode", "A", "--input", "q.json"},
         "Неизвестный параметр «--input» команды decode; справка: rk38-cli decode --help."},
        {{"pdf"}, "Команде pdf нужен параметр «--output ФАЙЛ»: куда записать опросный лист."},
        {{"pdf", "--output"}, "Параметр «--output» задан неверно: у него должно быть ровно одно значение."},
        {{"pdf", "--output", "o.pdf", "--date", "17.05.2024"},
         "Параметр «--date»: «17.05.2024» — не дата по ISO 8601 (например, 2024-05-17T10:30:00+03:00)."},
        {{"offers", "--input", ""}, "Параметр «--input» задан неверно: имя файла пусто."},
        {{"verify", "--jobs", "0"}, "Параметр «--jobs»: «0» — не число потоков (целое от 1 до 9999)."},
        {{"verify", "--jobs", "два"}, "Параметр «--jobs»: «два» — не число потоков (целое от 1 до 9999)."},
        {{"pdf", "--output", "o.pdf", "--date", "1600-01-01"},
         "Параметр «--date»: «1600-01-01» — год вне допустимого диапазона (от 1970 до 9999)."},
        {{"serve", "--listen", "1.2.3.4.5:80"},
         "Параметр «--listen»: «1.2.3.4.5:80» — не адрес и порт (например, 127.0.0.1:8039 или [::1]:8039)."},
        {{"serve", "--listen", "8039"},
         "Параметр «--listen»: «8039» — не адрес и порт (например, 127.0.0.1:8039 или [::1]:8039)."},
        {{"serve", "--threads", "0"}, "Параметр «--threads»: «0» — не число потоков (целое от 1 до 9999)."},
        {{"serve", "--jobs", "2"},
         "Неизвестный параметр «--jobs» команды serve; справка: rk38-cli serve --help."},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ErrorOf(c.Args), c.Message) << ::testing::PrintToString(c.Args);
}

// The plain command lines are read without CLI11, exactly as CLI11 reads them; every other line, each
// faulty one among them, is left to CLI11 and its messages.
TEST(ParseArguments, PlainLinesReadAsCli11ReadsThem) {
    // Plain says which reader takes the line, not whether the line is valid: "verify" is false
    // here and still parses.
    struct TCase {
        TArgs Args;
        bool Plain; // read without CLI11
    };
    const std::string code = "РК3802F25B1A7102BBBA";
    // Small differences decide the flag: "pdf --output -" is plain while "offers --input -" is
    // not, and a repeated option, an "=" spelling or an option before the command makes a line not
    // plain.
    const std::vector<TCase> cases{
        {{"decode", code}, true},
        {{"decode", "--pretty", code}, true},
        {{"decode", code, "--pretty"}, true},
        {{"offers"}, true},
        {{"find", "--input", "r.json"}, true},
        {{"offers", "--pretty", "--input", "в файле.json"}, true},
        {{"describe", "--input", "c.json", "--pretty"}, true},
        {{"pdf", "--output", "лист.pdf"}, true},
        {{"pdf", "--output", "-"}, true},
        {{"pdf", "--input", "q.json", "--output", "o.pdf", "--date", "2024-03-15T10:30:00+03:00"}, true},
        {{"pdf", "--date", "2024-05-17", "--pretty", "--output", "o pdf", "--input", "a=b"}, true},
        {{"decode"}, false},
        {{"decode", "A", "B"}, false},
        {{"decode", "-X"}, false},
        {{"decode", "--", "-X"}, false},
        {{"decode", "pdf"}, false},
        {{"decode", "++"}, false},
        {{"decode", "A", "--input", "q.json"}, false},
        {{"decode", "A", "--help"}, false},
        {{"decode", "--pretty", "--pretty", "A"}, false},
        {{"offers", "-h"}, false},
        {{"offers", "--input=q.json"}, false},
        {{"offers", "--input", ""}, false},
        {{"offers", "--input", "-"}, false},
        {{"offers", "--input", "q.json", "--input", "r.json"}, false},
        {{"offers", "q.json"}, false},
        {{"offers", "--output", "o.pdf"}, false},
        {{"pdf"}, false},
        {{"pdf", "--output"}, false},
        {{"pdf", "--output", ""}, false},
        {{"pdf", "--output", "-x"}, false},
        {{"pdf", "--output", "--pretty"}, false},
        {{"pdf", "--output", "o.pdf", "--output", "p.pdf"}, false},
        {{"pdf", "--output", "o.pdf", "--date", "17.05.2024"}, false},
        {{"pdf", "--output", "o.pdf", "--date"}, false},
        {{"--pretty", "decode", code}, false},
        {{"verify"}, false},
        {{"serve"}, false},
        {{"project", "csv", "--output", "o.csv"}, false},
        {{}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        const std::optional<TCliArgs> plain = ReadPlainArguments(c.Args);
        EXPECT_EQ(plain.has_value(), c.Plain);
        const TExpected<TCliArgs> full = ParseEveryArgument(c.Args);
        const TExpected<TCliArgs> parsed = ParseArguments(c.Args);
        // Fatal, because the code below reads either the error or the value of both results,
        // according to full alone.
        ASSERT_EQ(parsed.has_value(), full.has_value());
        if (!full) {
            // A line that the full parser refuses must not be accepted by the plain reader, or its
            // error message would be lost.
            EXPECT_FALSE(plain.has_value());
            EXPECT_EQ(parsed.error().Message, full.error().Message);
            continue;
        }
        // Checks the plain result and the one from ParseArguments against the full parse. When
        // there is no plain result, parsed takes its place and is checked twice, so no empty
        // optional is dereferenced. A field added to TCliArgs needs its own line here to be
        // covered.
        for (const TCliArgs* a : {plain ? &*plain : &*parsed, &*parsed}) {
            EXPECT_EQ(a->Command, full->Command);
            EXPECT_EQ(a->HelpText, full->HelpText);
            EXPECT_EQ(a->InputPath, full->InputPath);
            EXPECT_EQ(a->Pretty, full->Pretty);
            EXPECT_EQ(a->OutputPath, full->OutputPath);
            EXPECT_EQ(a->Date, full->Date);
            EXPECT_EQ(a->Code, full->Code);
            EXPECT_EQ(a->Jobs, full->Jobs);
            EXPECT_EQ(a->Listen, full->Listen);
            EXPECT_EQ(a->ProjectAction, full->ProjectAction);
            EXPECT_EQ(a->KeepValid, full->KeepValid);
            EXPECT_EQ(a->DrainSeconds, full->DrainSeconds);
        }
    }
}

TEST(ParseArguments, ServeListensOnLoopbackUnlessTold) {
    const TCliArgs plain = Parsed({"serve"});
    EXPECT_EQ(plain.Command, TCliCommand::Serve);
    EXPECT_EQ(plain.Listen, (TListenAddress{"127.0.0.1", 8039}));
    EXPECT_EQ(plain.Jobs, 0u);
    const TCliArgs told = Parsed({"serve", "--listen", "0.0.0.0:80", "--threads", "8"});
    EXPECT_EQ(told.Listen, (TListenAddress{"0.0.0.0", 80}));
    EXPECT_EQ(told.Jobs, 8u);
}

} // namespace
} // namespace rk38
