/*
 * Runs one parsed command line from reading its input to an exit code. RunCommand picks the
 * command; one that works on a document gets its bytes from ReadInput, passes them to a shared
 * command function and writes the result through WriteAnswer or WriteOutputFile. Errors travel as
 * TExpected values: a refused input ends in Refuse as ExitBadInput, a failure after the input was
 * accepted as ExitFailure. RunCommand alone turns exceptions into messages and checks standard
 * output, once at the end, so the helpers leave their writes unchecked. The one piece of shared
 * state, GProjectXlsxWriter, has to be set before project xlsx runs.
 */
#include "cli/RunCli.h"

#include "commands/Answers.h"
#include "commands/FindJson.h"
#include "commands/ProjectCommands.h"
#include "platform/file/SaveFile.h"
#include "project/ProjectOutput.h"
#include "result/OrderCode.h"
#include "result/Result.h"

#include <array>
#include <chrono>
#include <filesystem>
#include <istream>
#include <ostream>

namespace rk38 {

// Read without a lock when project xlsx runs, so it has to be set before commands start on other
// threads.
TProjectXlsxWriter GProjectXlsxWriter = nullptr;

namespace {

// Goes through char8_t because a path built from plain char is read in the platform's narrow
// encoding, which on Windows need not be UTF-8; non-ASCII names would then point to another file.
std::filesystem::path PathOfUtf8(const std::string& AText) {
    return std::filesystem::path(std::u8string(AText.begin(), AText.end()));
}

// The refusal of an input beyond AMaxBytes, a limit above the document's own (a project PDF).
std::string TooLargeMessage(std::size_t AMaxBytes) {
    // The KiB figure is rounded down, so the exact byte count stands beside it: 2097152 gives 2048
    // KiB, 1500 would give 1.
    return "Входные данные больше " + std::to_string(AMaxBytes / 1024) + " КиБ (" +
           std::to_string(AMaxBytes) + " байт): такой документ не читается.";
}

// The input document, refused beyond AMaxBytes without reading further (also from /dev/zero).
TExpected<std::string> ReadInput(const TCliArgs& AArgs, TCliInput& AIn,
                                 std::size_t AMaxBytes = MaxInputBytes) {
    std::string text;
    if (AArgs.InputPath.empty()) {
        std::array<char, 65536> buffer;
        // Reads at most one byte past the limit, which is enough to tell a document of exactly
        // AMaxBytes from a longer one. With a limit of 100 and 70 bytes held, the next request is
        // for 31; if all arrive, the size is 101 and the loop ends. While the loop runs the
        // request is at least 1 byte, so a count of 0 can only mean the end of the input.
        while (text.size() <= AMaxBytes) {
            const std::ptrdiff_t count =
                AIn.Read(buffer.data(), std::min(buffer.size(), AMaxBytes + 1 - text.size()));
            if (count < 0)
                return TError{"Не удалось прочитать стандартный ввод."};
            if (count == 0)
                break;
            text.append(buffer.data(), static_cast<std::size_t>(count));
        }
    } else {
        TExpected<std::string> read = ReadFileLimited(PathOfUtf8(AArgs.InputPath), AMaxBytes);
        if (!read)
            return read.error();
        text = std::move(*read);
    }
    // Both sources meet here. The limit itself is still accepted; the document's own limit has its
    // own message, a raised one is named with its size.
    if (text.size() > AMaxBytes)
        return TError{AMaxBytes == MaxInputBytes ? DocumentTooLargeMessage() : TooLargeMessage(AMaxBytes)};
    return text;
}

// Does not report a failed write; RunCommand asks AOut.Good() after the command has succeeded.
void WriteJson(TCliOutput& AOut, const TJson& AJson, bool APretty) {
    AOut.Write(DumpJson(AJson, APretty));
}

// A message of one line on standard error, written in one piece.
void WriteLine(TCliOutput& AErr, std::string_view AMessage) {
    std::string line;
    line.reserve(AMessage.size() + 1);
    line += AMessage;
    line += '\n';
    AErr.Write(line);
}

// The message of a refused input on standard error.
int Refuse(TCliOutput& AErr, const TError& AError) {
    WriteLine(AErr, AError.Message);
    return ExitBadInput;
}

// The answer of a JSON command on standard output, or its refusal.
int WriteAnswer(const TCliArgs& AArgs, const TExpected<TJson>& AAnswer, TCliOutput& AOut, TCliOutput& AErr) {
    if (!AAnswer)
        return Refuse(AErr, AAnswer.error());
    WriteJson(AOut, *AAnswer, AArgs.Pretty);
    return ExitSuccess;
}

// The answer of a command on the input document.
TExpected<TJson> AnswerOfInput(const TCliArgs& AArgs, TCliInput& AIn,
                               TExpected<TJson> (*ACommand)(std::string_view)) {
    // The text lives until this function returns, so the view given to ACommand must not be kept
    // in its answer. A failed read and a refusal by the command come back the same way, and
    // WriteAnswer makes ExitBadInput of both.
    const TExpected<std::string> input = ReadInput(AArgs, AIn);
    if (!input)
        return input.error();
    return ACommand(*input);
}

// Writes AFile where --output says: standard output for "-", otherwise the file, saved whole, and its
// summary on standard output.
int WriteOutputFile(const TCliArgs& AArgs, const std::string& AFile, TCliOutput& AOut, TCliOutput& AErr) {
    // Tested before any path is built, so "-" never becomes a file name.
    if (AArgs.OutputPath == StandardOutputName) {
        // Nothing else goes to standard output then: it carries the file alone.
        AOut.Write(AFile);
        return ExitSuccess;
    }
    const std::filesystem::path path = PathOfUtf8(AArgs.OutputPath);
    // The document was good and only the saving failed, hence ExitFailure and not Refuse.
    if (const TExpected<void> saved = SaveFile(path, AFile); !saved) {
        WriteLine(AErr, saved.error().Message);
        return ExitFailure;
    }
    // /dev/stdout and the like: the summary would be mixed into the file.
    if (!IsStandardOutput(path))
        WriteJson(AOut, PdfWrittenAnswer(AArgs.OutputPath, AFile.size()), AArgs.Pretty);
    return ExitSuccess;
}

// find: its answer is written as text already; only --pretty reads it back to indent it.
int RunFind(const TCliArgs& AArgs, TCliInput& AIn, TCliOutput& AOut, TCliOutput& AErr) {
    const TExpected<std::string> input = ReadInput(AArgs, AIn);
    if (!input)
        return Refuse(AErr, input.error());
    const TExpected<std::string> answer = FindDocumentText(*input);
    if (!answer)
        return Refuse(AErr, answer.error());
    if (AArgs.Pretty) {
        WriteJson(AOut, TJson::parse(*answer), true);
    } else {
        AOut.Write(*answer);
        AOut.Write("\n");
    }
    return ExitSuccess;
}

// Two results are nested here: the outer one fails when the document is refused (ExitBadInput),
// the inner Pdf when a valid document could not be turned into a file (ExitFailure). Keep them
// apart, since callers tell the two by the exit code.
int RunPdf(const TCliArgs& AArgs, TCliInput& AIn, TCliOutput& AOut, TCliOutput& AErr) {
    const TExpected<std::string> input = ReadInput(AArgs, AIn);
    if (!input)
        return Refuse(AErr, input.error());
    // A date given on the command line replaces the clock; otherwise the time is taken after the
    // input has been read.
    const TExpected<TPdfAnswer> answer =
        PdfOfDocument(*input, AArgs.Date ? PdfDateOf(*AArgs.Date) : NowPdfDate());
    if (!answer)
        return Refuse(AErr, answer.error());
    if (!answer->Pdf) {
        WriteLine(AErr, answer->Pdf.error().Message);
        return ExitFailure;
    }
    return WriteOutputFile(AArgs, *answer->Pdf, AOut, AErr);
}

// Decode goes the opposite way to the other actions: it reads a list and writes a project
// document, so it branches off before ReadProjectDocument. The others read a project and differ
// only in how they render it.
int RunProject(const TCliArgs& AArgs, TCliInput& AIn, TCliOutput& AOut, TCliOutput& AErr) {
    // A project PDF is larger than the document it carries, which ReadProjectDocument limits itself.
    const TExpected<std::string> input = ReadInput(
        AArgs, AIn, AArgs.ProjectAction == TProjectAction::Decode ? MaxInputBytes : MaxProjectPdfBytes);
    if (!input)
        return Refuse(AErr, input.error());
    const TPdfDate date = AArgs.Date ? PdfDateOf(*AArgs.Date) : NowPdfDate();
    if (AArgs.ProjectAction == TProjectAction::Decode) {
        const TExpected<TDecodedListAnswer> answer = DecodeListDocument(*input, AArgs.KeepValid);
        if (!answer)
            return Refuse(AErr, answer.error());
        // These messages do not change the exit code: the project is still written, and they go to
        // standard error to keep the document on standard output parseable.
        for (const std::string& refused : answer->Refused)
            WriteLine(AErr, refused);
        // Indented whether or not --pretty was given.
        const std::string document = DumpJson(answer->Project, true);
        // No --output means standard output here. WriteOutputFile knows only "-" for that and
        // would take the empty text as a path.
        if (AArgs.OutputPath.empty()) {
            AOut.Write(document);
            return ExitSuccess;
        }
        return WriteOutputFile(AArgs, document, AOut, AErr);
    }
    const TExpected<TProject> project = ReadProjectDocument(*input);
    if (!project)
        return Refuse(AErr, project.error());
    // A placeholder until the switch puts the rendered file, or the error of rendering it, in its
    // place.
    TExpected<std::string> file = std::string();
    switch (AArgs.ProjectAction) {
    case TProjectAction::Pdf:
        // Only the PDF asks for positions here; CSV and XLSX are rendered without this check.
        if (const TExpected<void> some = RequirePositions(*project); !some)
            return Refuse(AErr, some.error());
        file = ProjectPdf(*project, date);
        break;
    case TProjectAction::Csv:
        file = ProjectCsv(*project);
        break;
    case TProjectAction::Xlsx:
        // Has to come before the call below, which would otherwise go through a null pointer.
        if (GProjectXlsxWriter == nullptr) {
            AErr.Write(
                "Эта сборка rk38-cli не пишет XLSX (нет библиотеки libxlsxwriter); спецификация есть в "
                "CSV: "
                "rk38-cli project csv.\n");
            return ExitFailure;
        }
        file = GProjectXlsxWriter(*project, date);
        break;
    // Decode has returned above, so this case is not reached.
    case TProjectAction::Decode:
        break;
    }
    if (!file) {
        WriteLine(AErr, file.error().Message);
        return ExitFailure;
    }
    return WriteOutputFile(AArgs, *file, AOut, AErr);
}

// Runs two checks in turn and skips the second when the first has found a violation, so the first
// violation is the one reported.
int RunVerify(const TCliArgs& AArgs, TCliOutput& AOut, TCliOutput& AErr) {
    TVerifyReport report = VerifyCatalogue(AArgs.Jobs);
    if (!report.Violation) {
        const auto start = std::chrono::steady_clock::now();
        if (const TExpected<void, TVerifyViolation> space =
                VerifySelectionSpace(SelectionSpace(), report, AArgs.Jobs);
            !space)
            report.Violation = space.error();
        // Adds to the time already in the report: 1.5 s for the catalogue and 0.5 s here give 2.0.
        report.Seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // A violation is written twice: as a line for people on standard error and as JSON with its
    // selections and model on standard output.
    if (report.Violation) {
        const TVerifyViolation& v = *report.Violation;
        WriteLine(AErr, "Проверка не пройдена: " + v.Message);
        WriteJson(AOut, ViolationAnswer(v.Message, v.Selections, v.Model), AArgs.Pretty);
        return ExitFailure;
    }
    WriteJson(AOut, VerifyJson(report), AArgs.Pretty);
    return ExitSuccess;
}

} // namespace

// Does not look at Violation, so it suits only a report without one.
TJson VerifyJson(const TVerifyReport& AReport) {
    return VerifyAnswer(AReport.Tables, AReport.Total, AReport.Seconds);
}

// The handlers go from the special to the general: bad_alloc and logic_error derive from
// std::exception and would never be reached after it.
int RunCommand(const TCliArgs& AArgs, TCliInput& AIn, TCliOutput& AOut, TCliOutput& AErr) {
    try {
        int code = ExitSuccess;
        switch (AArgs.Command) {
        case TCliCommand::Help:
            AOut.Write(AArgs.HelpText);
            break;
        case TCliCommand::Offers:
            code = WriteAnswer(AArgs, AnswerOfInput(AArgs, AIn, OffersOfDocument), AOut, AErr);
            break;
        case TCliCommand::Find:
            code = RunFind(AArgs, AIn, AOut, AErr);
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
            AErr.Write("Команда serve запускается как отдельная программа: rk38-cli serve.\n");
            return ExitFailure;
        case TCliCommand::Project:
            code = RunProject(AArgs, AIn, AOut, AErr);
            break;
        case TCliCommand::Verify:
            code = RunVerify(AArgs, AOut, AErr);
            break;
        }
        // The failed command has already written its message; checking the output as well could
        // add a second one.
        if (code != ExitSuccess)
            return code;
    } catch (const std::bad_alloc&) {
        // A literal, so that no string has to be built when memory has run out.
        AErr.Write("Недостаточно памяти.\n");
        return ExitFailure;
    } catch (const std::logic_error& e) {
        // A broken invariant of the program itself: its own words help whoever fixes it.
        WriteLine(AErr, std::string("Внутренняя ошибка: ") + e.what());
        return ExitFailure;
    } catch (const std::exception&) {
        // A library's message is English and says nothing to the user; the input has been checked
        // before any library could complain about it.
        AErr.Write("Внутренняя ошибка программы.\n");
        return ExitFailure;
    }
    // Catches any earlier write that failed, for example on a full disk, so that a truncated
    // answer does not end as success.
    if (!AOut.Good()) {
        AErr.Write("Не удалось записать стандартный вывод.\n");
        return ExitFailure;
    }
    return ExitSuccess;
}

int RunCli(const TExpected<TCliArgs>& AParsed, TCliInput& AIn, TCliOutput& AOut, TCliOutput& AErr) {
    if (!AParsed)
        return Refuse(AErr, AParsed.error());
    return RunCommand(*AParsed, AIn, AOut, AErr);
}

// The adapters are locals that refer to the caller's streams and last exactly as long as the call.
int RunCommand(const TCliArgs& AArgs, std::istream& AIn, std::ostream& AOut, std::ostream& AErr) {
    TStreamInput in(AIn);
    TStreamOutput out(AOut), err(AErr);
    return RunCommand(AArgs, in, out, err);
}

int RunCli(const TExpected<TCliArgs>& AParsed, std::istream& AIn, std::ostream& AOut, std::ostream& AErr) {
    TStreamInput in(AIn);
    TStreamOutput out(AOut), err(AErr);
    return RunCli(AParsed, in, out, err);
}

// The temporary parse result lives until the whole call has returned, so passing it on by
// reference is sound.
int RunCli(std::span<const std::string> AArgs, std::istream& AIn, std::ostream& AOut, std::ostream& AErr) {
    return RunCli(ParseArguments(AArgs), AIn, AOut, AErr);
}

} // namespace rk38
