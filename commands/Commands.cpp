#include "commands/Commands.h"

#include "result/OrderCode.h"
#include "result/Result.h"

namespace rk38 {

TJson OffersJson(const TSelections& ASel) {
    const auto offers = [&ASel](TGrid AGrid) {
        TJson rows = TJson::array();
        for (int r = 0; r < RowCount(AGrid); ++r)
            rows.push_back(TextsJson(ValueList(AGrid, r), EditList(ASel, AGrid, r).Items));
        return rows;
    };
    TJson breaker = offers(TGrid::Breaker);
    TJson accessories = offers(TGrid::Accessory);
    const int table = TableOf(ASel);
    return TJson{{"table", table < 0
                               ? TJson()
                               : TJson(TableLabel(CatalogTables[static_cast<std::size_t>(table)].TableNo))},
                 {"breaker", std::move(breaker)},
                 {"accessories", std::move(accessories)}};
}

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
    const TExpected<TJson> doc = ParseJsonDocument(ADocument);
    if (!doc)
        return doc.error();
    return ReadConfiguration(*doc, AFields);
}

} // namespace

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
    TJson pick;
    if (doc->is_object()) {
        if (const auto it = doc->find(PickKey); it != doc->end()) {
            pick = std::move(*it);
            doc->erase(it);
        }
        // An answer goes back in as it stands.
        doc->erase(CompleteKey);
    }
    const TExpected<TConfigurationInput> in = ReadConfiguration(*doc);
    if (!in)
        return in.error();
    TQuestionnaireSession session;
    session.Take(in->Selections, 0);
    if (!pick.is_null())
        if (const TExpected<TPick> picked = ReadPick(pick, session); !picked)
            return picked.error();
    return TJson{{"breaker", BreakerTextsJson(session.Selections())},
                 {"accessories", AccessoryTextsJson(session.Selections())},
                 {CompleteKey, session.Complete()}};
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
    return TPdfAnswer{session->Pdf(ADate), session->Texts().OrderCode};
}

} // namespace rk38
