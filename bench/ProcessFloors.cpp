// rk38-cli as whole processes against their floors, run in turn (A B A B ...) so that the ratio of each pair
// holds while the machine's speed drifts; each figure is the median over the runs.
//
//   rk38_process_floors RK38_CLI DURABLE_SAVE_FLOOR FOLDER [RUNS] [--callgrind]
//
// - "pdf": rk38-cli pdf for the first worked example against the durable-save floor, a C program that
//   saves 11 KB the same way (temporary file, fsync, rename, fsync of the folder). Targets: wall time at
//   most 1.2 times the floor's, CPU time (user + system) at most 1.3 times, peak memory at most 4 MB. The
//   CPU time is the preparation and the export, without the disk's fsync latency, which under disk
//   contention can be ten times the rest.
// - "decode": against /bin/true, at most 1.5 times its wall time and 1.1 times its CPU time.
// - "offers", "describe": against /bin/true, at most 1.5 times its wall time.
// - "limits": rk38-cli pdf for a questionnaire with every typed field at its limit (the three one-line
//   fields at 500 characters, the notes at 10000, Cyrillic as typed) against the pdf command for the first
//   worked example: at most 2 times its wall time, CPU time and instructions.
// - "find": rk38-cli find for 400 А and a motor drive for 220 В AC set first (the whole answer, every
//   row's counts and reasons) against rk38-cli offers, at most 1.3 times its wall time.
// With --callgrind the instruction counts have targets too: pdf at most 1.6 M, decode at most 0.35 M; and
// checking and converting the typed texts (CheckTypedField and AppendUtf8AsCp1251, counted alone with
// callgrind's --toggle-collect in the "limits" run) at most 30 instructions per typed character; a
// memo's text is converted in the pass that breaks it into lines (BreakText), counted as a whole.
// The peak memory is the program's own (PeakKiB in bench/ProcessRun.h), the median of five runs. The
// machine's load is printed before and after the runs.
// With --callgrind each command also runs once under valgrind's callgrind, whose instruction count stays
// the same however loaded the machine is (the wall and CPU times do not: other programs share the cores).

#include "bench/MachineLoad.h"
#include "bench/ProcessRun.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace rk38::bench;

struct TCase {
    std::string Name;
    std::vector<std::string> Command;
    std::string FloorName;
    std::vector<std::string> Floor;
    double Target;                // the largest ratio of wall times allowed
    double CpuTarget;             // the largest ratio of CPU times allowed, 0 for none
    double InstructionTarget = 0; // with --callgrind: the most instructions (or, for "limits", the ratio)
};

// "ш" ACount times: a Cyrillic letter, two bytes of UTF-8, one character.
std::string Letters(std::size_t ACount, std::string_view AGap = "") {
    std::string s;
    for (std::size_t i = 0; i < ACount; ++i) {
        s += "ш";
        s += AGap;
    }
    return s;
}

