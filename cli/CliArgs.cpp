/*
 * Turns the arguments of rk38-cli into a TCliArgs, a help answer or a one-line error in Russian.
 * ParseArguments first tries ReadPlainArguments, a direct scan that accepts simple, well-formed
 * lines without building a CLI11 parser. Whatever that scan declines is read again from the start
 * by ParseEveryArgument, which builds the parser, lets its options write into one local TCliArgs
 * and has FailureText word the errors. Both readers draw on the Commands table, and a line that
 * both accept has to give the same result. Rules that depend on the action of project are checked
 * after the CLI11 parse.
 */
#include "cli/CliArgs.h"

#include "platform/text/TextRules.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

namespace rk38 {

namespace {

// Nothing ties this text to the Commands table. A new command or option has to be added by hand
// here and in the command's own help, and a new command in CommandList too.
constexpr std::string_view GeneralHelp =
    "Использование: rk38-cli КОМАНДА [ПАРАМЕТРЫ]\n"
    "\n"
    "Опросный лист автоматических выключателей в литом корпусе серии РК38 без окна программы.\n"
    "Команды offers, find, describe и pdf читают один документ JSON со стандартного ввода (или из файла\n"
    "--input); все команды пишут JSON в стандартный вывод, в кодировке UTF-8.\n"
    "\n"
    "Команды:\n"
    "  offers       что предлагает сейчас выпадающий список каждой строки\n"
    "  find         подбор по параметрам: строки в любом порядке, число вариантов, причины\n"
    "  describe     модели, описание, код для заказа и структурный состав заполненной конфигурации\n"
    "  pdf          опросный лист в PDF, такой же, как сохраняет кнопка «Сохранить в pdf»\n"
    "  decode КОД   конфигурация и модель, которые обозначает код для заказа\n"
    "  verify       проверка всех конфигураций, которые допускает каталог\n"
    "  serve        те же ответы по HTTP: offers, find, describe, pdf, decode\n"
    "  project      проект из многих позиций: project pdf|csv|xlsx|decode\n"
    "\n"
    "Параметры:\n"
    "  --input ФАЙЛ    читать документ JSON из файла, а не со стандартного ввода\n"
    "  --pretty        выводить JSON с отступами\n"
    "  --output ФАЙЛ   (pdf) куда записать опросный лист\n"
    "  --date ДАТА     (pdf) дата создания файла по ISO 8601, например 2024-05-17T10:30:00+03:00\n"
    "  --jobs N        (verify) число потоков; по умолчанию все ядра\n"
    "  --listen АДРЕС  (serve) адрес и порт, по умолчанию 127.0.0.1:8039\n"
    "  --threads N     (serve) рабочих потоков, по умолчанию по одному на ядро\n"
    "  --drain СЕК     (serve) сколько секунд после остановки /v1/ready отвечает 503; по умолчанию 0\n"
    "  -h, --help      эта справка; rk38-cli КОМАНДА --help — справка по команде\n"
    "\n"
    "Конфигурация: {\"breaker\": [11 значений], \"accessories\": [6 значений], \"model\": модель}.\n"
    "Значение — точный текст значения строки или его номер в списке строки (с 0); null или более\n"
    "короткий массив оставляет остальные строки незаполненными. \"model\" — название или номер модели;\n"
    "он нужен, только когда подходят две модели.\n"
    "Опросный лист — конфигурация и ключи \"organisation\", \"address\", \"contact\" (строки без\n"
    "переводов строк), \"quantity\" (целое от 1 до 999999, по умолчанию 1) и \"notes\" (строка,\n"
    "переводы строк \\n).\n"
    "\n"
    "Коды завершения: 0 — успех, 2 — неверные входные данные, 1 — прочие ошибки.\n";

constexpr std::string_view OffersHelp =
    "Использование: rk38-cli offers [--input ФАЙЛ] [--pretty]\n"
    "\n"
    "Читает конфигурацию и выводит, что предлагает сейчас выпадающий список каждой строки, так же,\n"
    "как таблицы окна: {\"table\": таблица каталога или null, \"breaker\": [[тексты]…11],\n"
    "\"accessories\": [[тексты]…6]}.\n";

constexpr std::string_view FindHelp =
    "Использование: rk38-cli find [--input ФАЙЛ] [--pretty]\n"
    "\n"
    "Подбор по параметрам. Читает требования — конфигурацию, в которой заданы любые строки в любом\n"
    "порядке (остальные null), и, если нужно, \"model\" (название или номер модели), — и выводит для\n"
    "каждой строки значения, которые остаются при остальных требованиях, с числом конфигураций и кодов\n"
    "для заказа, а для каждого другого значения — наименьшие наборы требований, без которых оно\n"
    "появилось бы: {\"configurations\", \"codes\", \"breaker\": [11 строк], \"accessories\": [6 строк],\n"
    "\"models\": [модели], \"describe\": …}. Строка: {\"value\", \"determined\", \"offered\": [{\"value\",\n"
    "\"configurations\", \"codes\"}], \"missing\": [{\"value\", \"blocked_by\": [[\"1.1\"], [\"1.3\",\n"
    "\"2.4\"]]}]}. Противоречивые требования — не ошибка: итоги тогда 0. \"describe\" — ответ команды\n"
    "describe, когда заданы все 17 строк и им отвечает конфигурация.\n";

constexpr std::string_view DescribeHelp =
    "Использование: rk38-cli describe [--input ФАЙЛ] [--pretty]\n"
    "\n"
    "Читает заполненную конфигурацию (все 17 строк) и выводит {\"candidates\": [модели],\n"
    "\"model\": модель, \"description\", \"order_code\", \"structure\"}. Модель — {\"index\", \"name\",\n"
    "\"code\"}. Когда подходят две модели и \"model\" не задан, модель не определена (index 0), как\n"
    "при отказе от выбора в окне.\n";

constexpr std::string_view PdfHelp =
    "Использование: rk38-cli pdf --output ФАЙЛ [--date ДАТА] [--input ФАЙЛ] [--pretty]\n"
    "\n"
    "Читает опросный лист и записывает PDF, который сохраняет кнопка «Сохранить в pdf» при том же\n"
    "содержимом окна. Обычный файл записывается целиком через временный файл рядом с ним или не\n"
    "записывается вовсе; права, владелец и символическая ссылка сохраняются. Устройство, канал (FIFO)\n"
    "или сокет записываются на месте. «--output -» выводит PDF на стандартный вывод. --date задаёт\n"
    "дату создания и изменения файла (ISO 8601: 2024-05-17, 2024-05-17T10:30, 2024-05-17T10:30:00Z,\n"
    "2024-05-17T10:30:00+03:00); без него берётся текущий момент. Выводит {\"output\": ФАЙЛ,\n"
    "\"bytes\": размер}, если PDF записан не на стандартный вывод. Сигналы SIGTERM, SIGINT и SIGHUP\n"
    "удаляют временный файл; код завершения тогда 128 + номер сигнала.\n";

constexpr std::string_view DecodeHelp =
    "Использование: rk38-cli decode КОД [--pretty]\n"
    "\n"
    "Выводит конфигурацию и модель, которые обозначает код для заказа из 20 символов:\n"
    "{\"breaker\": [11 текстов], \"accessories\": [6 текстов], \"model\": модель}. Код, которого не даёт\n"
    "ни одна допустимая конфигурация, — ошибка с названием первого несовпадающего поля.\n";

constexpr std::string_view VerifyHelp =
    "Использование: rk38-cli verify [--jobs N] [--pretty]\n"
    "\n"
    "Перебирает все заполненные конфигурации, которые допускают выпадающие списки, и проверяет, что\n"
    "каждая даёт модель по правилам выбора модели, код для заказа из 20 символов и что код каждой\n"
    "подходящей модели расшифровывается обратно в ту же конфигурацию. Проверяет и подбор по\n"
    "параметрам (find): его итоги по каждой таблице каталога равны перебору, а после каждого начала\n"
    "конфигурации он предлагает для следующей строки ровно то, что её выпадающий список. Выводит\n"
    "число конфигураций по таблицам каталога, итог и затраченное время; при первом нарушении выводит\n"
    "его и завершается с кодом 1.\n";

// The --output shown as optional for decode is required for the other three actions. CLI11 cannot
// tell them apart, so ParseEveryArgument checks this once the action is known.
constexpr std::string_view ProjectHelp =
    "Использование: rk38-cli project pdf|csv|xlsx --output ФАЙЛ [--input ПРОЕКТ] [--date ДАТА]\n"
    "       rk38-cli project decode [--input СПИСОК] [--output ФАЙЛ] [--keep-valid]\n"
    "\n"
    "Проект — документ .rk38-project.json: {\"project\": название, \"organisation\", \"address\",\n"
    "\"contact\", \"positions\": [{\"tag\": обозначение, \"quantity\", \"notes\", \"breaker\",\n"
    "\"accessories\", \"model\"}, ...]}, не больше 200 позиций, каждая заполнена полностью; вместо него\n"
    "можно дать PDF проекта, сохранённый RK38. pdf — спецификация и опросный лист каждой позиции в одном\n"
    "PDF (документ проекта приложен к нему); csv — спецификация в CSV (UTF-8 с BOM, «;»); xlsx — в\n"
    "книге Excel. «--output -» — на стандартный вывод. decode читает список кодов для заказа, по одному\n"
    "в строке, рядом — количество и обозначение (через табуляцию, «;» или пробелы), и выводит документ\n"
    "проекта. Строки с ошибками называются по номерам, и проект не создаётся; с --keep-valid он\n"
    "создаётся из верных строк, а ошибочные перечисляются в стандартном потоке ошибок.\n";

constexpr std::string_view ServeHelp =
    "Использование: rk38-cli serve [--listen АДРЕС:ПОРТ] [--threads N] [--drain СЕКУНДЫ]\n"
    "\n"
    "Отвечает по HTTP/1.1 то же, что команды offers, find, describe, pdf и decode, в тех же форматах\n"
    "JSON: POST /v1/offers, POST /v1/find, POST /v1/describe, POST /v1/pdf[?date=ДАТА],\n"
    "GET /v1/decode/КОД, GET /v1/health.\n"
    "По умолчанию слушает 127.0.0.1:8039 (только этот компьютер); --listen 0.0.0.0:8039 — все адреса,\n"
    "[::1]:8039 — IPv6, порт 0 — любой свободный. Запросы всех соединений по очереди считают рабочие\n"
    "потоки (--threads, по умолчанию по одному на ядро); открытое соединение, пока ждёт, потока не\n"
    "занимает. Одна строка журнала на запрос в стандартный поток ошибок. SIGTERM и SIGINT: /v1/ready\n"
    "отвечает 503 ещё --drain секунд (балансировщик перестаёт слать запросы), затем приём закрывается;\n"
    "дождаться начатых запросов и завершиться с кодом 0. Файлов не читает и не пишет.\n";

// One row of the command table. The flags decide which options ParseEveryArgument registers and
// which ones ReadPlainArguments accepts. Rows are filled by position, so two swapped flags would
// still compile.
struct TCommandInfo {
    std::string_view Name;
    TCliCommand Command;
    std::string_view Help;
    bool TakesInput;
    // Brings --date along with --output and makes --output required. The project command leaves it
    // false because its --output depends on the action.
    bool TakesOutput;
    bool TakesCode;
    bool TakesJobs;
    // Brings --listen, --threads and --drain together.
    bool TakesListen;
    std::string_view Missing; // the message when the command's required value is not given
};

constexpr std::string_view MissingOutput =
    "Команде pdf нужен параметр «--output ФАЙЛ»: куда записать опросный лист.";
constexpr std::string_view MissingCode = "Команде decode нужен код для заказа: rk38-cli decode КОД.";

// Serves two cases: ProjectAction returns it for an unknown action, and FailureText uses it when
// no action is given.
constexpr std::string_view MissingProjectAction =
    "Команде project нужно действие: pdf, csv, xlsx или decode (rk38-cli project pdf "
    "--input ПРОЕКТ.rk38-project.json --output ФАЙЛ).";

// A row's position is also its index in commandHelp, which takes its size from this table. The row
// of project sets only TakesInput, since its remaining options are registered in a branch of their
// own.
constexpr std::array<TCommandInfo, 8> Commands{{
    {"offers", TCliCommand::Offers, OffersHelp, true, false, false, false, false, {}},
    {"find", TCliCommand::Find, FindHelp, true, false, false, false, false, {}},
    {"describe", TCliCommand::Describe, DescribeHelp, true, false, false, false, false, {}},
    {"pdf", TCliCommand::Pdf, PdfHelp, true, true, false, false, false, MissingOutput},
    {"decode", TCliCommand::Decode, DecodeHelp, false, false, true, false, false, MissingCode},
    {"verify", TCliCommand::Verify, VerifyHelp, false, false, false, true, false, {}},
    {"serve", TCliCommand::Serve, ServeHelp, false, false, false, false, true, {}},
    {"project", TCliCommand::Project, ProjectHelp, true, false, false, false, false, MissingProjectAction},
}};

constexpr std::string_view CommandList = "offers, find, describe, pdf, decode, verify, serve, project";

constexpr std::array<std::pair<std::string_view, TProjectAction>, 4> ProjectActions{{
    {"pdf", TProjectAction::Pdf},
    {"csv", TProjectAction::Csv},
    {"xlsx", TProjectAction::Xlsx},
    {"decode", TProjectAction::Decode},
}};

// One of the actions of project.
CLI::Validator ProjectAction(TCliArgs& AArgs) {
    // A CLI11 validator accepts a value by returning an empty string; any other text is the
    // refusal. This one also has a side effect, so AArgs must outlive the parser that holds it.
    return CLI::Validator(
        [&AArgs](std::string& AText) {
            const auto action = std::find_if(ProjectActions.begin(), ProjectActions.end(),
                                             [&](const auto& AAction) { return AAction.first == AText; });
            if (action == ProjectActions.end())
                return std::string(MissingProjectAction);
            // The option itself stores the typed word in Code, while this line stores the matching
            // enum value. The checks after the parse need both.
            AArgs.ProjectAction = action->second;
            return std::string();
        },
        "ACTION", "ProjectAction");
}

std::string NoCommandText() {
    return "Не указана команда. Команды: " + std::string(CommandList) + "; справка: rk38-cli --help.";
}

// A value that must not be empty; AMessage when it is.
CLI::Validator NonEmpty(std::string_view AMessage) {
    // The message is copied into the lambda, so the validator does not depend on the caller's text
    // staying alive.
    return CLI::Validator([message = std::string(AMessage)](
                              std::string& AText) { return AText.empty() ? message : std::string(); },
                          "", "NonEmpty");
}

// A number of threads, 1 to 9999, as --jobs and --threads take it.
CLI::Validator ThreadCount(std::string_view AName) {
    return CLI::Validator(
        [name = std::string(AName)](std::string& AText) {
            // The order of the tests matters: only digits, at most four of them, reach
            // DigitsValue, so the number cannot exceed 9999 and the upper limit needs no test of
            // its own. "12345" is refused by its length alone, and "0" by the last test.
            if (IsDigits(AText) && AText.size() <= 4 && DigitsValue(AText) >= 1)
                return std::string();
            return "Параметр " + Quoted(name) + ": " + Quoted(AText) +
                   " — не число потоков (целое от 1 до 9999).";
        },
        "N", "ThreadCount");
}

// --drain: whole seconds from 0 to 3600.
CLI::Validator DrainSeconds() {
    return CLI::Validator(
        [](std::string& AText) {
            // Four digits still allow values above the limit, so the value is tested too: 3600
            // passes and 3601 does not. Unlike a thread count, 0 is accepted.
            if (IsDigits(AText) && AText.size() <= 4 && DigitsValue(AText) <= 3600)
                return std::string();
            return "Параметр «--drain»: " + Quoted(AText) + " — не число секунд (целое от 0 до 3600).";
        },
        "СЕКУНДЫ", "DrainSeconds");
}

// The value of option AName read by AParse (ParseIsoDate, ParseListenAddress) into ATarget; its refusal
// is a validation error of the option.
template <typename TTarget, typename TParse>
auto ReadInto(std::string AName, TParse AParse, TTarget& ATarget) {
    // The returned function keeps a reference to ATarget, which therefore has to live until the
    // parse is over. The name and the parse function are held by value.
    return [AName = std::move(AName), AParse, &ATarget](const std::string& AText) {
        auto read = AParse(AName, AText);
        // Throwing before the assignment leaves ATarget as it was. CLI11 puts the option name and
        // ": " before the message, and FailureText cuts that prefix off again.
        if (!read)
            throw CLI::ValidationError(AName, read.error().Message);
        ATarget = std::move(*read);
    };
}

// The command of a parsed command line, if one was named.
const TCommandInfo* CommandOf(const CLI::App& AApp) {
    // Without a filter, get_subcommands gives the commands that were met in the parse, not all
    // that were registered. The pointer returned refers to the static table, so it stays valid
    // after the parser is gone.
    for (const CLI::App* sub : AApp.get_subcommands())
        for (const TCommandInfo& info : Commands)
            if (sub->get_name() == info.Name)
                return &info;
    return nullptr;
}

// The tool's message for CLI11's error AError in parsing the command line of AApp, in Russian, one line.
// CLI11 checks the values before it looks for what is missing or left over; the message names the first
// thing wrong in the tool's order: an option without its one value, an argument that the command does not
// take, a required value missing, then the first value refused.
std::string FailureText(const CLI::App* AApp, const CLI::Error& AError) {
    // May be null: the parse can fail before a command is recognised, and the messages below then
    // leave the command's name out.
    const TCommandInfo* info = CommandOf(*AApp);
    const std::string what = AError.what();
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&AError)) {
        // The message starts with the option's name: "--output: 1 required TEXT missing".
        const std::size_t colon = what.find(':');
        // Keeps the part before the colon, so "--output: 1 required TEXT missing" yields
        // "--output". A message that does not begin with "--" names no such option and gets the
        // general text.
        if (colon != std::string::npos && what.rfind("--", 0) == 0)
            return "Параметр " + Quoted(what.substr(0, colon)) +
                   " задан неверно: у него должно быть ровно одно значение.";
        return "Неверные аргументы командной строки; справка: rk38-cli --help.";
    }
    // The argument true also collects what was left over inside the subcommand. This runs before
    // the test for a missing value, so "pdf --outptu a.pdf" is reported as an unknown option and
    // not as a missing --output.
    if (const std::vector<std::string> extras = AApp->remaining(true); !extras.empty()) {
        const std::string& first = extras.front();
        if (first.rfind('-', 0) == 0)
            return "Неизвестный параметр " + Quoted(first) +
                   (info ? " команды " + std::string(info->Name) : "") + "; справка: rk38-cli " +
                   (info ? std::string(info->Name) + " " : "") + "--help.";
        // A leftover word with no command recognised is taken for a mistyped command, for example
        // "ofers"; after a recognised command it is a surplus argument.
        if (!info)
            return "Неизвестная команда " + Quoted(first) + ". Команды: " + std::string(CommandList) + ".";
        return "Лишний аргумент " + Quoted(first) + " команды " + std::string(info->Name) + ".";
    }
    // One message per command is enough because no command registers more than one required
    // option: --output for pdf, the code for decode and the action for project. An empty Missing
    // skips the search.
    if (info && !info->Missing.empty()) {
        const CLI::App* command = AApp->get_subcommand(std::string(info->Name));
        for (const CLI::Option* option : command->get_options())
            if (option->get_required() && option->count() == 0)
                return std::string(info->Missing);
    }
    if (dynamic_cast<const CLI::ValidationError*>(&AError)) {
        // "--jobs: " and the message of the check, which is the tool's own.
        const std::size_t colon = what.find(": ");
        // Cuts at the first ": ", which ends the option name, so a colon later in the tool's own
        // message is kept.
        return colon == std::string::npos ? what : what.substr(colon + 2);
    }
    return "Неверные аргументы командной строки; справка: rk38-cli --help.";
}

