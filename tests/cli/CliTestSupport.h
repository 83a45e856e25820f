#pragma once
// Helpers of the rk38-cli tests: running the tool in-process, temporary files, and the two worked
// examples of the result texts.

#include "cascade/Cascade.h"
#include "cli/Commands.h"
#include "tests/support/TestPlatform.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace rk38::test {

struct TRunResult {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

// Selections from positions, rows 0 up; the rest stay unset.
inline TSelections Selections(std::initializer_list<int> ABreaker, std::initializer_list<int> AAccessories) {
    TSelections s;
    int i = 0;
    for (int v : ABreaker)
        s.Breaker[static_cast<std::size_t>(i++)] = static_cast<std::int8_t>(v);
    i = 0;
    for (int v : AAccessories)
        s.Accessory[static_cast<std::size_t>(i++)] = static_cast<std::int8_t>(v);
    return s;
}

// Runs the tool with the arguments (without the program name) and AStdin as its standard input.
inline TRunResult RunTool(std::vector<std::string> AArgs, std::string_view AStdin = "") {
    std::istringstream in{std::string(AStdin)};
    std::ostringstream out, err;
    TRunResult r;
    r.ExitCode = RunCli(AArgs, in, out, err);
    r.Out = out.str();
    r.Err = err.str();
    return r;
}

// A folder of its own for one test, removed with everything in it when the object goes away.
class TTempDir {
public:
    TTempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("rk38-cli-") + info->test_suite_name() + "-" + info->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        // A random part keeps test runs of several build trees at once out of each other's folders.
        name += "-" + std::to_string(std::random_device{}());
        FPath = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(FPath);
        std::filesystem::create_directories(FPath);
    }
    ~TTempDir() {
        std::error_code ec;
        std::filesystem::remove_all(FPath, ec);
    }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    std::filesystem::path operator/(std::string_view AName) const { return FPath / AName; }
    const std::filesystem::path& Path() const { return FPath; }

private:
    std::filesystem::path FPath;
};

inline std::string ReadFileBytes(const std::filesystem::path& APath) {
    std::ifstream f(APath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::filesystem::path& APath, std::string_view ABytes) {
    std::ofstream f(APath, std::ios::binary);
    f.write(ABytes.data(), static_cast<std::streamsize>(ABytes.size()));
}

// The worked examples: the value texts of every row, and the three result texts.
struct TWorkedExample {
    std::array<std::string_view, BreakerRowCount> Breaker;
    std::array<std::string_view, AccessoryRowCount> Accessories;
    std::string_view Description;
    std::string_view OrderCode;
    std::string_view Structure;
};

// One candidate, model 3 "РК38-02".
inline const TWorkedExample Example1{
    {{"Серия РК38-02, РК38-06 для постоянного тока", "250 А", "36 кА при DС 250 В, 36 кА при DC 500 В", "3",
      "Стационарное (винтовые зажимы)", "Термомагнитный", "Термомагнитный расцепитель ТМР-DC",
      "Один вспомогательный контакт", "24 B DC", "Отсутствует", "Отсутствует"}},
    {{"Стандартные короткие", "Имеется", "Отсутствует", "Отсутствует", "Отсутствуют", "Отсутствует"}},
    "Автоматический выключатель РК38-02, номинальный ток - 250 А, номинальная предельная наибольшая "
    "отключающая способность (Icu), кА (действ.) - 36 кА при DС 250 В, 36 кА при DC 500 В, 3 полюса, "
    "стационарное исполнение (винтовые зажимы), термомагнитный расцепитель ТМР-DC, вспомогательные контакты "
    "имеются, независимый расцепитель на номин. напряжение 24 B DC, крышки выводов короткие, стандартная "
    "поворотная рукоятка установлена",
    "РК3802F25B1A7102BBBA",
    "Автоматический выключатель РК3802250F3PТМРDCF",
};

// Two candidates, models 3 and 10; the texts are those of model 10 "РК38-06".
inline const TWorkedExample Example2{
    {{"Серия РК38-02, РК38-06 для защиты распределительных сетей", "250 А",
      "36 кА при АС 415 В, 8 кА при АС 690 В", "3", "Выдвижное (переднее присоединение)", "Термомагнитный",
      "Термомагнитный расцепитель ТМР",
      "Один вспомогательный контакт, один контакт сигнализации срабатывания расцепителя", "Отсутствует",
      "24 B AC", "Имеется"}},
    {{"Отсутствуют", "Отсутствует", "Отсутствует", "48 B AC", "Имеются", "Отсутствует"}},
    "Автоматический выключатель РК38-06, номинальный ток - 250 А, номинальная предельная наибольшая "
    "отключающая способность (Icu), кА (действ.) - 36 кА при АС 415 В, 8 кА при АС 690 В, 3 полюса, "
    "выдвижное исполнение (переднее присоединение), термомагнитный расцепитель ТМР, вспомогательные контакты "
    "имеются, расцепитель минимального напряжения на номин. напряжение 24 B AC, моторный привод установлен "
    "на номин. напряжение 48 B AC",
    "РК3806F25B8A1649AMAA",
    "Автоматический выключатель РК3806250FТМР3PD",
};

// The example as a configuration document, every value given by its text.
inline TJson ConfigurationJson(const TWorkedExample& AExample) {
    TJson doc;
    doc["breaker"] = TJson::array();
    for (std::string_view t : AExample.Breaker)
        doc["breaker"].push_back(t);
    doc["accessories"] = TJson::array();
    for (std::string_view t : AExample.Accessories)
        doc["accessories"].push_back(t);
    return doc;
}

} // namespace rk38::test
