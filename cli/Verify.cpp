#include "cli/Verify.h"

#include "result/OrderCode.h"
#include "result/Result.h"
#include "result/TextOps.h"
#include "selection/Find.h"
#include "selection/SpaceCheck.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <mutex>

namespace rk38 {

namespace {

TVerifyViolation Violation(const TSelections& ASel, int AModel, std::string AMessage) {
    return TVerifyViolation{std::move(AMessage), ASel, AModel};
}

std::string ModelText(int AModel) {
    return std::to_string(AModel) + " (" + std::string(Models[static_cast<std::size_t>(AModel)].Code) + ")";
}

} // namespace

namespace {

// What the checks learn from the breaker rows alone, kept per thread while the walk changes only the
// accessory rows below them (the last rows change fastest): model resolution reads only breaker rows, and
// the order code's fields before the accessory ones are written from them and the model.
struct TBreakerChecks {
    std::array<std::int8_t, BreakerRowCount> Breaker{};
    bool Valid = false;
    std::vector<int> Candidates;
    std::array<int, ModelCount> Resolved{}; // per candidate: what resolution gives when the dialog picks it
    std::array<bool, ModelCount> Asked{};   // per candidate: whether the dialog was asked
    int Declined = 0;                       // what resolution gives when the dialog is declined
    std::array<std::string, ModelCount> CodeStart;        // per candidate: the breaker fields of the code
    std::array<std::size_t, ModelCount> CodeStartChars{}; // and their characters
    std::string Code;                                     // the code being checked, its buffer kept
    TOrderCodeDecoder Decoder;

