#include "commands/FindJson.h"

#include "commands/Commands.h"

namespace rk38 {

std::string RequirementName(int AIndex) {
    if (AIndex == ModelRequirement)
        return "model";
    const TGridRow row = FillRow(AIndex);
    const std::string_view caption = Caption(row.Grid, row.Row);
    return std::string(caption.substr(0, caption.find(' ')));
}

namespace {

TJson RowJson(const TRequirements& AReq, int AIndex, const TRowAnswer& ARow) {
    const TGridRow row = FillRow(AIndex);
    const std::span<const TParamItem> list = ValueList(row.Grid, row.Row);
    const auto text = [&list](int AValue) { return list[static_cast<std::size_t>(AValue)].Name; };
    const std::int8_t required = AReq.Rows[static_cast<std::size_t>(AIndex)];
    TJson offered = TJson::array();
    for (const TOffered& o : ARow.Offered)
        offered.push_back(
            {{"value", text(o.Value)}, {"configurations", o.Configurations}, {"codes", o.Codes}});
    TJson missing = TJson::array();
    for (const TMissing& m : ARow.Missing) {
        TJson blocked = TJson::array();
        for (const TRequirementSet set : m.BlockedBy) {
            TJson names = TJson::array();
            for (int i = 0; i < RequirementCount; ++i)
                if ((set >> i) & 1u)
                    names.push_back(RequirementName(i));
            blocked.push_back(std::move(names));
        }
        missing.push_back({{"value", text(m.Value)}, {"blocked_by", std::move(blocked)}});
    }
    return TJson{{"value", required < 0 ? TJson() : TJson(text(required))},
                 {"determined", ARow.Determined()},
                 {"offered", std::move(offered)},
                 {"missing", std::move(missing)}};
}

} // namespace

TJson FindJson(const TRequirementInput& AInput, const TFindAnswer& AAnswer) {
    const TRequirements& req = AInput.Requirements;
    TJson breaker = TJson::array(), accessories = TJson::array();
    for (int i = 0; i < FillRowCount; ++i)
        (FillRow(i).Grid == TGrid::Breaker ? breaker : accessories)
            .push_back(RowJson(req, i, AAnswer.Rows[static_cast<std::size_t>(i)]));
    TJson models = TJson::array();
    for (const TModelCount& m : AAnswer.Models)
        models.push_back({{"index", m.Model},
                          {"name", Models[static_cast<std::size_t>(m.Model)].Name},
                          {"configurations", m.Configurations}});
    TJson answer{{"configurations", AAnswer.Configurations},
                 {"codes", AAnswer.Codes},
                 {"breaker", std::move(breaker)},
                 {"accessories", std::move(accessories)},
                 {"models", std::move(models)}};
    const bool allRows = std::all_of(req.Rows.begin(), req.Rows.end(), [](std::int8_t v) { return v >= 0; });
    if (allRows && AAnswer.Configurations != 0) {
        TConfigurationInput in{TSelections(), AInput.Model};
        for (int i = 0; i < FillRowCount; ++i) {
            const TGridRow row = FillRow(i);
            in.Selections.Of(row.Grid)[static_cast<std::size_t>(row.Row)] =
                req.Rows[static_cast<std::size_t>(i)];
        }
        if (const TExpected<TJson> described = DescribeJson(in))
            answer["describe"] = *described;
    }
    return answer;
}

TExpected<TJson> FindDocument(std::string_view ADocument) {
    const TExpected<TJson> doc = ParseJsonDocument(ADocument);
    if (!doc)
        return doc.error();
    const TExpected<TRequirementInput> in = ReadRequirements(*doc);
    if (!in)
        return in.error();
    return FindJson(*in, Find(in->Requirements));
}

} // namespace rk38
