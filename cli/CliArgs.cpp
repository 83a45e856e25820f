#include "cli/CliArgs.h"

#include "platform/text/TextRules.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace rk38 {

namespace {

constexpr std::string_view GeneralHelp =
    "Использование: rk38-cli КОМАНДА [ПАРАМЕТРЫ]\n"
    "\n"
    "Опросный лист автоматических выключателей в литом корпусе серии РК38 без окна программы.\n"
    "Команды offers, describe и pdf читают один документ JSON со стандартного ввода (или из файла\n"
    "--input); все команды пишут JSON в стандартный вывод, в кодировке UTF-8.\n"
    "\n"
    "Команды:\n"
    "  offers       что предлагает сейчас выпадающий список каждой строки\n"
    "  describe     модели, описание, код для заказа и структурный состав заполненной конфигурации\n"
    "  pdf          опросный лист в PDF, такой же, как сохраняет кнопка «Сохранить в pdf»\n"
    "  decode КОД   конфигурация и модель, которые обозначает код для заказа\n"
    "  verify       проверка всех конфигураций, которые допускает каталог\n"
    "  serve        те же ответы по HTTP: offers, describe, pdf, decode\n"
    "\n"
    "Параметры:\n"
    "  --input ФАЙЛ    читать документ JSON из файла, а не со стандартного ввода\n"
    "  --pretty        выводить JSON с отступами\n"
    "  --output ФАЙЛ   (pdf) куда записать опросный лист\n"
    "  --date ДАТА     (pdf) дата создания файла по ISO 8601, например 2024-05-17T10:30:00+03:00\n"
    "  --jobs N        (verify) число потоков; по умолчанию все ядра\n"
    "  --listen АДРЕС  (serve) адрес и порт, по умолчанию 127.0.0.1:8039\n"
    "  --threads N     (serve) число потоков, по умолчанию 64\n"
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
    "подходящей модели расшифровывается обратно в ту же конфигурацию. Выводит число конфигураций по\n"
    "таблицам каталога, итог и затраченное время; при первом нарушении выводит его и завершается с\n"
    "кодом 1.\n";

constexpr std::string_view ServeHelp =
    "Использование: rk38-cli serve [--listen АДРЕС:ПОРТ] [--threads N]\n"
    "\n"
    "Отвечает по HTTP/1.1 то же, что команды offers, describe, pdf и decode, в тех же форматах JSON:\n"
    "POST /v1/offers, POST /v1/describe, POST /v1/pdf[?date=ДАТА], GET /v1/decode/КОД, GET /v1/health.\n"
    "По умолчанию слушает 127.0.0.1:8039 (только этот компьютер); --listen 0.0.0.0:8039 — все адреса,\n"
    "[::1]:8039 — IPv6, порт 0 — любой свободный. Каждое открытое соединение занимает один поток\n"
    "(--threads, по умолчанию 64). Одна строка журнала на запрос в стандартный поток ошибок. SIGTERM\n"
    "и SIGINT: дождаться начатых запросов и завершиться с кодом 0. Файлов не читает и не пишет.\n";

struct TCommandInfo {
    std::string_view Name;
    TCliCommand Command;
    std::string_view Help;
    bool TakesInput;
    bool TakesOutput;
    bool TakesCode;
    bool TakesJobs;
    bool TakesListen;
};

constexpr std::array<TCommandInfo, 6> Commands{{
    {"offers", TCliCommand::Offers, OffersHelp, true, false, false, false, false},
    {"describe", TCliCommand::Describe, DescribeHelp, true, false, false, false, false},
    {"pdf", TCliCommand::Pdf, PdfHelp, true, true, false, false, false},
    {"decode", TCliCommand::Decode, DecodeHelp, false, false, true, false, false},
    {"verify", TCliCommand::Verify, VerifyHelp, false, false, false, true, false},
    {"serve", TCliCommand::Serve, ServeHelp, false, false, false, false, true},
}};

constexpr std::string_view CommandList = "offers, describe, pdf, decode, verify, serve";

} // namespace

std::string UsageText() {
    return std::string(GeneralHelp);
}

