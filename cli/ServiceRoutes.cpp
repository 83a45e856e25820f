/*
 * Answers the service's requests from one constant table that ties a path to its method, query
 * parameter and handler. A request goes through ScreenRoute, which finds the route, then
 * ScreenQuery, which stores the parsed date in the request, and then AnswerRoute, which chooses
 * the input and calls the handler. Handlers run a command and turn its result into a status: 400
 * for input it refuses, 500 for a file that could not be made. What a handler needs beyond its
 * input, such as the date, probe and limits, travels in TServiceRequest.
 */
#include "cli/ServiceRoutes.h"

#include "cli/ServiceContract.h"
#include "commands/Answers.h"
#include "commands/Commands.h"
#include "commands/FindJson.h"
#include "commands/IsoDate.h"
#include "commands/ProjectCommands.h"
#include "platform/text/Hex.h"
#include "platform/text/TextRules.h"
#include "project/ProjectOutput.h"
#include "report/Questionnaire.h"
#ifdef RK38_HAVE_XLSX
#include "project/ProjectXlsx.h"
#endif

#include <algorithm>
#include <array>
#include <exception>

namespace rk38 {

namespace {

using THandler = TServiceAnswer (*)(const TServiceRequest& ARequest, std::string_view AInput);

} // namespace

// One route a line: the path (for a prefix route, what comes before its input), whether the path only
// begins so, POST with a body or GET (and HEAD), the one query parameter taken, how the list of routes
// in a 404 names it (empty: not listed there), its name in the metrics and the description, and the
// command that answers it.
struct TRoute {
    std::string_view Path;
    bool Prefix;
    bool Post;
    std::string_view Param;
    std::string_view Shown;
    std::string_view Name;
    // Receives the input AnswerRoute has chosen: the rest of the path for a prefix route,
    // otherwise the body.
    THandler Handler;
};

namespace {

const char* const JsonType = "application/json; charset=utf-8";

TServiceAnswer JsonAnswer(int AStatus, const TJson& AJson) {
    return {AStatus, JsonType, DumpJson(AJson, false), {}};
}

// A JSON answer with 200, or the refusal of the input with 400.
TServiceAnswer JsonOrRefusal(const TExpected<TJson>& AAnswer) {
    return AAnswer ? JsonAnswer(200, *AAnswer) : ErrorAnswer(400, AAnswer.error());
}

// The date of the pdf route's query: a "+" of the zone arrives as a space when the client did not
// percent-encode it, and a space never belongs in a date.
std::string DateParamText(const std::string& AText) {
    std::string text = AText;
    // Every space is replaced, wherever it stands: "10:00 03:00" becomes "10:00+03:00". Whether
    // the result is a date is left to ParseIsoDate.
    std::replace(text.begin(), text.end(), ' ', '+');
    return text;
}

// The questionnaire's file name for the browser or client that saves the answer: an ASCII name, and
// the Russian one in the RFC 5987 form.
std::string ContentDisposition(std::string_view AOrderCode) {
    const std::string name = QuestionnaireFileStem(AOrderCode) + ".pdf";
    // With letters and digits these are the characters RFC 5987 lets stand unescaped. The
    // apostrophe, "*" and "%" are missing because they have a meaning in the form itself; bytes of
    // Cyrillic letters fail the test too, as they lie outside ASCII.
    static constexpr std::string_view marks = "!#$&+-.^_`|~";
    return "attachment; filename=\"questionnaire.pdf\"; filename*=UTF-8''" +
           PercentEncoded(name, [](unsigned char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                      marks.find(static_cast<char>(c)) != std::string_view::npos;
           });
}

TServiceAnswer AnswerOffers(const TServiceRequest&, std::string_view AInput) {
    return JsonOrRefusal(OffersOfDocument(AInput));
}

// find's answer is written as text already, as the command line writes it.
TServiceAnswer AnswerFind(const TServiceRequest&, std::string_view AInput) {
    const TExpected<std::string> answer = FindDocumentText(AInput);
    if (!answer)
        return ErrorAnswer(400, answer.error());
    return {200, JsonType, *answer + "\n", {}};
}

TServiceAnswer AnswerDescribe(const TServiceRequest&, std::string_view AInput) {
    return JsonOrRefusal(DescribeDocument(AInput));
}

TServiceAnswer AnswerPdf(const TServiceRequest& ARequest, std::string_view AInput) {
    // ScreenQuery has filled Date if the query gave one; otherwise the current time is used.
    const TPdfDate date = ARequest.Date ? PdfDateOf(*ARequest.Date) : NowPdfDate();
    const TExpected<TPdfAnswer> answer = PdfOfDocument(AInput, date);
    // Two results are nested here: the outer error means the document was refused, so the client
    // gets 400; the inner one means that an accepted document gave no PDF, which is a 500.
    if (!answer)
        return ErrorAnswer(400, answer.error());
    if (!answer->Pdf)
        return ErrorAnswer(500, answer->Pdf.error());
    return {200,
            "application/pdf",
            *answer->Pdf,
            {{"Content-Disposition", ContentDisposition(answer->OrderCode)}}};
}

TServiceAnswer AnswerDecode(const TServiceRequest&, std::string_view AInput) {
    return JsonOrRefusal(DecodeJson(AInput));
}

TServiceAnswer AnswerHealth(const TServiceRequest&, std::string_view) {
    return JsonAnswer(200, HealthAnswer());
}

// The project PDF, CSV or XLSX of a project document: 400 for a refused document, 500 when the file
// cannot be made (a build without libxlsxwriter has no XLSX).
TServiceAnswer ProjectFile(const TServiceRequest& ARequest, std::string_view AInput, std::string_view AKind) {
    // The document is read before the kind is looked at, so a refused one gets 400 even in a build
    // that cannot write XLSX.
    const TExpected<TProject> project = ReadProjectDocument(AInput);
    if (!project)
        return ErrorAnswer(400, project.error().Message);
    const TPdfDate date = ARequest.Date ? PdfDateOf(*ARequest.Date) : NowPdfDate();
    // Starts as an empty text only to have a value; each branch below replaces it. The type starts
    // as CSV because the last branch does not set it.
    TExpected<std::string> file = std::string();
    std::string type = "text/csv; charset=utf-8";
    if (AKind == "pdf") {
        // Only the PDF demands this check here; CSV and XLSX go on without it.
        if (const TExpected<void> some = RequirePositions(*project); !some)
            return ErrorAnswer(400, some.error().Message);
        file = ProjectPdf(*project, date);
        type = "application/pdf";
    } else if (AKind == "xlsx") {
#ifdef RK38_HAVE_XLSX
        file = ProjectXlsx(*project, date);
#else
        file = TError{"Эта сборка службы не пишет XLSX (нет библиотеки libxlsxwriter)."};
#endif
        type = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
    } else {
        // Any kind other than "pdf" and "xlsx" ends here. No date is passed on, which is why the
        // CSV route declares no date parameter.
        file = ProjectCsv(*project);
    }
    // Errors of all three writers meet here, including the one set when XLSX is not built in.
    if (!file)
        return ErrorAnswer(500, file.error().Message);
    return {200,
            type,
            *file,
            {{"Content-Disposition", "attachment; filename=\"project." + std::string(AKind) + "\""}}};
}

TServiceAnswer AnswerProjectPdf(const TServiceRequest& ARequest, std::string_view AInput) {
    return ProjectFile(ARequest, AInput, "pdf");
}
TServiceAnswer AnswerProjectCsv(const TServiceRequest& ARequest, std::string_view AInput) {
    return ProjectFile(ARequest, AInput, "csv");
}
TServiceAnswer AnswerProjectXlsx(const TServiceRequest& ARequest, std::string_view AInput) {
    return ProjectFile(ARequest, AInput, "xlsx");
}
TServiceAnswer AnswerProjectDecode(const TServiceRequest&, std::string_view AInput) {
    const TExpected<TDecodedListAnswer> answer = DecodeListDocument(AInput, false);
    // Only the message is passed on, so this refusal carries no field or row, unlike those that
    // hand over the whole TError.
    return answer ? JsonAnswer(200, answer->Project) : ErrorAnswer(400, answer.error().Message);
}

// Ready while the service takes work; from a stop request on, for the drain time, 503, so that a
// balancer sends elsewhere before the service stops accepting.
TServiceAnswer AnswerReady(const TServiceRequest& ARequest, std::string_view) {
    // Without a probe the service counts as ready.
    if (ARequest.Probe && !ARequest.Probe->Ready())
        return ErrorAnswer(503, "Служба останавливается и новых запросов не принимает.");
    return JsonAnswer(200, TJson{{"status", "ready"}});
}

TServiceAnswer AnswerMetrics(const TServiceRequest& ARequest, std::string_view) {
    return {200,
            "text/plain; version=0.0.4; charset=utf-8",
            ARequest.Probe ? ARequest.Probe->MetricsText() : "",
            {}};
}

TServiceAnswer AnswerOpenApi(const TServiceRequest& ARequest, std::string_view) {
    // Without limits in the request, the description shows those of a default TServiceLimits.
    return JsonAnswer(200, OpenApiDocument(ARequest.Limits ? *ARequest.Limits : TServiceLimits{}));
}

// FindRoute takes the first match, so an exact path that begins with a prefix route's path must
// stand before it; at present none does. The order is also that of the list in a 404 and of
// RouteViews. ScreenQuery parses whatever parameter is named here as a date, so one of another
// kind needs a change there as well.
constexpr std::array Routes{
    TRoute{"/v1/offers", false, true, "", "/v1/offers", "/v1/offers", AnswerOffers},
    TRoute{"/v1/find", false, true, "", "/v1/find", "/v1/find", AnswerFind},
    TRoute{"/v1/describe", false, true, "", "/v1/describe", "/v1/describe", AnswerDescribe},
    TRoute{"/v1/pdf", false, true, "date", "/v1/pdf", "/v1/pdf", AnswerPdf},
    TRoute{"/v1/decode/", true, false, "", "/v1/decode/КОД", "/v1/decode/{code}", AnswerDecode},
    TRoute{"/v1/health", false, false, "", "/v1/health", "/v1/health", AnswerHealth},
    TRoute{"/v1/project/pdf", false, true, "date", "/v1/project/pdf", "/v1/project/pdf", AnswerProjectPdf},
    TRoute{"/v1/project/csv", false, true, "", "/v1/project/csv", "/v1/project/csv", AnswerProjectCsv},
    TRoute{"/v1/project/xlsx", false, true, "date", "/v1/project/xlsx", "/v1/project/xlsx",
           AnswerProjectXlsx},
    TRoute{"/v1/project/decode", false, true, "", "/v1/project/decode", "/v1/project/decode",
           AnswerProjectDecode},
    TRoute{"/v1/ready", false, false, "", "", "/v1/ready", AnswerReady},
    TRoute{"/metrics", false, false, "", "", "/metrics", AnswerMetrics},
    TRoute{"/v1/openapi.json", false, false, "", "", "/v1/openapi.json", AnswerOpenApi},
};

// Gives "POST /v1/offers, POST /v1/find, ..." in table order, leaving out routes whose Shown is
// empty.
std::string RouteList() {
    std::string list;
    for (const TRoute& r : Routes)
        if (!r.Shown.empty())
            list.append(list.empty() ? "" : ", ").append(r.Post ? "POST " : "GET ").append(r.Shown);
    return list;
}

} // namespace

// The pointer leads into the constant table, so it stays valid and must not be freed. A prefix
// route also matches with nothing after it: "/v1/decode/" reaches its handler with an empty input.
const TRoute* FindRoute(std::string_view APath) {
    for (const TRoute& r : Routes)
        if (r.Prefix ? APath.starts_with(r.Path) : APath == r.Path)
            return &r;
    return nullptr;
}

bool TakesBody(const TRoute& ARoute) {
    return ARoute.Post;
}

// Includes the routes that the 404 list leaves out.
std::vector<TRouteView> RouteViews() {
    std::vector<TRouteView> views;
    for (const TRoute& r : Routes)
        views.push_back({r.Name, r.Post, r.Param});
    return views;
}

std::string_view RouteName(const TRoute& ARoute) {
    return ARoute.Name;
}

TServiceAnswer ErrorAnswer(int AStatus, std::string AMessage) {
    // The inner call has one argument and is a different function, which builds the JSON body; it
    // is no recursion.
    return JsonAnswer(AStatus, ErrorAnswer(AMessage));
}

TServiceAnswer ErrorAnswer(int AStatus, const TError& AError) {
    return JsonAnswer(AStatus, ErrorJson(AError));
}

std::optional<TServiceAnswer> ScreenRoute(std::string_view AMethod, std::string_view APath,
                                          const TRoute*& ARoute) {
    // Set before any refusal: after a 404 ARoute is null, after a 405 it still points to the
    // route, so a caller can name it.
    ARoute = FindRoute(APath);
    if (!ARoute)
        return ErrorAnswer(404, "Адреса " + Quoted(APath) + " нет. Адреса службы: " + RouteList() + ".");
    // The comparison is exact, so "post" is refused. HEAD is let through wherever GET is and runs
    // the same handler.
    const bool allowed = ARoute->Post ? AMethod == "POST" : AMethod == "GET" || AMethod == "HEAD";
    if (allowed)
        return std::nullopt;
    // The message quotes the table's path, so for a decode request it shows "/v1/decode/" without
    // the code.
    TServiceAnswer refusal =
        ErrorAnswer(405, "Метод " + Quoted(AMethod) + " не подходит для " + Quoted(ARoute->Path) +
                             ": нужен " + (ARoute->Post ? "POST." : "GET."));
    refusal.Headers.emplace_back("Allow", ARoute->Post ? "POST" : "GET, HEAD");
    return refusal;
}

std::optional<TServiceAnswer> ScreenQuery(const TRoute& ARoute, TServiceRequest& ARequest) {
    // Parameters are checked in order and the first bad one decides the answer. A date accepted
    // before it stays in ARequest.
    for (const auto& param : ARequest.Query) {
        const std::string& name = param.first;
        TError refusal;
        refusal.Field = name;
        // The test for an empty Param matters for a query such as "?=x": its empty name would
        // equal the empty Param of a route that takes no parameter. A repeated name is refused at
        // its first occurrence, before its value is parsed.
        if (name != ARoute.Param || ARoute.Param.empty())
            refusal.Message = "Неизвестный параметр запроса " + Quoted(name) + ".";
        else if (std::count_if(ARequest.Query.begin(), ARequest.Query.end(),
                               [&](const auto& AOther) { return AOther.first == name; }) > 1)
            refusal.Message = "Параметр запроса " + Quoted(name) + " задан больше одного раза.";
        else if (const TExpected<TIsoDate> date = ParseIsoDate(name, DateParamText(param.second)); !date)
            refusal.Message = date.error().Message;
        else {
            ARequest.Date = *date;
            continue;
        }
        return ErrorAnswer(400, refusal);
    }
    return std::nullopt;
}

// ARoute must be the route found for ARequest.Path, since the prefix is cut off by length alone.
// An exception derived from std::exception becomes a 500 here instead of reaching the connection
// layer.
TServiceAnswer AnswerRoute(const TRoute& ARoute, const TServiceRequest& ARequest) {
    try {
        // For "/v1/decode/ABC" the 11 characters of the prefix are dropped and "ABC" remains.
        // Either way the input is a view into ARequest, not a copy, so it is valid only as long as
        // the request.
        const std::string_view input =
            ARoute.Prefix ? std::string_view(ARequest.Path).substr(ARoute.Path.size()) : ARequest.Body;
        return ARoute.Handler(ARequest, input);
    } catch (const std::exception& e) {
        return ErrorAnswer(500, std::string("Внутренняя ошибка: ") + e.what());
    }
}

} // namespace rk38
