/*
 * Builds the JSON values of the command answers by reading a session, a selection or a set of
 * counts, none of which it changes. Rows are written as arrays in row order, so a position in the
 * array is the row index. Larger shapes are put together from smaller ones: a violation contains a
 * configuration answer, and the verify answer uses one counts shape for both the tables and the
 * total. Lists start as explicit arrays, so an empty one is written as [] and not as null.
 */
#include "commands/Answers.h"

#include "catalogue/ConstUnit.h"
#include "report/TypedFields.h"
#include "result/OrderCode.h"
#include "result/Result.h"

#include <utility>

namespace rk38 {

TJson OffersAnswer(const TQuestionnaireSession& ASession) {
    const auto offers = [&ASession](TGrid AGrid) {
        TJson rows = TJson::array();
        for (int r = 0; r < RowCount(AGrid); ++r)
            rows.push_back(TextsJson(ValueList(AGrid, r), ASession.Offers(AGrid, r).Items));
        return rows;
    };
    TJson breaker = offers(TGrid::Breaker);
    TJson accessories = offers(TGrid::Accessory);
    // A negative position means that there is no catalogue table. The sign is tested before the
    // cast, since -1 as std::size_t would index far past CatalogTables.
    const int table = TableOf(ASession.Selections());
    return TJson{{"table", table < 0
                               ? TJson()
                               : TJson(TableLabel(CatalogTables[static_cast<std::size_t>(table)].TableNo))},
                 {"breaker", std::move(breaker)},
                 {"accessories", std::move(accessories)}};
}

TJson DescribeAnswer(const TQuestionnaireSession& ASession) {
    TJson list = TJson::array();
    // The candidates are computed again from the selections, while "model" below is whatever the
    // session holds, so two candidates can stand beside one model.
    for (int m : ModelCandidates(ASession.Selections()))
        list.push_back(ModelJson(m));
    const TResultTexts& texts = ASession.Texts();
    return TJson{{"candidates", std::move(list)},
                 {"model", ModelJson(ASession.Model())},
                 {"description", texts.Description},
                 {"order_code", texts.OrderCode},
                 {"structure", texts.Structure}};
}

TJson PickAnswer(const TQuestionnaireSession& ASession) {
    return TJson{{"breaker", BreakerTextsJson(ASession.Selections())},
                 {"accessories", AccessoryTextsJson(ASession.Selections())},
                 {PickCompleteKey, ASession.Complete()}};
}

TJson ConfigurationAnswer(const TSelections& ASel, int AModel) {
    return TJson{{"breaker", BreakerTextsJson(ASel)},
                 {"accessories", AccessoryTextsJson(ASel)},
                 {"model", ModelJson(AModel)}};
}

TJson PdfWrittenAnswer(std::string_view AOutput, std::size_t ABytes) {
    return TJson{{"output", AOutput}, {"bytes", ABytes}};
}

namespace {

TJson CountsAnswer(const TVerifyCounts& ACounts) {
    return TJson{{"configurations", ACounts.Configurations},
                 {"two_models", ACounts.TwoModels},
                 {"codes", ACounts.Codes}};
}

} // namespace

TJson VerifyAnswer(std::span<const TVerifyCounts> ATables, const TVerifyCounts& ATotal, double ASeconds) {
    TJson tables = TJson::array();
    // The position t indexes both arrays, so ATables must keep the order of CatalogTables and be
    // no longer than it. The total comes from the caller and is not summed here.
    for (std::size_t t = 0; t < ATables.size(); ++t) {
        TJson row{{"table", TableLabel(CatalogTables[t].TableNo)}};
        // The counts are merged beside the label, which keeps the row flat instead of nesting an
        // object in it.
        row.update(CountsAnswer(ATables[t]));
        tables.push_back(std::move(row));
    }
    return TJson{{"tables", std::move(tables)}, {"total", CountsAnswer(ATotal)}, {"seconds", ASeconds}};
}

TJson ViolationAnswer(std::string_view AMessage, const TSelections& ASel, int AModel) {
    TJson answer{{"violation", AMessage}};
    // The configuration's keys join the message at the top level. None of them is "violation", so
    // the merge does not overwrite it.
    answer.update(ConfigurationAnswer(ASel, AModel));
    return answer;
}

TJson ErrorAnswer(std::string_view AMessage) {
    return TJson{{"error", AMessage}};
}

TJson HealthAnswer() {
    return TJson{{"status", "ok"}};
}

namespace {

// The full value list of every row, {"breaker": [[texts]…11], "accessories": [[texts]…6]}.
TJson ValueListsJson() {
    TJson lists = TJson::object();
    for (const auto& [key, grid] :
         {std::pair{"breaker", TGrid::Breaker}, std::pair{"accessories", TGrid::Accessory}}) {
        TJson rows = TJson::array();
        for (int r = 0; r < RowCount(grid); ++r) {
            TJson texts = TJson::array();
            // Texts keep the order of ValueList, the same list OffersAnswer takes its texts from.
            for (const TParamItem& item : ValueList(grid, r))
                texts.push_back(item.Name);
            rows.push_back(std::move(texts));
        }
        lists[key] = std::move(rows);
    }
    return lists;
}

} // namespace

TJson CaptionsAnswer() {
    return TJson{{"breaker", BreakerRowCaptions},
                 {"accessories", AccessoryRowCaptions},
                 {"lists", ValueListsJson()},
                 {"order_code_length", OrderCodeLength},
                 {"quantity", TJson{{"min", MinQuantity}, {"max", MaxQuantity}}}};
}

} // namespace rk38
