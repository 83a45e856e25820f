/*
 * Carries a command from its input to its answer: the input is parsed, loaded into a fresh
 * TQuestionnaireSession, and the answer is read back from that session. Nothing is kept between
 * calls. The first step that refuses its input ends the command with that step's error. The offers
 * and describe document functions hand over to their counterparts for parsed input, while pick and
 * pdf drive a session themselves.
 */
#include "commands/Commands.h"

#include "commands/Answers.h"
#include "result/OrderCode.h"

namespace rk38 {

TJson OffersJson(const TSelections& ASel) {
    TQuestionnaireSession session;
    // Completeness is not required here, so a partly filled configuration gets its offers too.
    session.TakeRows(ASel);
    return OffersAnswer(session);
}

TExpected<TJson> DescribeJson(const TConfigurationInput& AInput) {
    // A missing row is refused before a session is built, so this error comes ahead of whatever
    // SessionOf may refuse.
    if (const TExpected<void> complete = RequireComplete(AInput.Selections); !complete)
        return complete.error();
    const TExpected<TQuestionnaireSession> read = SessionOf(AInput, {});
    if (!read)
        return read.error();
    return DescribeAnswer(*read);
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
    TQuestionnaireSession session;
    session.Take(decoded->Selections, decoded->Model);
    return ConfigurationAnswer(session.Selections(), session.Model());
}

namespace {

// The configuration of a document, with the questionnaire's fields read into AFields when given. A
// questionnaire PDF gives the questionnaire it carries, whose fields only the pdf command keeps.
TExpected<TConfigurationInput> ConfigurationOf(std::string_view ADocument,
                                               TQuestionnaireFields* AFields = nullptr) {
    const TExpected<TJson> doc = ParseQuestionnaireDocument(ADocument);
    if (!doc)
        return doc.error();
    TQuestionnaireFields ignored;
    // The pdf command passes its own AFields and keeps what is read. Without AFields, a PDF gets
    // the local "ignored", so its fields are read and dropped, while a JSON document passes null
    // on to ReadConfiguration.
    return ReadConfiguration(*doc, AFields == nullptr && IsPdfDocument(ADocument) ? &ignored : AFields);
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

TExpected<TJson> PickDocument(std::string_view ADocument) {
    TExpected<TJson> doc = ParseJsonDocument(ADocument);
    if (!doc)
        return doc.error();
    TJson pick;
    // Keys can be looked up and erased only in an object; any other JSON value goes unchanged to
    // ReadConfiguration. The pick is moved out before its entry is erased, because erasing
    // destroys the value and ends the iterator.
    if (doc->is_object()) {
        if (const auto it = doc->find(PickKey); it != doc->end()) {
            pick = std::move(*it);
            doc->erase(it);
        }
        // An answer goes back in as it stands.
        doc->erase(PickCompleteKey);
    }
    const TExpected<TConfigurationInput> in = ReadConfiguration(*doc);
    if (!in)
        return in.error();
    TQuestionnaireSession session;
    session.TakeRows(in->Selections);
    // The rows are already in the session, so the pick acts on the configuration as read. A
    // missing "pick" and an explicit null both leave it as it is.
    if (!pick.is_null())
        if (const TExpected<TPick> picked = ReadPick(pick, session); !picked)
            return picked.error();
    return PickAnswer(session);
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
    // Pdf is itself a TExpected, so a report that could not be prepared still arrives inside a
    // successful TPdfAnswer: callers have two results to check.
    return TPdfAnswer{session->Pdf(ADate), session->Texts().OrderCode};
}

} // namespace rk38