TExpected<TCliArgs> ParseArguments(std::span<const std::string> AArgs) {
    if (AArgs.empty())
        return TError{"Не указана команда. Команды: " + std::string(CommandList) +
                      "; справка: rk38-cli --help."};

    CLI::App app("rk38-cli", "rk38-cli");
    // The help and every message are the tool's own, in Russian; CLI11 only splits the arguments.
    app.set_help_flag();
    app.allow_extras();
    bool help = false;
    app.add_flag("-h,--help", help);

    struct TParsed {
        CLI::App* App = nullptr;
        bool Help = false;
        std::string Input, Output, Date, Code, Jobs, Listen;
        bool Pretty = false;
    };
    std::array<TParsed, Commands.size()> parsed;
    // A first argument that names a command parses as that command alone: the others would only be
    // built to go unused, and building them was most of the cost of parsing.
    const auto named = std::find_if(Commands.begin(), Commands.end(), [&AArgs](const TCommandInfo& AInfo) {
        return AInfo.Name == AArgs.front();
    });
    for (std::size_t i = 0; i < Commands.size(); ++i) {
        const TCommandInfo& info = Commands[i];
        TParsed& p = parsed[i];
        if (named != Commands.end() && &info != &*named)
            continue;
        p.App = app.add_subcommand(std::string(info.Name));
        p.App->allow_extras();
        p.App->add_flag("-h,--help", p.Help);
        p.App->add_flag("--pretty", p.Pretty);
        if (info.TakesInput)
            p.App->add_option("--input", p.Input);
        if (info.TakesOutput) {
            p.App->add_option("--output", p.Output);
            p.App->add_option("--date", p.Date);
        }
        if (info.TakesCode)
            p.App->add_option("code", p.Code);
        if (info.TakesJobs)
            p.App->add_option("--jobs", p.Jobs);
        if (info.TakesListen) {
            p.App->add_option("--listen", p.Listen);
            p.App->add_option("--threads", p.Jobs);
        }
    }
    app.require_subcommand(0, 1);

    std::vector<const char*> argv{"rk38-cli"};
    for (const std::string& a : AArgs)
        argv.push_back(a.c_str());
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ArgumentMismatch& e) {
        // The message starts with the option's name: "--output: 1 required TEXT missing".
        const std::string what = e.what();
        const std::size_t colon = what.find(':');
        if (colon != std::string::npos && what.rfind("--", 0) == 0)
            return TError{"Параметр " + Quoted(what.substr(0, colon)) +
                          " задан неверно: у него должно быть ровно одно значение."};
        return TError{"Неверные аргументы командной строки; справка: rk38-cli --help."};
    } catch (const CLI::ParseError&) {
        return TError{"Неверные аргументы командной строки; справка: rk38-cli --help."};
    }

    const TCommandInfo* info = nullptr;
    const TParsed* p = nullptr;
    for (std::size_t i = 0; i < Commands.size(); ++i)
        if (parsed[i].App && parsed[i].App->parsed()) {
            info = &Commands[i];
            p = &parsed[i];
        }

    TCliArgs args;
    if (help || (p && p->Help)) {
        args.Command = TCliCommand::Help;
        args.HelpText = p && p->Help ? std::string(info->Help) : std::string(GeneralHelp);
        return args;
    }
    const std::vector<std::string> extras = app.remaining(true);
    if (!extras.empty()) {
        const std::string& first = extras.front();
        if (!info && first.rfind('-', 0) != 0)
            return TError{"Неизвестная команда " + Quoted(first) + ". Команды: " + std::string(CommandList) +
                          "."};
        if (first.rfind('-', 0) == 0)
            return TError{"Неизвестный параметр " + Quoted(first) +
                          (info ? " команды " + std::string(info->Name) : "") + "; справка: rk38-cli " +
                          (info ? std::string(info->Name) + " " : "") + "--help."};
        return TError{"Лишний аргумент " + Quoted(first) + " команды " + std::string(info->Name) + "."};
    }
    if (!info)
        return TError{"Не указана команда. Команды: " + std::string(CommandList) +
                      "; справка: rk38-cli --help."};

    args.Command = info->Command;
    args.Pretty = p->Pretty;
    args.InputPath = p->Input;
    if (info->TakesInput && p->App->count("--input") > 0 && p->Input.empty())
        return TError{"Параметр «--input» задан неверно: имя файла пусто."};
    if (info->TakesOutput) {
        if (p->App->count("--output") == 0 || p->Output.empty())
            return TError{"Команде pdf нужен параметр «--output ФАЙЛ»: куда записать опросный лист."};
        args.OutputPath = p->Output;
        if (p->App->count("--date") > 0) {
            TExpected<TIsoDate> date = ParseIsoDate("--date", p->Date);
            if (!date)
                return date.error();
            args.Date = *date;
        }
    }
    if (info->TakesCode) {
        if (p->App->count("code") == 0)
            return TError{"Команде decode нужен код для заказа: rk38-cli decode КОД."};
        args.Code = p->Code;
    }
    if (info->TakesJobs && p->App->count("--jobs") > 0) {
        if (!IsDigits(p->Jobs) || p->Jobs.size() > 4 || DigitsValue(p->Jobs) < 1)
            return TError{"Параметр «--jobs»: " + Quoted(p->Jobs) +
                          " — не число потоков (целое от 1 до 9999)."};
        args.Jobs = static_cast<unsigned>(DigitsValue(p->Jobs));
    }
    if (info->TakesListen) {
        if (p->App->count("--listen") > 0) {
            const TExpected<TListenAddress> listen = ParseListenAddress("--listen", p->Listen);
            if (!listen)
                return listen.error();
            args.Listen = *listen;
        }
        if (p->App->count("--threads") > 0) {
            if (!IsDigits(p->Jobs) || p->Jobs.size() > 4 || DigitsValue(p->Jobs) < 1)
                return TError{"Параметр «--threads»: " + Quoted(p->Jobs) +
                              " — не число потоков (целое от 1 до 9999)."};
            args.Jobs = static_cast<unsigned>(DigitsValue(p->Jobs));
        }
    }
    return args;
}

} // namespace rk38
