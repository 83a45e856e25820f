/*
 * Runs the pdf command through RunTool and holds its files, streams and exit codes against what
 * the core library builds directly. A worked example goes two ways: as JSON to the command, and as
 * a TQuestionnaireInput with its attached document to BuildQuestionnairePdf. Both ways use one
 * fixed date, so the results can be compared byte for byte. Tests that expect a fault plant an old
 * file at the target and check that it survives. The last tests call the memo and date helpers
 * directly, some of them under a time zone set for the process.
 */
#include "CliTestSupport.h"

#include "report/Questionnaire.h"
#include "result/Result.h"

#include <gtest/gtest.h>

#include "platform/file/SaveFile.h"

#include <csignal>
#include <cstdlib>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace rk38::test {
namespace {

// The same moment as FixedDateArg, with the zone as minutes east of UTC: +03:00 is 180. Change
// both together: the date is written into the PDF, so a difference would fail each byte comparison
// between the command and the core.
const TPdfDate FixedDate{2024, 5, 17, 10, 30, 0, 180};
const std::string FixedDateArg = "2024-05-17T10:30:00+03:00";

// The window's contents after the user has typed the fields and picked the example's rows, with the
// questionnaire document that its save attaches to the PDF. AMemo4 is the notes as the memo holds them.
TQuestionnaireInput WindowContents(const TWorkedExample& AExample, std::string AOrganisation,
                                   std::string AQuantity, std::string AMemo4) {
    // The texts are derived from the selections and the model, as the window would show them, so a
    // caller passes only what a user types.
    const TSelections sel = AExample.Selections();
    const TResultTexts texts = BuildResultTexts(sel, AExample.Result.Model);
    TQuestionnaireInput in;
    in.OrganisationName = std::move(AOrganisation);
    in.AddressAndPhone = Customer.Address;
    in.ContactPerson = Customer.Contact;
    in.Quantity = std::move(AQuantity);
    in.Description = texts.Description;
    in.OrderCode = texts.OrderCode;
    in.StructureLines = MemoLines(texts.Structure);
    // AMemo4 is used in two forms: the printed text gets the memo's line ends from MemoText, while
    // the session below receives the string as it was passed.
    in.AdditionalInfo = MemoText(AMemo4);
    in.Selections = sel;
    TQuestionnaireSession window;
    // AQuantity was moved from above, so the number is read back from in.Quantity. std::stoi
    // throws when the text does not begin with a number, so callers must pass digits even for a
    // window without typed fields.
    window.SetFields(
        {in.OrganisationName, in.AddressAndPhone, in.ContactPerson, std::stoi(in.Quantity), AMemo4});
    window.Take(sel, AExample.Result.Model);
    // The document is taken last because it is the text of the whole session: both the typed
    // fields and the configuration must be in it by now.
    in.Document = QuestionnaireDocumentText(window);
    return in;
}

// Builds the command's side of the comparison: the configuration plus the five typed fields. The
// notes go in as given, with plain line feeds, and the command itself has to bring them to the
// memo's form.
TJson Questionnaire(const TWorkedExample& AExample, std::string_view AOrganisation, int AQuantity,
                    std::string_view ANotes) {
    TJson doc = ConfigurationJson(AExample);
    doc["organisation"] = AOrganisation;
    doc["address"] = Customer.Address;
    doc["contact"] = Customer.Contact;
    doc["quantity"] = AQuantity;
    doc["notes"] = ANotes;
    return doc;
}

// Gives the reference bytes for a questionnaire. It uses EXPECT because ASSERT cannot return from
// a function with a value; after a failure the caller gets an empty string and its own comparison
// fails too.
std::string CorePdf(const TQuestionnaireInput& AInput) {
    const TExpected<std::string> pdf = BuildQuestionnairePdf(AInput, FixedDate);
    EXPECT_TRUE(pdf) << pdf.error().Message;
    return pdf ? *pdf : std::string();
}

TEST(Pdf, SameBytesAsTheWindowsSaveOfTheSameQuestionnaire) {
    struct TCase {
        TJson Doc;
        TQuestionnaireInput Window;
    };
    // The second case takes a large quantity and notes of two lines with a line feed at the end,
    // so a lost or doubled last line break would show in the bytes.
    TJson doc2 =
        Questionnaire(Example2, Customer.Organisation, 999999, "Поставка во втором квартале\nСклад №2\n");
    // Two candidate models fit the selections of Example2, so the document says which one is
    // meant. Here it is given by ModelName; the configuration tests further down give
    // Result.Model.
    doc2["model"] = Example2.Result.ModelName;
    const std::vector<TCase> cases{
        {Questionnaire(Example1, Customer.Organisation, Customer.Quantity, Customer.Notes),
         WindowContents(Example1, std::string(Customer.Organisation), std::to_string(Customer.Quantity),
                        std::string(Customer.Notes))},
        {doc2, WindowContents(Example2, std::string(Customer.Organisation), "999999",
                              "Поставка во втором квартале\nСклад №2\n")},
    };
    const TTempDir dir;
    for (const TCase& c : cases) {
        // Both cases save to this one path, so the second run also has to replace an existing PDF
        // completely. The name has Cyrillic letters and a space to take the path through the
        // command line and the JSON reply.
        const std::filesystem::path path = dir / "опросный лист.pdf";
        const TRunResult run = RunTool({"pdf", "--output", Utf8(path), "--date", FixedDateArg}, c.Doc.dump());
        ASSERT_EQ(run.ExitCode, ExitSuccess) << run.Err;
        const std::string expected = CorePdf(c.Window);
        EXPECT_EQ(ReadFileBytes(path), expected);
        // Standard output holds only the path and the size of the saved file. The parentheses
        // around TJson keep the commas inside the braces from splitting the macro's arguments.
        EXPECT_EQ(TJson::parse(run.Out), (TJson{{"output", Utf8(path)}, {"bytes", expected.size()}}));
    }
}

TEST(Pdf, DefaultsAreThoseOfAFreshWindow) {
    // No typed fields: empty texts and the quantity 1, as after start or reset.
    const TTempDir dir;
    const TRunResult run = RunTool({"pdf", "--output", Utf8(dir / "a.pdf"), "--date", FixedDateArg},
                                   ConfigurationJson(Example1).dump());
    ASSERT_EQ(run.ExitCode, ExitSuccess) << run.Err;
    // WindowContents fills in the customer's address and contact itself, so they are cleared here,
    // and the document made with them is replaced below by that of a session whose SetFields was
    // not called.
    TQuestionnaireInput window = WindowContents(Example1, "", "1", "");
    window.AddressAndPhone.clear();
    window.ContactPerson.clear();
    TQuestionnaireSession fresh;
    fresh.Take(Example1.Selections(), Example1.Result.Model);
    window.Document = QuestionnaireDocumentText(fresh);
    EXPECT_EQ(ReadFileBytes(dir / "a.pdf"), CorePdf(window));
}

TEST(Pdf, PopplerReadsTheQuestionnaire) {
    // The test runs the external program pdftotext, which has to be on the path; without it
    // std::system returns a nonzero value and the test fails.
    RK38_SKIP_UNDER_WINE();
    const TTempDir dir;
    // A tab is white space: it prints as one space, so the words beside it stay apart in every reader.
    TJson doc = Questionnaire(Example1, "ООО ab'c", 3, "строка 1\nстрока\t2");
    doc["address"] = "тел. 000-00-00\tдоб. 5";
    const TRunResult run =
        RunTool({"pdf", "--output", Utf8(dir / "q.pdf"), "--date", FixedDateArg}, doc.dump());
    ASSERT_EQ(run.ExitCode, ExitSuccess) << run.Err;
    // With -raw the text comes out in the order of the content stream, so a label and its value
    // follow each other on one line. The quotes keep a temporary path with spaces in one argument.
    const std::string command =
        "pdftotext -raw \"" + Utf8(dir / "q.pdf") + "\" \"" + Utf8(dir / "q.txt") + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string text = ReadFileBytes(dir / "q.txt");
    // The line feeds in the expected strings matter: they prove that a value ends where it should
    // and that the two lines of the notes stay two lines.
    for (std::string_view expected :
         {std::string_view("Наименование организации ООО ab'c\n"), std::string_view("\nстрока 1\nстрока 2\n"),
          std::string_view("Адрес и номер телефона организации тел. 000-00-00 доб. 5\n"),
          std::string_view("Количество данного типоисполнения, шт. 3\n"), Example1.Result.Structure,
          Example1.Result.OrderCode})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n---\n" << text;
    // This looks in the raw bytes, so the date must stand uncompressed in the file. The offset of
    // 180 minutes is written as +03'00'.
    EXPECT_NE(ReadFileBytes(dir / "q.pdf").find("/CreationDate (D:20240517103000+03'00')"),
              std::string::npos);
}

TEST(Pdf, BadInputWritesNothing) {
    const TTempDir dir;
    // An existing target shows that the input is checked before the file is touched: opening it
    // for writing first would already have emptied it. The second name shows that no new file
    // appears either.
    WriteFileBytes(dir / "old.pdf", "the previous questionnaire");
    for (const std::string name : {"old.pdf", "new.pdf"}) {
        const TRunResult run = RunTool({"pdf", "--output", Utf8(dir / name)}, R"({"breaker": [0, 13]})");
        EXPECT_EQ(run.ExitCode, ExitBadInput);
        EXPECT_EQ(run.Out, "");
    }
    EXPECT_EQ(ReadFileBytes(dir / "old.pdf"), "the previous questionnaire");
    EXPECT_FALSE(std::filesystem::exists(dir / "new.pdf"));
}

// A questionnaire PDF carries its document: given as the input, it is that questionnaire.
TEST(Pdf, ItsOwnPdfIsReadAsTheQuestionnaireItCarries) {
    const TTempDir dir;
    TJson doc = Questionnaire(Example2, "ООО «Ток» (Тула)", 7, "строка 1\nстрока 2");
    doc["model"] = Example2.Result.ModelName;
    // Saves one PDF and returns its bytes. AArgs is taken by value because the output and the date
    // are appended to it; with the same date in each run, two PDFs can differ only through what
    // was read.
    const auto pdfOf = [&](std::vector<std::string> AArgs, std::string_view AIn, std::string_view AName) {
        AArgs.insert(AArgs.end(), {"--output", Utf8(dir / AName), "--date", FixedDateArg});
        const TRunResult run = RunTool(AArgs, AIn);
        EXPECT_EQ(run.ExitCode, ExitSuccess) << run.Err;
        return ReadFileBytes(dir / AName);
    };
    const std::string first = pdfOf({"pdf"}, doc.dump(), "first.pdf");
    // Reads the PDF back by both routes, first from a file and then from standard input. Equal
    // bytes mean that the typed fields, the model and the attached document all came through.
    EXPECT_EQ(pdfOf({"pdf", "--input", Utf8(dir / "first.pdf")}, "", "second.pdf"), first);
    EXPECT_EQ(pdfOf({"pdf"}, first, "third.pdf"), first);
    // The readers of a configuration take its configuration.
    for (const std::string command : {"describe", "offers"}) {
        TJson configuration = ConfigurationJson(Example2);
        configuration["model"] = Example2.Result.Model;
        const TRunResult fromJson = RunTool({command}, configuration.dump());
        // The PDF also carries the organisation, quantity and notes, which the plain configuration
        // lacks. Equal output shows that these fields do not change what the two commands print.
        const TRunResult fromPdf = RunTool({command, "--input", Utf8(dir / "first.pdf")});
        EXPECT_EQ(fromPdf.ExitCode, ExitSuccess) << fromPdf.Err;
        EXPECT_EQ(fromPdf.Out, fromJson.Out) << command;
    }
}

TEST(Pdf, AForeignOrDamagedPdfIsRefusedWithItsReason) {
    const TTempDir dir;
    const TRunResult made =
        RunTool({"pdf", "--output", "-", "--date", FixedDateArg}, ConfigurationJson(Example1).dump());
    ASSERT_EQ(made.ExitCode, ExitSuccess) << made.Err;
    const std::string good = made.Out;
    std::string damaged = good;
    // The search starts at the embedded file's dictionary, so it finds that object's stream and
    // not a page's. The word "stream" and its line feed are 7 characters, so adding 7 gives the
    // first byte of the data.
    const std::size_t data = damaged.find("stream\n", damaged.find("/Type /EmbeddedFile")) + 7;
    // Changes one byte inside the compressed data and keeps the length, so the offsets in the
    // object table still fit and the fault lies in the data alone.
    damaged[data + 20] = static_cast<char>(damaged[data + 20] ^ 0x5A);
    std::string renamed = good;
    // Replaces "(qu" with "(qq", again of equal length. The PDF stays well formed, but its
    // attachment is no longer found under the expected name.
    renamed.replace(renamed.find("(questionnaire.rk38.json)"), 3, "(qq");
    // The questionnaire's own pages without the document: as another program could print them.
    TQuestionnaireInput pagesOnly = WindowContents(Example1, "", "1", "");
    pagesOnly.Document.clear();
    const std::string foreign = CorePdf(pagesOnly);
    struct TCase {
        std::string Pdf;
        std::string Message;
    };
    // A PDF without an attachment and one with an attachment of another name must give the same
    // message. Half a file has lost its end, where startxref stands, so it fails earlier, before
    // attachments are looked for.
    const std::vector<TCase> cases{
        {foreign, "В файле PDF нет документа RK38 (в нём нет приложенного файла «questionnaire.rk38.json»): "
                  "опросный лист открывается только из PDF, который сохранила RK38."},
        {renamed, "В файле PDF нет документа RK38 (в нём нет приложенного файла «questionnaire.rk38.json»): "
                  "опросный лист открывается только из PDF, который сохранила RK38."},
        {good.substr(0, good.size() / 2),
         "Файл PDF не записан программой RK38 или повреждён (в конце файла нет ссылки "
         "на таблицу объектов (startxref)): опросный лист из него не прочитать."},
        {damaged, "Файл PDF повреждён: сжатые данные приложенного файла повреждены, опросный лист из него не "
                  "прочитать."},
    };
    WriteFileBytes(dir / "old.pdf", "the previous questionnaire");
    for (const TCase& c : cases) {
        WriteFileBytes(dir / "in.pdf", c.Pdf);
        for (const std::string command : {"pdf", "describe", "offers"}) {
            std::vector<std::string> args{command, "--input", Utf8(dir / "in.pdf")};
            // Only pdf writes a file, so only it gets an output. The target is the old file, whose
            // bytes are checked after all the cases have run.
            if (command == "pdf")
                args.insert(args.end(), {"--output", Utf8(dir / "old.pdf")});
            const TRunResult run = RunTool(args);
            EXPECT_EQ(run.ExitCode, ExitBadInput) << command;
            EXPECT_EQ(run.Out, "");
            // The whole of standard error is compared, so the reason must come alone and in the
            // same words from all three commands.
            EXPECT_EQ(run.Err, c.Message + "\n") << command;
        }
    }
    EXPECT_EQ(ReadFileBytes(dir / "old.pdf"), "the previous questionnaire");
}

TEST(Pdf, UnwritableTargetFailsAndLeavesNothing) {
    const TTempDir dir;
    // The u8 literal is read as UTF-8 on every platform, while a plain string would go through the
    // system's narrow encoding on Windows.
    const std::filesystem::path target = dir / "нет такой папки" / u8"лист.pdf";
    const TRunResult run = RunTool({"pdf", "--output", Utf8(target)}, ConfigurationJson(Example1).dump());
    EXPECT_EQ(run.ExitCode, ExitFailure);
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find(Utf8(target)), std::string::npos) << run.Err;
    // The command must neither create the missing folder nor leave a temporary file in the one
    // above it.
    EXPECT_FALSE(std::filesystem::exists(target.parent_path()));
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// "-" is standard output, which then carries the PDF alone.
TEST(Pdf, DashWritesThePdfToStandardOutput) {
    const TTempDir dir;
    const std::string doc = ConfigurationJson(Example1).dump();
    const TRunResult run = RunTool({"pdf", "--output", "-", "--date", FixedDateArg}, doc);
    EXPECT_EQ(run.ExitCode, ExitSuccess) << run.Err;
    EXPECT_EQ(run.Err, "");
    const std::filesystem::path file = dir / "q.pdf";
    ASSERT_EQ(RunTool({"pdf", "--output", Utf8(file), "--date", FixedDateArg}, doc).ExitCode, ExitSuccess);
    // Compared with EXPECT_TRUE so that a failure does not print two binary files. The summary
    // that a save to a file prints must be absent here, as it would corrupt a PDF sent down a
    // pipe.
    EXPECT_TRUE(run.Out == ReadFileBytes(file)) << "standard output holds more or other than the PDF";
}

// What the path names keeps its kind; a fault names its true reason and writes nothing.
TEST(Pdf, TargetsKeepTheirKindAndFaultsSayWhy) {
    const TTempDir dir;
    std::filesystem::create_directory(dir / "папка");
    WriteFileBytes(dir / "old.pdf", "old");
    struct TCase {
        std::string Output;
        int ExitCode;
        std::string Err;
    };
    const std::string head = "Не удалось сохранить файл «";
#ifdef _WIN32
    // The null device exists and can be written, but is no regular file. A save that renamed a
    // temporary file over it would replace the device.
    const std::string null = "NUL";
#else
    const std::string null = "/dev/null";
#endif
    // A trailing separator is refused whether or not the file exists, and a folder gets a reason
    // of its own. The path in the message is the one given, with its separator.
    const std::vector<TCase> cases{
        {null, ExitSuccess, ""},
        {Utf8(dir / "папка"), ExitFailure,
         head + Utf8(dir / "папка") + "»: по этому пути находится папка.\n"},
        {Utf8(dir / "old.pdf") + "/", ExitFailure,
         head + Utf8(dir / "old.pdf") + "/»: путь оканчивается разделителем папок, а не именем файла.\n"},
        {Utf8(dir / "new.pdf") + "/", ExitFailure,
         head + Utf8(dir / "new.pdf") + "/»: путь оканчивается разделителем папок, а не именем файла.\n"},
    };
    for (const TCase& c : cases) {
        const TRunResult run = RunTool({"pdf", "--output", c.Output}, ConfigurationJson(Example1).dump());
        EXPECT_EQ(run.ExitCode, c.ExitCode) << c.Output;
        EXPECT_EQ(run.Err, c.Err) << c.Output;
    }
#ifndef _WIN32
    // Run with enough rights, a replacing save could turn the device into a plain file; this shows
    // that it is still a character device.
    EXPECT_TRUE(std::filesystem::is_character_file(null));
#endif
    EXPECT_EQ(ReadFileBytes(dir / "old.pdf"), "old");
    // The two entries are the folder and old.pdf. A new.pdf or a temporary file left behind would
    // raise the count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
}

#ifndef _WIN32
// A signal while the temporary file exists: it is removed and the tool ends with 128 + the signal.
TEST(Pdf, SignalDuringTheSaveRemovesTheTemporaryFile) {
    const TTempDir dir;
    const std::filesystem::path target = dir / "q.pdf";
    WriteFileBytes(target, "old");
    for (const int s : {SIGTERM, SIGINT, SIGHUP}) {
        // Each signal gets a child process, because handling it ends the process that saves; the
        // parent lives on to look at the folder.
        const pid_t pid = ::fork();
        if (pid == 0) {
            // A static variable can be read in the probe without a capture, so the lambda stays
            // convertible to a plain function pointer.
            static int signalToRaise = 0;
            signalToRaise = s;
            ::signal(s, SIG_DFL);
            // The probe raises the signal in the middle of the save. If RunTool returns all the
            // same, the child ends with 99 or 98, which none of the expected codes equals, and
            // _exit keeps it from running the rest of the test program.
            SetSaveProbe([](const std::filesystem::path&) { ::raise(signalToRaise); });
            const TRunResult run =
                RunTool({"pdf", "--output", Utf8(target)}, ConfigurationJson(Example1).dump());
            ::_exit(run.ExitCode == ExitSuccess ? 99 : 98);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // The child must end by an exit of its own. Death by the signal itself would leave
        // WIFEXITED false, and its exit status would then mean nothing.
        ASSERT_TRUE(WIFEXITED(status)) << s;
        // The usual shell convention: 143 for SIGTERM (15), 130 for SIGINT (2) and 129 for SIGHUP
        // (1).
        EXPECT_EQ(WEXITSTATUS(status), 128 + s);
        EXPECT_EQ(ReadFileBytes(target), "old");
        // Only the old target may remain; a second entry would be the temporary file.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << s;
    }
}
#endif

TEST(Pdf, NotesBreakLinesAsTheWindowsMemo) {
    struct TCase {
        std::string_view Notes, Memo;
    };
    // A line feed, a carriage return and the pair of both each become one pair. In the last case
    // the existing pair is not doubled, the lone return gains a line feed, and the two final line
    // feeds become two pairs, so empty lines at the end are kept.
    const std::vector<TCase> cases{
        {"", ""},
        {"одна строка", "одна строка"},
        {"a\nb", "a\r\nb"},
        {"a\r\nb\rc\n\n", "a\r\nb\r\nc\r\n\r\n"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(MemoText(c.Notes), c.Memo) << c.Notes;
}

TEST(Pdf, DateOfTheCommandLine) {
    // An offset of -330 minutes is 5 hours 30 minutes west. The sign applies to the whole offset,
    // so the minutes are written as 30 and not as -30.
    EXPECT_EQ(FormatPdfDate(PdfDateOf(TIsoDate{2024, 5, 17, 10, 30, 5, -330})), "D:20240517103005-05'30'");
    EXPECT_EQ(FormatPdfDate(PdfDateOf(TIsoDate{2024, 1, 2, 3, 4, 0, 0})), "D:20240102030400+00'00'");
    // Without a zone the moment is local time: its fields stand as given.
    const TPdfDate local = PdfDateOf(TIsoDate{2024, 5, 17, 10, 30, 0, std::nullopt});
    EXPECT_EQ((std::array{local.Year, local.Month, local.Day, local.Hour, local.Minute}),
              (std::array{2024, 5, 17, 10, 30}));
    // The zone of the machine is unknown here, so the offset is only held to the range of real
    // zones, up to 14 hours from UTC.
    EXPECT_LE(std::abs(local.UtcOffsetMinutes), 14 * 60);
}

// Sets the process's time zone for the life of the object (a zone in the form of the TZ variable that
// both C libraries read: a name and the hours west of UTC).
class TTimeZone {
public:
    explicit TTimeZone(const std::string& AZone) { Set(AZone); }
    // Ends with TZ unset, whatever it held before, so the lives of two such objects must not
    // overlap.
    ~TTimeZone() { Set(""); }
    TTimeZone(const TTimeZone&) = delete;
    TTimeZone& operator=(const TTimeZone&) = delete;

private:
    static void Set(const std::string& AZone) {
#ifdef _WIN32
        // An empty value removes the variable here, so this one call covers both setting and
        // clearing.
        _putenv_s("TZ", AZone.c_str());
        _tzset();
#else
        // On POSIX an empty TZ means UTC and not the system's zone, so clearing has to remove the
        // variable.
        if (AZone.empty())
            unsetenv("TZ");
        else
            setenv("TZ", AZone.c_str(), 1);
        // The C library keeps the zone it has read; tzset makes it read TZ again.
        tzset();
#endif
    }
};

// The local offset of a date is the zone's, in whole hours or not, the same for a date given and for now.
TEST(Pdf, LocalDateTakesTheZonesOffset) {
    // TZ counts hours west of UTC and the offset counts minutes east, so the signs are opposite:
    // MSK-3 gives 180 and NST+3:30 gives -210. None of the zones has summer time, so one offset
    // holds for all the dates.
    for (const auto& [zone, offset] : {std::pair{"MSK-3", 180}, {"NST+3:30", -210}, {"UTC0", 0}}) {
        const TTimeZone set(zone);
        EXPECT_EQ(PdfDateOf(TIsoDate{2024, 2, 29, 23, 59, 0, std::nullopt}).UtcOffsetMinutes, offset) << zone;
        // Close to midnight the UTC date is another one: at -210 minutes, 23:30 on 31 December is
        // 03:00 on 1 January 2025. The offset must not slip by a day or a year there.
        EXPECT_EQ(PdfDateOf(TIsoDate{2024, 12, 31, 23, 30, 0, std::nullopt}).UtcOffsetMinutes, offset)
            << zone;
        EXPECT_EQ(NowPdfDate().UtcOffsetMinutes, offset) << zone;
        // Past the years that a clock of nanoseconds holds (2262), as far as the C library of Windows
        // reads local time (3000).
        EXPECT_EQ(PdfDateOf(TIsoDate{2300, 1, 1, 0, 0, 0, std::nullopt}).UtcOffsetMinutes, offset) << zone;
        EXPECT_EQ(PdfDateOf(TIsoDate{2999, 12, 31, 12, 0, 0, std::nullopt}).UtcOffsetMinutes, offset) << zone;
    }
}

} // namespace
} // namespace rk38::test
