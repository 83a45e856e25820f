/*
 * Runs one parsed command from reading its input to the exit code. RunCli parses the arguments and
 * passes them to RunCommand, which picks the command, catches exceptions and checks the output
 * stream at the end. The functions that work on a document touch no stream: they return a value or
 * an error, and the small Run and Write helpers turn that into text and a code. Refused input ends
 * as a message on the error stream with ExitBadInput, whereas a PDF that cannot be made or saved,
 * a violation found by verify or a failed write ends with ExitFailure.
 */
#include "cli/Commands.h"

#include "platform/file/SaveFile.h"
#include "result/OrderCode.h"
#include "result/Result.h"

#include <array>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <sstream>

namespace rk38 {

namespace {

// The char8_t string makes the path read the bytes as UTF-8. A plain std::string would be read in
// the system's narrow encoding, which on Windows is usually a code page that garbles Cyrillic file
// names.
std::filesystem::path PathOfUtf8(const std::string& AText) {
    return std::filesystem::path(std::u8string(AText.begin(), AText.end()));
}

// The KiB figure is a whole-number division, so a limit that is no multiple of 1024 is rounded
// down there, while the byte count beside it stays exact.
std::string TooLargeMessage() {
    return "Входные данные больше " + std::to_string(MaxInputBytes / 1024) + " КиБ (" +
           std::to_string(MaxInputBytes) + " байт): такой документ не читается.";
}

// The input document, refused beyond MaxInputBytes without reading further (also from /dev/zero).
TExpected<std::string> ReadInput(const TCliArgs& AArgs, std::istream& AIn) {
    std::string text;
    if (AArgs.InputPath.empty()) {
        std::array<char, 65536> buffer;
        // Reads at most one byte past the limit; that byte tells an input that is too long from
        // one that just fits. With a limit of 100000 the first read asks for 65536 bytes and the
        // second for 100001 - 65536 = 34465; the loop then ends at 100001 bytes and the size check
        // refuses the text. The loop condition keeps the subtraction at 1 or more, so it cannot
        // wrap round.
        while (text.size() <= MaxInputBytes && AIn) {
            AIn.read(buffer.data(),
                     static_cast<std::streamsize>(std::min(buffer.size(), MaxInputBytes + 1 - text.size())));
            // The last read usually comes up short and sets the stream's fail state, yet its bytes
            // count: gcount says how many arrived, and they are appended before the loop looks at
            // the state again.
            text.append(buffer.data(), static_cast<std::size_t>(AIn.gcount()));
        }
        // Only bad() means a real read error. The end of the input also sets failbit, so testing
        // the stream as a whole would refuse every input shorter than the limit.
        if (AIn.bad())
            return TError{"Не удалось прочитать стандартный ввод."};
    } else {
        TExpected<std::string> read = ReadFileLimited(PathOfUtf8(AArgs.InputPath), MaxInputBytes);
        if (!read)
            return read.error();
        text = std::move(*read);
    }
    // Holds for both sources; a text of exactly MaxInputBytes still passes.
    if (text.size() > MaxInputBytes)
        return TError{TooLargeMessage()};
    return text;
}

// Minutes since 1970-01-01 00:00 of a broken-down time read as a civil date and time.
long long MinutesOf(const std::tm& ATm) {
    using namespace std::chrono;
    // tm_year counts from 1900 and tm_mon from 0, hence the corrections. Seconds are dropped:
    // 1970-01-02 03:04:59 gives 1440 + 180 + 4 = 1624.
    const sys_days day = year(ATm.tm_year + 1900) / month(static_cast<unsigned>(ATm.tm_mon + 1)) /
                         static_cast<unsigned>(ATm.tm_mday);
    return duration_cast<minutes>(day.time_since_epoch()).count() + ATm.tm_hour * 60LL + ATm.tm_min;
}

// The local time of AMoment and its offset from UTC: the local civil time less the moment itself. The
// C library gives the local time (the time zone database of std::chrono is missing from the standard
// libraries of all three builds), in its re-entrant form, because the HTTP service dates PDFs on many
// threads at once.
TPdfDate LocalPdfDate(std::time_t AMoment) {
    std::tm local{};
#ifdef _WIN32
    // The two calls take their arguments in opposite order: the result comes first here and last
    // in localtime_r.
    localtime_s(&local, &AMoment);
#else
    localtime_r(&AMoment, &local);
#endif
    // Rounded down to the minute, because MinutesOf drops the seconds as well. A cast would round
    // moments before 1970 towards zero and put the offset one minute out.
    const auto utc =
        std::chrono::floor<std::chrono::minutes>(std::chrono::system_clock::from_time_t(AMoment));
    TPdfDate d;
    d.Year = local.tm_year + 1900;
    d.Month = local.tm_mon + 1;
    d.Day = local.tm_mday;
    d.Hour = local.tm_hour;
    d.Minute = local.tm_min;
    d.Second = std::min(local.tm_sec, 59); // a leap second shows as :59
    // For 12:30:45 UTC in a zone three hours ahead, the local side counts up to 15:30 and the UTC
    // side to 12:30, which leaves 180. Zones behind UTC give a negative number.
    d.UtcOffsetMinutes = static_cast<int>(MinutesOf(local) - utc.time_since_epoch().count());
    return d;
}

// Returns no result: a failed write stays in the state of AOut, which RunCommand tests after a
// successful command. The flush brings such a failure to light before that test.
void WriteJson(std::ostream& AOut, const TJson& AJson, bool APretty) {
    const std::string text = DumpJson(AJson, APretty);
    AOut.write(text.data(), static_cast<std::streamsize>(text.size()));
    AOut.flush();
}

// The message of a refused input on standard error.
int Refuse(std::ostream& AErr, const TError& AError) {
    AErr << AError.Message << '\n';
    return ExitBadInput;
}

// The answer of a JSON command on standard output, or its refusal.
int WriteAnswer(const TCliArgs& AArgs, const TExpected<TJson>& AAnswer, std::ostream& AOut,
                std::ostream& AErr) {
    if (!AAnswer)
        return Refuse(AErr, AAnswer.error());
    WriteJson(AOut, *AAnswer, AArgs.Pretty);
    return ExitSuccess;
}

// The answer of a command on the input document.
TExpected<TJson> AnswerOfInput(const TCliArgs& AArgs, std::istream& AIn,
                               TExpected<TJson> (*ACommand)(std::string_view)) {
    const TExpected<std::string> input = ReadInput(AArgs, AIn);
    if (!input)
        return input.error();
    // The command gets a view of a local string, so it must not keep that view beyond the call.
    return ACommand(*input);
}

int RunPdf(const TCliArgs& AArgs, std::istream& AIn, std::ostream& AOut, std::ostream& AErr) {
    const TExpected<std::string> input = ReadInput(AArgs, AIn);
    if (!input)
        return Refuse(AErr, input.error());
    const TExpected<TPdfAnswer> answer =
        PdfOfDocument(*input, AArgs.Date ? PdfDateOf(*AArgs.Date) : NowPdfDate());
    if (!answer)
        return Refuse(AErr, answer.error());
    if (!answer->Pdf) {
        AErr << answer->Pdf.error().Message << '\n';
        return ExitFailure;
    }
    const std::string& pdf = *answer->Pdf;
    // Compared as text before a path is made of it, so this name never reaches SaveFile.
    if (AArgs.OutputPath == StandardOutputName) {
        // Nothing else goes to standard output then: it carries the PDF alone.
        AOut.write(pdf.data(), static_cast<std::streamsize>(pdf.size()));
        AOut.flush();
        return ExitSuccess;
    }
    const std::filesystem::path path = PathOfUtf8(AArgs.OutputPath);
    if (const TExpected<void> saved = SaveFile(path, pdf); !saved) {
        AErr << saved.error().Message << '\n';
        return ExitFailure;
    }
    // /dev/stdout and the like: the summary would be mixed into the PDF.
    if (!IsStandardOutput(path))
        WriteJson(AOut, TJson{{"output", AArgs.OutputPath}, {"bytes", pdf.size()}}, AArgs.Pretty);
    return ExitSuccess;
}

// A violation goes out twice: its message to the error stream for people, and the message with the
// configuration concerned as JSON to the output for programs. The exit code is ExitFailure even
// though JSON was written.
int RunVerify(const TCliArgs& AArgs, std::ostream& AOut, std::ostream& AErr) {
    const TVerifyReport report = VerifyCatalogue(AArgs.Jobs);
    if (report.Violation) {
        const TVerifyViolation& v = *report.Violation;
        AErr << "Проверка не пройдена: " << v.Message << '\n';
        WriteJson(AOut,
                  TJson{{"violation", v.Message},
                        {"breaker", BreakerTextsJson(v.Selections)},
                        {"accessories", AccessoryTextsJson(v.Selections)},
                        {"model", ModelJson(v.Model)}},
                  AArgs.Pretty);
        return ExitFailure;
    }
    WriteJson(AOut, VerifyJson(report), AArgs.Pretty);
    return ExitSuccess;
}

} // namespace

TJson OffersJson(const TSelections& ASel) {
    // The arrays follow the row numbers of the grid, so a reader finds a row by its position.
    // Starting from TJson::array() makes a grid without rows come out as [] and not as null.
    const auto offers = [&ASel](TGrid AGrid) {
        TJson rows = TJson::array();
        for (int r = 0; r < RowCount(AGrid); ++r)
            rows.push_back(TextsJson(ValueList(AGrid, r), EditList(ASel, AGrid, r).Items));
        return rows;
    };
    TJson breaker = offers(TGrid::Breaker);
    TJson accessories = offers(TGrid::Accessory);
    const int table = TableOf(ASel);
    // A negative number means no table and becomes JSON null. It has to be tested before the cast,
    // which would turn -1 into a huge index.
    return TJson{{"table", table < 0
                               ? TJson()
                               : TJson(TableLabel(CatalogTables[static_cast<std::size_t>(table)].TableNo))},
                 {"breaker", std::move(breaker)},
                 {"accessories", std::move(accessories)}};
}

// Checks completeness before it builds a session, and passes empty questionnaire fields because
// the answer holds none of them. "candidates" lists what ModelCandidates yields for the session's
// selections, while "model" is the one the session itself holds.
TExpected<TJson> DescribeJson(const TConfigurationInput& AInput) {
    if (const TExpected<void> complete = RequireComplete(AInput.Selections); !complete)
        return complete.error();
    const TExpected<TQuestionnaireSession> read = SessionOf(AInput, {});
    if (!read)
        return read.error();
    const TQuestionnaireSession& session = *read;
    TJson list = TJson::array();
    for (int m : ModelCandidates(session.Selections()))
        list.push_back(ModelJson(m));
    const TResultTexts& texts = session.Texts();
    return TJson{{"candidates", std::move(list)},
                 {"model", ModelJson(session.Model())},
                 {"description", texts.Description},
                 {"order_code", texts.OrderCode},
                 {"structure", texts.Structure}};
}

// Takes the same steps as PdfOfDocument, but from a configuration already read, and returns the
// session's questionnaire input instead of a PDF.
TExpected<TQuestionnaireInput> QuestionnaireOf(const TConfigurationInput& AInput,
                                               const TQuestionnaireFields& AFields) {
    if (const TExpected<void> complete = RequireComplete(AInput.Selections); !complete)
        return complete.error();
    const TExpected<TQuestionnaireSession> session = SessionOf(AInput, AFields, true);
    if (!session)
        return session.error();
    return session->QuestionnaireInput();
}

TExpected<TJson> DecodeJson(std::string_view ACode) {
    const TExpected<TDecodedCode> decoded = DecodeOrderCode(ACode);
    if (!decoded)
        return decoded.error();
    return TJson{{"breaker", BreakerTextsJson(decoded->Selections)},
                 {"accessories", AccessoryTextsJson(decoded->Selections)},
                 {"model", ModelJson(decoded->Model)}};
}

namespace {

// The configuration of a document, with the questionnaire's fields read into AFields when given.
TExpected<TConfigurationInput> ConfigurationOf(std::string_view ADocument,
                                               TQuestionnaireFields* AFields = nullptr) {
    // Parsing and reading can each fail; the first error goes back unchanged, so callers handle
    // both alike.
    const TExpected<TJson> doc = ParseJsonDocument(ADocument);
    if (!doc)
        return doc.error();
    return ReadConfiguration(*doc, AFields);
}

} // namespace

// Makes no completeness check, unlike DescribeDocument: offers are also wanted while rows are
// still unselected.
TExpected<TJson> OffersOfDocument(std::string_view ADocument) {
    const TExpected<TConfigurationInput> in = ConfigurationOf(ADocument);
    if (!in)
        return in.error();
    return OffersJson(in->Selections);
}

TExpected<TJson> DescribeDocument(std::string_view ADocument) {
    const TExpected<TConfigurationInput> in = ConfigurationOf(ADocument);
    if (!in)
        return in.error();
    return DescribeJson(*in);
}

namespace {

constexpr std::string_view CompleteKey = "complete";

} // namespace

TExpected<TJson> PickDocument(std::string_view ADocument) {
    TExpected<TJson> doc = ParseJsonDocument(ADocument);
    if (!doc)
        return doc.error();
    // Stays null when the document has no pick. An explicit null counts the same, and the
    // selections are then returned as they were read.
    TJson pick;
    // Erasing by key throws on a JSON value that is not an object, so such a document goes
    // untouched to ReadConfiguration.
    if (doc->is_object()) {
        if (const auto it = doc->find(PickKey); it != doc->end()) {
            // Moved out before the erase, which destroys the element. The key is removed so that
            // ReadConfiguration sees the configuration alone.
            pick = std::move(*it);
            doc->erase(it);
        }
        // An answer goes back in as it stands.
        doc->erase(CompleteKey);
    }
    TExpected<TConfigurationInput> in = ReadConfiguration(*doc);
    if (!in)
        return in.error();
    // The value returned by ReadPick serves only to detect an error; the answer below is built
    // from in->Selections, which the call was given.
    if (!pick.is_null())
        if (const TExpected<TPick> picked = ReadPick(pick, in->Selections); !picked)
            return picked.error();
    return TJson{{"breaker", BreakerTextsJson(in->Selections)},
                 {"accessories", AccessoryTextsJson(in->Selections)},
                 {CompleteKey, AllRowsSelected(in->Selections)}};
}

TExpected<TPdfAnswer> PdfOfDocument(std::string_view ADocument, const TPdfDate& ADate) {
    TQuestionnaireFields fields;
    const TExpected<TConfigurationInput> in = ConfigurationOf(ADocument, &fields);
    if (!in)
        return in.error();
    if (const TExpected<void> complete = RequireComplete(in->Selections); !complete)
        return complete.error();
    const TExpected<TQuestionnaireSession> session = SessionOf(*in, fields, true);
    if (!session)
        return session.error();
    // Making the PDF can fail after the input has been accepted. That error stays inside the
    // answer, apart from the outer one, so RunPdf can return ExitFailure for it and ExitBadInput
    // for a refused document.
    return TPdfAnswer{session->Pdf(ADate), session->Texts().OrderCode};
}

TJson VerifyJson(const TVerifyReport& AReport) {
    const auto counts = [](const TVerifyCounts& ACounts) {
        return TJson{{"configurations", ACounts.Configurations},
                     {"two_models", ACounts.TwoModels},
                     {"codes", ACounts.Codes}};
    };
    TJson tables = TJson::array();
    // Entry t of the report belongs to entry t of CatalogTables, so both must keep the same order,
    // and the report may not have more entries than the catalogue.
    for (std::size_t t = 0; t < AReport.Tables.size(); ++t) {
        TJson row{{"table", TableLabel(CatalogTables[t].TableNo)}};
        // Merges the counts into the row, so each table is one flat object with its label beside
        // the numbers.
        row.update(counts(AReport.Tables[t]));
        tables.push_back(std::move(row));
    }
    return TJson{
        {"tables", std::move(tables)}, {"total", counts(AReport.Total)}, {"seconds", AReport.Seconds}};
}

TPdfDate PdfDateOf(const TIsoDate& ADate) {
    TPdfDate d;
    d.Year = ADate.Year;
    d.Month = ADate.Month;
    d.Day = ADate.Day;
    d.Hour = ADate.Hour;
    d.Minute = ADate.Minute;
    d.Second = ADate.Second;
    // Tests whether an offset was given, not its value: an offset of 0 is used as it stands and
    // does not fall through to the local zone.
    if (ADate.OffsetMinutes) {
        d.UtcOffsetMinutes = *ADate.OffsetMinutes;
        return d;
    }
    // A local time: the zone's offset at that moment, daylight saving time included.
    std::tm tm{};
    tm.tm_year = ADate.Year - 1900;
    tm.tm_mon = ADate.Month - 1;
    tm.tm_mday = ADate.Day;
    tm.tm_hour = ADate.Hour;
    tm.tm_min = ADate.Minute;
    tm.tm_sec = ADate.Second;
    // A negative value lets mktime decide whether daylight saving time applies. With 0 a summer
    // time would be read as standard time, and the moment would be off by the shift.
    tm.tm_isdst = -1;
    // mktime may normalise tm, but d was filled from ADate beforehand, so the clock time stays as
    // the user wrote it. Only the offset is taken from the moment found.
    const std::time_t moment = std::mktime(&tm);
    // mktime returns -1 when it cannot represent the time; the offset then keeps the default of
    // TPdfDate.
    if (moment != static_cast<std::time_t>(-1))
        d.UtcOffsetMinutes = LocalPdfDate(moment).UtcOffsetMinutes;
    return d;
}

TPdfDate NowPdfDate() {
    return LocalPdfDate(std::time(nullptr));
}

// Turns every std::exception into a message and ExitFailure. Handlers are tried in order, so
// bad_alloc and logic_error must stand before the general one, or their own messages would never
// appear.
int RunCommand(const TCliArgs& AArgs, std::istream& AIn, std::ostream& AOut, std::ostream& AErr) {
    try {
        int code = ExitSuccess;
        switch (AArgs.Command) {
        case TCliCommand::Help:
            AOut << AArgs.HelpText;
            AOut.flush();
            break;
        case TCliCommand::Offers:
            code = WriteAnswer(AArgs, AnswerOfInput(AArgs, AIn, OffersOfDocument), AOut, AErr);
            break;
        case TCliCommand::Describe:
            code = WriteAnswer(AArgs, AnswerOfInput(AArgs, AIn, DescribeDocument), AOut, AErr);
            break;
        case TCliCommand::Pdf:
            code = RunPdf(AArgs, AIn, AOut, AErr);
            break;
        case TCliCommand::Decode:
            code = WriteAnswer(AArgs, DecodeJson(AArgs.Code), AOut, AErr);
            break;
        case TCliCommand::Serve:
            // The service runs as a process of its own (main), never inside another command.
            AErr << "Команда serve запускается как отдельная программа: rk38-cli serve.\n";
            return ExitFailure;
        case TCliCommand::Verify:
            code = RunVerify(AArgs, AOut, AErr);
            break;
        }
        // A failed command has already written its message, so its code is returned without
        // looking at the output.
        if (code != ExitSuccess)
            return code;
    } catch (const std::bad_alloc&) {
        AErr << "Недостаточно памяти.\n";
        return ExitFailure;
    } catch (const std::logic_error& e) {
        // A broken invariant of the program itself: its own words help whoever fixes it.
        AErr << "Внутренняя ошибка: " << e.what() << '\n';
        return ExitFailure;
    } catch (const std::exception&) {
        // A library's message is English and says nothing to the user; the input has been checked
        // before any library could complain about it.
        AErr << "Внутренняя ошибка программы.\n";
        return ExitFailure;
    }
    // Without this test a full disk or a closed pipe would pass for success, since the writing
    // helpers do not report failures themselves.
    if (!AOut) {
        AErr << "Не удалось записать стандартный вывод.\n";
        return ExitFailure;
    }
    return ExitSuccess;
}

// Faulty arguments end here, before any input is read, with the same exit code as a refused
// document.
int RunCli(std::span<const std::string> AArgs, std::istream& AIn, std::ostream& AOut, std::ostream& AErr) {
    const TExpected<TCliArgs> parsed = ParseArguments(AArgs);
    if (!parsed) {
        AErr << parsed.error().Message << '\n';
        return ExitBadInput;
    }
    return RunCommand(*parsed, AIn, AOut, AErr);
}

} // namespace rk38