// A value that the plain reading takes as it is: one that CLI11 could not read as an option, a command,
// the end of the options or anything but the value itself ("-" alone, for standard output, only where
// AMayBeDash).
bool PlainValue(const std::string& AText, bool AMayBeDash = false) {
    // An empty value is left to CLI11 so that the NonEmpty check can answer with its message. "++"
    // is a marker that CLI11 uses to end a subcommand.
    if (AText.empty() || AText == "++")
        return false;
    if (AText.front() == '-')
        return AMayBeDash && AText == "-";
    // A file that happens to be called "find" is declined here, as in "offers --input find", and
    // CLI11 decides how to read the word.
    return std::none_of(Commands.begin(), Commands.end(),
                        [&AText](const TCommandInfo& AInfo) { return AInfo.Name == AText; });
}

} // namespace

std::string UsageText() {
    return std::string(GeneralHelp);
}

// An empty result means "not decided here" and not "wrong": this reader reports no errors, and its
// caller must pass the same arguments to ParseEveryArgument. When extending it, accept only what
// CLI11 would read to the same result.
std::optional<TCliArgs> ReadPlainArguments(std::span<const std::string> AArgs) {
    if (AArgs.empty())
        return std::nullopt;
    const auto info = std::find_if(Commands.begin(), Commands.end(), [&AArgs](const TCommandInfo& AInfo) {
        return AInfo.Name == AArgs.front();
    });
    // Commands with thread counts, a listening address or an action go to CLI11, where those
    // values are checked. A line that starts with --help also ends here, since it names no
    // command.
    if (info == Commands.end() || info->TakesJobs || info->TakesListen ||
        info->Command == TCliCommand::Project)
        return std::nullopt;
    TCliArgs args;
    args.Command = info->Command;
    // Each of these records that an option or the code was already seen, so a repetition is
    // declined rather than overwriting the first value.
    bool pretty = false, input = false, output = false, code = false;
    for (std::size_t i = 1; i < AArgs.size(); ++i) {
        const std::string& arg = AArgs[i];
        // Guards the look at the next argument in the conditions below; for the last argument it
        // is false, and && stops before reading past the end.
        const bool hasValue = i + 1 < AArgs.size();
        if (arg == "--pretty" && !pretty) {
            pretty = args.Pretty = true;
        } else if (arg == "--input" && info->TakesInput && !input && hasValue && PlainValue(AArgs[i + 1])) {
            input = true;
            // The increment moves the scan onto the value, and the loop's own step then passes it:
            // with --input at index 1, its value is at 2 and the scan goes on at 3.
            args.InputPath = AArgs[++i];
        } else if (arg == "--output" && info->TakesOutput && !output && hasValue &&
                   PlainValue(AArgs[i + 1], true)) {
            output = true;
            args.OutputPath = AArgs[++i];
        } else if (arg == "--date" && info->TakesOutput && !args.Date && hasValue &&
                   PlainValue(AArgs[i + 1])) {
            // A date that is no date is CLI11's to refuse, with its message.
            TExpected<TIsoDate> date = ParseIsoDate("--date", AArgs[++i]);
            if (!date)
                return std::nullopt;
            // The filled Date also serves as the mark that --date was seen, so it has no flag of
            // its own.
            args.Date = *date;
        } else if (info->TakesCode && !code && PlainValue(arg)) {
            // The code may stand before or after --pretty. A second plain word finds this flag set
            // and falls through to the refusal below.
            code = true;
            args.Code = arg;
        } else {
            // Reached by --help, unknown or repeated options, options without a value and the
            // joined form "--input=FILE". What was read so far is discarded with the local args.
            return std::nullopt;
        }
    }
    // A missing required value is left to CLI11 as well, so that its message comes from
    // FailureText alone.
    if ((info->TakesOutput && !output) || (info->TakesCode && !code))
        return std::nullopt;
    return args;
}