constexpr std::size_t LimitOneLineChars = 500, LimitNotesChars = 10000;
constexpr std::size_t LimitTypedChars = 3 * LimitOneLineChars + LimitNotesChars;

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s RK38_CLI DURABLE_SAVE_FLOOR FOLDER [RUNS] [--callgrind]\n", argv[0]);
        return 2;
    }
    const std::string cli = argv[1], floor = argv[2], folder = argv[3];
    int runs = 30;
    bool callgrind = false;
    for (int i = 4; i < argc; ++i) {
        if (std::string(argv[i]) == "--callgrind")
            callgrind = true;
        else
            runs = std::max(1, std::atoi(argv[i]));
    }

    const std::string questionnaire = folder + "/floors-questionnaire.json";
    const std::string configuration = folder + "/floors-configuration.json";
    std::ofstream(questionnaire)
        << R"({"breaker": [0, 13, 7, 0, 0, 0, 1, 1, 2, 0, 0], "accessories": [1, 1, 0, 0, 0, 0],
 "organisation": "ООО «Электромонтаж»", "address": "г. Москва, ул. Лесная, д. 5, тел. +7 495 123-45-67",
 "contact": "Иванов Пётр Сергеевич", "quantity": 12, "notes": "Поставка во втором квартале"})";
    const std::string limits = folder + "/floors-limits.json";
    {
        const std::string line = Letters(LimitOneLineChars);
        std::ofstream(limits)
            << R"({"breaker": [0, 13, 7, 0, 0, 0, 1, 1, 2, 0, 0], "accessories": [1, 1, 0, 0, 0, 0],)"
            << R"( "organisation": ")" << line << R"(", "address": ")" << line << R"(", "contact": ")" << line
            << R"(", "notes": ")" << Letters(LimitNotesChars / 2, " ") << "\"}";
    }
    std::ofstream(configuration)
        << R"({"breaker": [0, 13, 7, 0, 0, 0, 1, 1, 2, 0, 0], "accessories": [1, 1, 0, 0, 0, 0]})";
    const std::string requirements = folder + "/floors-requirements.json";
    std::ofstream(requirements)
        << R"({"breaker": [null, "400 А"], "accessories": [null, null, null, "220/240 B AC"]})";

    const std::vector<std::string> trueCommand{"/bin/true"};
    const std::vector<std::string> pdfCommand{cli,        "pdf",
                                              "--input",  questionnaire,
                                              "--output", folder + "/floors.pdf",
                                              "--date",   "2024-03-15T10:30:00+03:00"};
    const std::vector<std::string> limitsCommand{cli,        "pdf",
                                                 "--input",  limits,
                                                 "--output", folder + "/floors-limits.pdf",
                                                 "--date",   "2024-03-15T10:30:00+03:00"};
    const std::vector<TCase> cases{
        {"pdf", pdfCommand, "durable save", {floor, folder + "/floors-floor.pdf"}, 1.2, 1.3, 1.6e6},
        {"decode", {cli, "decode", "РК3802F25B1A7102BBBA"}, "/bin/true", trueCommand, 1.5, 1.1, 0.35e6},
        {"offers", {cli, "offers", "--input", configuration}, "/bin/true", trueCommand, 1.5, 0},
        {"describe", {cli, "describe", "--input", configuration}, "/bin/true", trueCommand, 1.5, 0},
        {"limits", limitsCommand, "pdf", pdfCommand, 2.0, 2.0, 2.0},
        {"find",
         {cli, "find", "--input", requirements},
         "offers",
         {cli, "offers", "--input", configuration},
         1.3,
         0},
    };

    std::printf("%d paired runs each; medians\n", runs);
    PrintLoad("machine load");
    std::printf("%-9s %-13s %9s %9s %9s %9s %7s %7s %7s %7s %9s\n", "command", "floor", "wall ms", "cpu ms",
                "floor ms", "floor cpu", "wall x", "target", "cpu x", "target", "peak KiB");
    bool failed = false;
    for (const TCase& c : cases) {
        std::vector<double> wall, cpu, floorWall, floorCpu, wallRatio, peak;
        for (int i = 0; i < 5; ++i)
            peak.push_back(PeakKiB(c.Command));
        for (int i = -2; i < runs; ++i) { // two warm-up pairs
            const std::optional<TRun> a = RunOnce(c.Command), b = RunOnce(c.Floor);
            if (!a || !b) {
                std::fprintf(stderr, "%s: a run failed\n", c.Name.c_str());
                failed = true;
                break;
            }
            if (i < 0)
                continue;
            wall.push_back(a->WallMs);
            cpu.push_back(a->CpuMs);
            floorWall.push_back(b->WallMs);
            floorCpu.push_back(b->CpuMs);
            wallRatio.push_back(a->WallMs / b->WallMs);
        }
        if (wall.empty())
            continue;
        // CPU times are counted in whole clock ticks on some kernels: a ratio of medians stays finite.
        const double cpuX = Median(cpu) / std::max(Median(floorCpu), 1e-3);
        const double wallX = Median(wallRatio);
        char cpuTarget[16] = "      -";
        if (c.CpuTarget > 0)
            std::snprintf(cpuTarget, sizeof cpuTarget, "%6.1f%s", c.CpuTarget,
                          cpuX <= c.CpuTarget ? " " : "!");
        std::printf("%-9s %-13s %9.3f %9.3f %9.3f %9.3f %7.2f %6.1f%s %7.2f %s %9.0f%s\n", c.Name.c_str(),
                    c.FloorName.c_str(), Median(wall), Median(cpu), Median(floorWall), Median(floorCpu),
                    wallX, c.Target, wallX <= c.Target ? " " : "!", cpuX, cpuTarget, Median(peak),
                    c.Name == "pdf" ? (Median(peak) <= 4096 ? "  (target 4096)" : "! (target 4096)") : "");
        if (callgrind) {
            const double ia = Instructions(c.Command), ib = Instructions(c.Floor);
            char target[64] = "";
            if (c.Name == "limits")
                std::snprintf(target, sizeof target, ", target ratio %.1f%s", c.InstructionTarget,
                              ia / ib <= c.InstructionTarget ? "" : " !");
            else if (c.InstructionTarget > 0)
                std::snprintf(target, sizeof target, ", target %.2f M%s", c.InstructionTarget / 1e6,
                              ia <= c.InstructionTarget ? "" : " !");
            std::printf("%-9s instructions %.0f, floor %.0f, ratio %.2f%s\n", c.Name.c_str(), ia, ib, ia / ib,
                        target);
            if (c.Name == "pdf") {
                // Where the pdf command's instructions go, each part counted alone (callgrind's
                // --toggle-collect on its function, callees included).
                struct TPart {
                    const char* Name;
                    const char* Functions;
                };
                const TPart parts[] = {
                    {"argument parsing", "rk38::ParseArguments*"},
                    {"reading the document", "rk38::ParseQuestionnaireDocument*"},
                    {"preparing the report", "rk38::PrepareQuestionnairePages*"},
                    {"writing the page content", "*WritePageContent*"},
                    {"compressing the streams", "deflate"},
                    {"the attached document's text", "rk38::QuestionnaireDocumentText*"},
                };
                std::printf("pdf       where:");
                for (const TPart& part : parts)
                    std::printf(" %s %.2f M;", part.Name, Instructions(c.Command, part.Functions) / 1e6);
                std::printf("\n");
            }
            if (c.Name == "limits") {
                const double check = Instructions(c.Command, "rk38::CheckTypedField*");
                const double convert = Instructions(c.Command, "rk38::AppendUtf8AsCp1251*");
                const double perChar = (check + convert) / static_cast<double>(LimitTypedChars);
                std::printf("typed texts: checking %.1f + converting %.1f instructions per character, target "
                            "30%s\n",
                            check / LimitTypedChars, convert / LimitTypedChars, perChar <= 30 ? "" : " !");
                // The texts a memo prints are converted in the pass that measures and breaks them, which
                // has no part of its own to count: that pass as a whole.
                const double lines = Instructions(c.Command, "rk38::BreakText*");
                std::printf("typed texts: measured, broken into lines and converted in one pass: %.1f "
                            "instructions per character\n",
                            lines / LimitTypedChars);
            }
        }
    }
    std::printf("'!' marks a figure over its target\n");
    PrintLoad("machine load after the runs");
    return failed ? 1 : 0;
}