    void Build(const TSelections& ASel) {
        Breaker = ASel.Breaker;
        Valid = true;
        Candidates = ModelCandidates(ASel);
        TSelections breakerRows = ASel; // with accessory rows that are in their lists
        breakerRows.Accessory.fill(0);
        const bool inLists = AllRowsInLists(breakerRows);
        for (const int model : Candidates) {
            if (model <= 0)
                continue;
            const auto m = static_cast<std::size_t>(model);
            // The dialog is asked exactly when two or more candidates remain, and its answer is the model.
            struct TAnswer {
                const std::vector<int>* Offered;
                int Model;
                bool Asked;
            } answer{&Candidates, model, false};
            // One pointer fits the chooser's small buffer: no allocation per call.
            Resolved[m] = ResolveModel(ASel, [a = &answer](const std::vector<int>& ACandidates) {
                a->Asked = true;
                return ACandidates == *a->Offered ? a->Model : -1;
            });
            Asked[m] = answer.Asked;
            CodeStart[m].clear();
            if (inLists)
                AppendOrderCodeFields(CodeStart[m], ASel, model, 0, FirstAccessoryCodeField);
            CodeStartChars[m] = CharCount(CodeStart[m]);
        }
        Declined = Candidates.size() >= 2 ? ResolveModel(ASel, [](const std::vector<int>&) { return 0; }) : 0;
    }
};

} // namespace

TExpected<void, TVerifyViolation> VerifyConfiguration(const TSelections& ASel, TVerifyCounts& ACounts) {
    thread_local TBreakerChecks checks;
    if (!checks.Valid || checks.Breaker != ASel.Breaker)
        checks.Build(ASel);
    const std::vector<int>& candidates = checks.Candidates;
    ++ACounts.Configurations;
    if (candidates.size() >= 2)
        ++ACounts.TwoModels;
    if (candidates.empty() || candidates.front() <= 0)
        return Violation(ASel, 0, "Конфигурация не даёт ни одной модели.");

    const bool inLists = AllRowsInLists(ASel);
    for (int model : candidates) {
        const auto m = static_cast<std::size_t>(model);
        const int resolved = checks.Resolved[m];
        if (resolved != model || checks.Asked[m] != (candidates.size() >= 2))
            return Violation(ASel, model,
                             "Выбор модели " + ModelText(model) + " даёт модель " + std::to_string(resolved) +
                                 ".");

        // The order code as the result texts build it (BuildOrderCode), without the description and the
        // structure: the breaker fields kept, the accessory fields appended.
        std::string& code = checks.Code;
        code.clear();
        std::size_t chars = 0;
        if (inLists) {
            code = checks.CodeStart[m];
            AppendOrderCodeFields(code, ASel, model, FirstAccessoryCodeField, OrderCodeFields.size());
            chars = checks.CodeStartChars[m] +
                    CharCount(std::string_view(code).substr(checks.CodeStart[m].size()));
        }
        ++ACounts.Codes;
        if (chars != static_cast<std::size_t>(OrderCodeLength))
            return Violation(ASel, model,
                             "Код для заказа " + code + " модели " + ModelText(model) + " состоит не из " +
                                 std::to_string(OrderCodeLength) + " символов.");
        const TExpected<TDecodedCode> decoded = checks.Decoder.Decode(code);
        if (!decoded)
            return Violation(ASel, model,
                             "Код для заказа " + code + " не расшифровывается: " + decoded.error().Message);
        if (decoded->Selections != ASel || decoded->Model != model)
            return Violation(ASel, model,
                             "Код для заказа " + code +
                                 " расшифровывается в другую конфигурацию или модель " +
                                 ModelText(decoded->Model) + ".");
    }
    if (candidates.size() >= 2 && checks.Declined != 0)
        return Violation(ASel, 0, "Отказ от выбора модели не оставляет модель неопределённой.");
    return {};
}

TVerifyReport VerifyCatalogue(unsigned AJobs, const std::vector<TSeriesCurrent>& APairs,
                              TConfigurationCheck ACheck) {
    const auto start = std::chrono::steady_clock::now();
    // Threads take the next chunk free; the counts go to the chunk's catalogue table.
    const std::vector<TWalkChunk> chunks = WalkChunks(APairs.empty() ? ReachablePairs() : APairs);

    TVerifyReport report;
    report.Tables.resize(CatalogTableCount);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex lock;

    const auto work = [&] {
        std::vector<TVerifyCounts> tables(CatalogTableCount);
        std::optional<TVerifyViolation> violation;
        for (std::size_t i = next++; i < chunks.size() && !stop; i = next++) {
            const TWalkChunk& chunk = chunks[i];
            TVerifyCounts counts;
            ForEachReachable(chunk, [&](const TSelections& ASel) {
                const TExpected<void, TVerifyViolation> checked = ACheck(ASel, counts);
                if (checked)
                    return true;
                violation = checked.error();
                stop = true;
                return false;
            });
            if (chunk.TablePos >= 0)
                tables[static_cast<std::size_t>(chunk.TablePos)] += counts;
            if (violation)
                break;
        }
        const std::lock_guard guard(lock);
        for (std::size_t t = 0; t < tables.size(); ++t) {
            report.Tables[t] += tables[t];
            report.Total += tables[t];
        }
        if (violation && !report.Violation)
            report.Violation = std::move(violation);
    };

    RunOnThreads(AJobs, chunks.size(), work);

    report.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return report;
}

TExpected<void, TVerifyViolation> VerifySelectionSpace(const TSelectionSpace& ASpace,
                                                       const TVerifyReport& AReport, unsigned AJobs,
                                                       const std::vector<TSeriesCurrent>& APairs) {
    std::vector<TVerifyCounts> tables(CatalogTableCount);
    for (const TSeriesCurrent& pair : APairs.empty() ? ReachablePairs() : APairs) {
        TRequirements req;
        req.Rows[BreakerRow::Series] = pair.Series;
        req.Rows[BreakerRow::RatedCurrent] = pair.Current;
        const TFindAnswer answer = Find(req, ASpace);
        TVerifyCounts& counts = tables[static_cast<std::size_t>(FindCatalogTable(pair.Series, pair.Current))];
        counts.Configurations += answer.Configurations;
        counts.Codes += answer.Codes;
    }
    for (std::size_t t = 0; t < tables.size(); ++t) {
        const TVerifyCounts& walked = AReport.Tables[t];
        if (tables[t].Configurations != walked.Configurations || tables[t].Codes != walked.Codes)
            return Violation(
                TSelections(), 0,
                "Подбор по параметрам насчитывает в таблице " + TableLabel(CatalogTables[t].TableNo) + " " +
                    std::to_string(tables[t].Configurations) + " конфигураций и " +
                    std::to_string(tables[t].Codes) + " кодов, а перебор — " +
                    std::to_string(walked.Configurations) + " и " + std::to_string(walked.Codes) + ".");
    }
    if (std::optional<TSpaceMismatch> mismatch = CompareWithCascade(ASpace, AJobs, APairs))
        return Violation(mismatch->Selections, 0, std::move(mismatch->Message));
    return {};
}

} // namespace rk38