// The plain reader hands over nothing of a reading it gave up, so the second reader starts again
// from the first argument and its verdict is final.
TExpected<TCliArgs> ParseArguments(std::span<const std::string> AArgs) {
    if (std::optional<TCliArgs> plain = ReadPlainArguments(AArgs))
        return std::move(*plain);
    return ParseEveryArgument(AArgs);
}

TExpected<TCliArgs> ParseEveryArgument(std::span<const std::string> AArgs) {
    // Has to come first: the search for a named command below reads AArgs.front(), which needs at
    // least one argument.
    if (AArgs.empty())
        return TError{NoCommandText()};

    // The options registered below are bound to the fields of this object, so it is declared
    // before the parser and must stay in place until the parse ends.
    TCliArgs args;
    CLI::App app("rk38-cli", "rk38-cli");
    // CLI11 calls this function from app.exit, not at the moment the error is thrown. By then the
    // parser's state shows which command and arguments were read.
    app.failure_message(FailureText);
    // The help is the tool's own, in Russian: -h or --help, before or after a command, answers before
    // any other fault but an option without its value; a command's own help before the tool's.
    app.set_help_flag();
    // An ordinary flag that is counted after the parse. CLI11's own help flag would end the parse
    // with an exception and print its own text.
    const CLI::Option* generalHelp = app.add_flag("-h,--help");
    // Has the same indexes as Commands. An entry stays null when its command was not registered,
    // so readers have to test it first.
    std::array<const CLI::Option*, Commands.size()> commandHelp{};
    // Zero commands are allowed so that --help can stand alone and a line without a command gets
    // the tool's own message; more than one is not.
    app.require_subcommand(0, 1);
    // A first argument that names a command parses as that command alone: the others would only be
    // built to go unused, and building them was most of the cost of parsing.
    const auto named = std::find_if(Commands.begin(), Commands.end(), [&AArgs](const TCommandInfo& AInfo) {
        return AInfo.Name == AArgs.front();
    });
    for (const TCommandInfo& info : Commands) {
        // The skipping applies only when the first argument names a command. For "--help pdf" it
        // does not, so all commands are registered and the later word is still recognised.
        if (named != Commands.end() && &info != &*named)
            continue;
        CLI::App* sub = app.add_subcommand(std::string(info.Name));
        sub->set_help_flag();
        // The index comes from the address of info within the table, which works only because the
        // loop takes each row by reference and not as a copy.
        commandHelp[static_cast<std::size_t>(&info - Commands.data())] = sub->add_flag("-h,--help");
        sub->add_flag("--pretty", args.Pretty);
        if (info.TakesInput)
            sub->add_option("--input", args.InputPath)
                ->check(NonEmpty("Параметр «--input» задан неверно: имя файла пусто."));
        if (info.TakesOutput) {
            // An empty value gets the same message as an absent option. The required mark is also
            // what FailureText looks for when it decides that a value is missing.
            sub->add_option("--output", args.OutputPath)->required()->check(NonEmpty(info.Missing));
            sub->add_option_function<std::string>("--date", ReadInto("--date", ParseIsoDate, args.Date));
        }
        if (info.TakesCode)
            sub->add_option("code", args.Code)->required();
        if (info.Command == TCliCommand::Project) {
            // The word goes to Code and the enum value to ProjectAction, through the validator.
            sub->add_option("action", args.Code)->required()->check(ProjectAction(args));
            // Not marked as required, because decode can do without it. An empty value is refused,
            // so an empty OutputPath after the parse means that the option was not given.
            sub->add_option("--output", args.OutputPath)
                ->check(NonEmpty("Параметр «--output» задан неверно: имя файла пусто."));
            sub->add_option_function<std::string>("--date", ReadInto("--date", ParseIsoDate, args.Date));
            sub->add_flag("--keep-valid", args.KeepValid);
        }
        if (info.TakesJobs)
            sub->add_option("--jobs", args.Jobs)->check(ThreadCount("--jobs"));
        if (info.TakesListen) {
            sub->add_option_function<std::string>("--listen",
                                                  ReadInto("--listen", ParseListenAddress, args.Listen));
            // Stored in the same field as --jobs. The two cannot collide, as verify takes only the
            // one and serve only the other.
            sub->add_option("--threads", args.Jobs)->check(ThreadCount("--threads"));
            sub->add_option("--drain", args.DrainSeconds)->check(DrainSeconds());
        }
    }

    // The first entry stands for the program name, which CLI11 does not parse as an argument. The
    // other pointers refer to the strings in AArgs, which must not change during the parse.
    std::vector<const char*> argv{"rk38-cli"};
    for (const std::string& a : AArgs)
        argv.push_back(a.c_str());
    // Looks only at flag counts, so it works after a failed parse as well as after a successful
    // one.
    const auto helpAsked = [&]() -> std::optional<TCliArgs> {
        std::string_view text = generalHelp->count() > 0 ? GeneralHelp : std::string_view();
        // Runs after the general flag was considered and overrides it, so "--help find --help"
        // gives the help of find, while "--help find" gives the general text.
        for (std::size_t i = 0; i < Commands.size(); ++i)
            if (commandHelp[i] && commandHelp[i]->count() > 0)
                text = Commands[i].Help;
        if (text.empty())
            return std::nullopt;
        // A fresh object keeps options that were already read, such as an input path, out of the
        // help answer.
        TCliArgs answer;
        answer.Command = TCliCommand::Help;
        answer.HelpText = std::string(text);
        return answer;
    };
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ParseError& e) {
        // "pdf --help" fails for want of --output, yet the help is what was asked for, so it wins
        // over the error. "pdf --help --output" stays an error, because there an option lacks its
        // value.
        if (const std::optional<TCliArgs> help = helpAsked();
            help && !dynamic_cast<const CLI::ArgumentMismatch*>(&e))
            return *help;
        // CLI11 writes its report to streams. Local ones keep it off the terminal and let the text
        // go back to the caller as a TError; the exit code that CLI11 proposes is dropped.
        std::ostringstream out, err;
        app.exit(e, out, err);
        std::string message = err.str();
        // The streamed report can end in line breaks, while the error is meant to be a single line
        // without one.
        while (!message.empty() && message.back() == '\n')
            message.pop_back();
        return TError{message};
    }
    // Help can also be asked for on a line that parses without fault, such as "offers --pretty
    // --help", so the flags are tested here too.
    if (std::optional<TCliArgs> help = helpAsked())
        return *help;
    const TCommandInfo* info = CommandOf(app);
    if (!info)
        return TError{NoCommandText()};
    args.Command = info->Command;
    if (args.Command == TCliCommand::Project) {
        // The action is required and its validator has accepted it by now, so ProjectAction holds
        // a value from the line and not just its initial one.
        const bool decode = args.ProjectAction == TProjectAction::Decode;
        // "project csv" without --output stops here, and Code supplies the word "csv" for the
        // message. For decode an empty path is allowed.
        if (!decode && args.OutputPath.empty())
            return TError{"Команде project " + args.Code + " нужен параметр «--output ФАЙЛ»: куда записать " +
                          (args.ProjectAction == TProjectAction::Pdf ? "PDF проекта." : "спецификацию.")};
        // CLI11 accepts --keep-valid with every action, since the flag belongs to project as a
        // whole. The combination with pdf, csv or xlsx is therefore refused here.
        if (args.KeepValid && !decode)
            return TError{"Параметр «--keep-valid» есть только у project decode."};
    }
    return args;
}

} // namespace rk38
