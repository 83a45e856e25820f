/*
 * Turns the bytes of one HTTP/1.1 request into one finished answer, keeping the parse state
 * between calls so that input may arrive in pieces of any size. Feed drives the Beast parser: the
 * head is parsed first and checked by OnHead, then the body is collected and passed to OnBody.
 * Refusals and route answers alike end in Finish, which decides whether the connection closes and
 * lays out the answer's bytes. The free functions above the class read the head, the target and
 * the framing from plain strings, so they also work on a head that the parser rejected. An
 * exchange serves a single request: its state is not reset after an answer.
 */
#include "cli/HttpExchange.h"

#include "platform/pdf/Inflate.h"
#include "platform/text/Hex.h"
#include "platform/text/TextRules.h"

#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/status.hpp>
#include <boost/beast/http/string_body.hpp>

#include <algorithm>
#include <limits>
#include <optional>
#include <strings.h>

namespace rk38 {

namespace http = boost::beast::http;

// Defined here so that the header needs no Beast include; the exchange holds it through a
// unique_ptr.
struct THttpExchange::TParser {
    http::request_parser<http::string_body> Parser;
};

namespace {

using TFields = std::vector<std::pair<std::string, std::string>>;

// The head of a request as the checks below need it, whether Beast's parser took it or refused it for
// its framing (two lengths, a length beside chunks: then it is read here to say which).
struct THead {
    std::string Method;
    std::string Target;
    unsigned Version = 11;
    TFields Fields;

    // The views point into the strings of Fields, so they hold only while this head lives and
    // Fields is unchanged. Repeated fields come back in their order of arrival, which lets the
    // callers detect duplicates by the size of the result.
    std::vector<std::string_view> Values(std::string_view AName) const {
        std::vector<std::string_view> values;
        for (const auto& [name, value] : Fields)
            if (name.size() == AName.size() && ::strncasecmp(name.data(), AName.data(), AName.size()) == 0)
                values.push_back(value);
        return values;
    }
};

// The sizes are compared first because strncasecmp looks only at the given number of characters:
// without that, "gzip" would equal the start of "gzipped".
bool IEquals(std::string_view A, std::string_view B) {
    return A.size() == B.size() && ::strncasecmp(A.data(), B.data(), A.size()) == 0;
}

// Strips spaces and tabs only and copies nothing: the result is a view into the caller's text.
std::string_view Trimmed(std::string_view AText) {
    while (!AText.empty() && (AText.front() == ' ' || AText.front() == '\t'))
        AText.remove_prefix(1);
    while (!AText.empty() && (AText.back() == ' ' || AText.back() == '\t'))
        AText.remove_suffix(1);
    return AText;
}

// The fields at the start of ABytes, up to the end of the head.
TFields FieldsOfBytes(std::string_view ABytes) {
    TFields fields;
    // Without an empty line find gives npos and the whole input is taken, so a head cut short
    // still yields the fields that are there.
    ABytes = ABytes.substr(0, ABytes.find("\r\n\r\n"));
    for (std::size_t at = 0; at < ABytes.size();) {
        // On the last line find gives npos and min turns it into the end of the text; at then
        // passes the size and the loop stops. A line without a colon is skipped.
        const std::size_t end = std::min(ABytes.find("\r\n", at), ABytes.size());
        const std::string_view line = ABytes.substr(at, end - at);
        at = end + 2;
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos)
            fields.emplace_back(line.substr(0, colon), Trimmed(line.substr(colon + 1)));
    }
    return fields;
}

// The head as the parser has taken it.
THead HeadOfParser(const http::request_parser<http::string_body>& AParser) {
    // Names and values are copied, so the head stays usable whatever the parser does next.
    const auto& message = AParser.get();
    THead head;
    head.Method = std::string(message.method_string());
    head.Target = std::string(message.target());
    head.Version = message.version();
    for (const auto& field : message)
        head.Fields.emplace_back(std::string(field.name_string()), std::string(field.value()));
    return head;
}

// The value of a hexadecimal digit in either case ('B' gives 1 + 10 = 11), or -1 for another
// character, which keeps "no digit" apart from the digit 0.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// %XX decoded (an incomplete one kept as it is); in a query also "+" as a space.
std::string PercentDecoded(std::string_view AText, bool AQuery) {
    std::string s;
    for (std::size_t i = 0; i < AText.size(); ++i) {
        // "%2F" gives 2 * 16 + 15 = 47, a slash, and i skips both digits. "%4" at the end or "%zz"
        // fails the test and is copied character by character. The text is decoded once only:
        // "%2541" becomes "%41" and stays so.
        if (AText[i] == '%' && i + 2 < AText.size() && HexValue(AText[i + 1]) >= 0 &&
            HexValue(AText[i + 2]) >= 0) {
            s += static_cast<char>(HexValue(AText[i + 1]) * 16 + HexValue(AText[i + 2]));
            i += 2;
        } else if (AQuery && AText[i] == '+') {
            s += ' ';
        } else {
            s += AText[i];
        }
    }
    return s;
}

// The path and the query's parameters of a request target.
void ReadTarget(std::string_view ATarget, TServiceRequest& ARequest) {
    const std::size_t mark = ATarget.find('?');
    ARequest.Path = PercentDecoded(ATarget.substr(0, mark), false);
    if (mark == std::string_view::npos)
        return;
    // The query is split at "&" and "=" before anything is decoded, so an encoded "%26" or "%3D"
    // stays inside its name or value. "x=1&&y" gives x with "1" and y with an empty value; the
    // empty part between is dropped. Repeated names are kept in order.
    std::string_view query = ATarget.substr(mark + 1);
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view part = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (part.empty())
            continue;
        const std::size_t eq = part.find('=');
        ARequest.Query.emplace_back(PercentDecoded(part.substr(0, eq), true),
                                    eq == std::string_view::npos ? ""
                                                                 : PercentDecoded(part.substr(eq + 1), true));
    }
}

// An empty text is not a number, so an empty Content-Length is refused as well.
bool IsDigits(std::string_view AText) {
    return !AText.empty() &&
           std::all_of(AText.begin(), AText.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string TooLarge(std::size_t ALimit) {
    return "Тело запроса больше " + std::to_string(ALimit) + " байт.";
}

// Whether the head declares a body: a length other than 0, or chunks.
bool DeclaresBody(const THead& AHead) {
    // OnHead passes this result to Finish: a request refused or answered from its head alone
    // closes the connection only if a body would be left unread on it.
    const auto lengths = AHead.Values("Content-Length");
    return !AHead.Values("Transfer-Encoding").empty() || (!lengths.empty() && lengths.front() != "0");
}

// What is wrong with the framing and size of the body that a head declares, if anything.
std::optional<TServiceAnswer> ScreenFraming(const THead& AHead, const TServiceLimits& ALimits) {
    const auto lengths = AHead.Values("Content-Length");
    const auto codings = AHead.Values("Transfer-Encoding");
    // Two framing fields could be read as two different ends of the body, and the next request
    // would then start at the wrong byte, so even equal repeats are refused.
    if (lengths.size() > 1 || codings.size() > 1 || (!lengths.empty() && !codings.empty()))
        return ErrorAnswer(400,
                           "Длина тела запроса задана противоречиво (Content-Length, Transfer-Encoding).");
    if (!codings.empty() && codings.front() != "chunked")
        return ErrorAnswer(400, "Transfer-Encoding " + Quoted(codings.front()) +
                                    " не поддерживается; тело передаётся целиком или частями (chunked).");
    if (!lengths.empty()) {
        const std::string_view length = lengths.front();
        if (!IsDigits(length))
            return ErrorAnswer(400, "Заголовок Content-Length " + Quoted(length) + " — не длина тела.");
        // The digit count is tested first: 18 digits are at most 999999999999999999, which fits
        // stoull, while a longer text would risk an out-of-range exception. Longer ones are
        // refused as too large without conversion.
        if (length.size() > 18 || std::stoull(std::string(length)) > ALimits.MaxBodyBytes)
            return ErrorAnswer(413, TooLarge(ALimits.MaxBodyBytes));
    }
    return std::nullopt;
}

// The content codings read: none, gzip and deflate (zlib).
bool KnownCoding(std::string_view ACoding) {
    return ACoding.empty() || IEquals(ACoding, "identity") || IEquals(ACoding, "gzip") ||
           IEquals(ACoding, "deflate");
}

// A path as the log shows it: percent-encoded outside plain ASCII, so that no byte of a request can
// break or forge a log line.
std::string LoggedPathOf(std::string_view APath) {
    if (APath.empty())
        return "-";
    // A percent sign is not let through as it is either, since the path is already decoded here
    // and a bare "%" in the log could be taken for an escape.
    return PercentEncoded(APath, [](unsigned char c) { return c > ' ' && c < 0x7F && c != '%'; });
}

// Keeps capital letters only, so "GeT" is logged as "GT" and a method without any as "-".
std::string LoggedMethodOf(std::string_view AMethod) {
    std::string s;
    for (char c : AMethod)
        if (c >= 'A' && c <= 'Z')
            s += c;
    return s.empty() ? "-" : s;
}

// Orders headers by name without regard to case. The casts matter because tolower is undefined for
// negative char values.
bool HeaderLess(const std::pair<std::string, std::string>& A, const std::pair<std::string, std::string>& B) {
    return std::lexicographical_compare(
        A.first.begin(), A.first.end(), B.first.begin(), B.first.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) < std::tolower(static_cast<unsigned char>(b));
        });
}

} // namespace

// ALimits is kept by reference, and FRequest points to it and to AProbe, so both must outlive the
// exchange.
THttpExchange::THttpExchange(const TServiceLimits& ALimits, bool ALast, const TServiceProbe* AProbe)
    : FLimits(ALimits), FLast(ALast), FParser(std::make_unique<TParser>()) {
    FRequest.Probe = AProbe;
    FRequest.Limits = &FLimits;
    http::request_parser<http::string_body>& parser = FParser->Parser;
    // Beast takes the head limit as 32 bits, so a larger setting is clamped instead of wrapping to
    // a small one.
    parser.header_limit(static_cast<std::uint32_t>(std::min<std::size_t>(FLimits.MaxHeadBytes, UINT32_MAX)));
    // The head comes alone, so that its length and framing are checked before a byte of the body is read;
    // the body's limit is set then (no limit here: Beast 1.74 takes boost::none for a limit of 0).
    parser.body_limit(std::numeric_limits<std::uint64_t>::max());
    parser.eager(false);
}

// Defined where TParser is complete, as the unique_ptr needs that to delete it.
THttpExchange::~THttpExchange() = default;

std::string_view THttpExchange::ContinueBytes() {
    return "HTTP/1.1 100 Continue\r\n\r\n";
}

THttpExchange::TStep THttpExchange::Feed(std::string_view AInput, std::size_t& AUsed) {
    http::request_parser<http::string_body>& parser = FParser->Parser;
    AUsed = 0;
    boost::system::error_code ec;
    if (!FHeadRead) {
        // The parser takes the request line as soon as it is whole, the fields once they all are.
        const std::size_t used = parser.put(boost::asio::buffer(AInput.data(), AInput.size()), ec);
        AUsed = used;
        AInput.remove_prefix(used);
        if (ec == http::error::need_more)
            return TStep::NeedMore;
        if (ec == http::error::header_limit) {
            // The rest of the input is reported as used: the connection closes after this answer,
            // so no later request may be read from these bytes.
            AUsed += AInput.size();
            return Finish(ErrorAnswer(431, "Заголовки запроса больше " +
                                               std::to_string(FLimits.MaxHeadBytes) + " байт."),
                          true);
        }
        if (ec == http::error::bad_content_length || ec == http::error::bad_transfer_encoding) {
            // The framing is refused below, with the reason, after the path and the method. The parser
            // holds the fields before the one it refused, the rest are still in AInput.
            THead head = HeadOfParser(parser);
            for (auto& field : FieldsOfBytes(AInput))
                head.Fields.push_back(std::move(field));
            AUsed += AInput.size();
            FHeadRead = true;
            ReadTarget(head.Target, FRequest);
            FLoggedMethod = LoggedMethodOf(head.Method);
            FLoggedPath = LoggedPathOf(FRequest.Path);
            if (std::optional<TServiceAnswer> refusal = ScreenRoute(head.Method, FRequest.Path, FRoute))
                return Finish(std::move(*refusal), true);
            // If the framing check finds nothing to name, the general refusal stands in, because
            // the parser cannot go on after its error.
            std::optional<TServiceAnswer> refusal = ScreenFraming(head, FLimits);
            return Finish(refusal ? std::move(*refusal) : ErrorAnswer(400, "Запрос HTTP составлен неверно."),
                          true);
        }
        if (ec) {
            AUsed += AInput.size();
            return Finish(ErrorAnswer(400, "Запрос HTTP составлен неверно."), true);
        }
        FHeadRead = true;
        // NeedMore here means that a body is expected, and the loop below goes on with what is
        // left of AInput. After Continue that rest is not counted in AUsed, so the caller hands it
        // over again.
        const TStep step = OnHead();
        if (step != TStep::NeedMore)
            return step;
    }
    while (!parser.is_done()) {
        if (AInput.empty())
            return TStep::NeedMore;
        const std::size_t used = parser.put(boost::asio::buffer(AInput.data(), AInput.size()), ec);
        AUsed += used;
        AInput.remove_prefix(used);
        if (ec == http::error::need_more)
            return TStep::NeedMore;
        // A declared length was already checked in OnHead; this catches a chunked body, whose
        // total shows only as the chunks arrive.
        if (ec == http::error::body_limit)
            return Finish(ErrorAnswer(413, TooLarge(FLimits.MaxBodyBytes)), true);
        if (ec)
            return Finish(ErrorAnswer(400, "Тело запроса не получено целиком."), true);
        // If the parser takes nothing and reports no error, the same bytes would be offered
        // forever; wait for more instead.
        if (used == 0 && !parser.is_done())
            return TStep::NeedMore;
    }
    return OnBody();
}

THttpExchange::TStep THttpExchange::OnHead() {
    http::request_parser<http::string_body>& parser = FParser->Parser;
    const THead head = HeadOfParser(parser);
    const bool body = DeclaresBody(head);
    // Set before the first Finish below, which leaves the body out of an answer to HEAD.
    FHead = parser.get().method() == http::verb::head;
    FLoggedMethod = LoggedMethodOf(head.Method);
    // Checked before the target is decoded; the logged path stays "-" for such a request.
    if (head.Target.size() > FLimits.MaxTargetBytes)
        return Finish(ErrorAnswer(414, "Адрес запроса слишком длинный."), true);
    ReadTarget(head.Target, FRequest);
    FRequest.Method = head.Method;
    FLoggedPath = LoggedPathOf(FRequest.Path);
    const auto hosts = head.Values("Host");
    if (hosts.size() > 1 || (head.Version == 11 && hosts.empty()))
        return Finish(ErrorAnswer(400, hosts.empty() ? "В запросе HTTP/1.1 нет заголовка Host."
                                                     : "Заголовок Host задан больше одного раза."),
                      true);

    // FRoute must be set once this passes, as the steps below dereference it. The order of the
    // checks decides which refusal a request with several faults gets: the route comes before
    // framing, query and coding.
    if (std::optional<TServiceAnswer> refusal = ScreenRoute(head.Method, FRequest.Path, FRoute))
        return Finish(std::move(*refusal), body);
    if (std::optional<TServiceAnswer> refusal = ScreenFraming(head, FLimits))
        return Finish(std::move(*refusal), body);
    if (std::optional<TServiceAnswer> refusal = ScreenQuery(*FRoute, FRequest))
        return Finish(std::move(*refusal), body);
    const auto codings = head.Values("Content-Encoding");
    if (codings.size() > 1 || (codings.size() == 1 && !KnownCoding(codings.front())))
        return Finish(ErrorAnswer(415, "Такое сжатие тела запроса (Content-Encoding) не поддерживается."),
                      body);

    if (!TakesBody(*FRoute)) {
        // A body sent with a GET is never read: the connection closes after the answer.
        TServiceAnswer answer = AnswerRoute(*FRoute, FRequest);
        return Finish(std::move(answer), body);
    }
    // The real limit replaces the unlimited one before any body byte is parsed, and eager mode
    // lets one call to put take as much of the body as it can.
    parser.body_limit(FLimits.MaxBodyBytes);
    parser.eager(true);
    // Without a body the parser is already done after the head, and the route is answered with an
    // empty one.
    if (parser.is_done())
        return OnBody();
    // Returned at most once per exchange, since FHeadRead keeps Feed from coming back here. Other
    // expectations are ignored.
    const auto expect = head.Values("Expect");
    if (expect.size() == 1 && IEquals(expect.front(), "100-continue") && head.Version == 11)
        return TStep::Continue;
    return TStep::NeedMore;
}

THttpExchange::TStep THttpExchange::OnBody() {
    auto& message = FParser->Parser.get();
    FRequest.Body = std::move(message.body());
    const std::string_view coding(message[http::field::content_encoding].data(),
                                  message[http::field::content_encoding].size());
    if (IEquals(coding, "gzip") || IEquals(coding, "deflate")) {
        std::string body;
        // 15 + 32 is zlib's window-bits value for the largest window with the gzip or zlib header
        // detected automatically, so one call serves both codings. The size limit applies again to
        // the inflated text, since a small compressed body can expand far beyond it.
        const TInflated inflated = InflateBounded(FRequest.Body, 15 + 32, FLimits.MaxBodyBytes, body);
        if (inflated != TInflated::Whole)
            return Finish(inflated == TInflated::TooLarge
                              ? ErrorAnswer(413, TooLarge(FLimits.MaxBodyBytes))
                              : ErrorAnswer(400, "Тело запроса не получено целиком."),
                          false);
        FRequest.Body = std::move(body);
    }
    return Finish(AnswerRoute(*FRoute, FRequest), false);
}

THttpExchange::TStep THttpExchange::Finish(TServiceAnswer AAnswer, bool ADiscard) {
    const auto& message = FParser->Parser.get();
    FDiscards = ADiscard;
    // Without a whole head the client's wish about the connection is unknown, so it closes too.
    FCloses = ADiscard || FLast || !FHeadRead || !message.keep_alive();
    FStatus = AAnswer.Status;
    FBodyBytes = FHead ? 0 : AAnswer.Body.size();

    TFields headers = std::move(AAnswer.Headers);
    if (FCloses)
        headers.emplace_back("Connection", "close");
    // For HEAD this is still the size of the body that GET would send, although FBodyBytes is 0
    // and no body is written.
    headers.emplace_back("Content-Length", std::to_string(AAnswer.Body.size()));
    if (!AAnswer.ContentType.empty())
        headers.emplace_back("Content-Type", AAnswer.ContentType);
    // IdleTimeout is divided by 1000 and rounded down, but at least 1 is announced: a count of
    // 1500 gives 1, and so does 400.
    if (!FCloses)
        headers.emplace_back("Keep-Alive",
                             "timeout=" +
                                 std::to_string(std::max<long long>(
                                     1, static_cast<long long>(FLimits.IdleTimeout.count() / 1000))) +
                                 ", max=" + std::to_string(FLimits.KeepAliveRequests));
    // The order of the headers depends on their names alone, not on who added them; the stable
    // sort keeps headers of the same name in the order given.
    std::stable_sort(headers.begin(), headers.end(), HeaderLess);

    std::string& out = FAnswerBytes;
    out = "HTTP/1.1 " + std::to_string(AAnswer.Status) + " " +
          std::string(http::obsolete_reason(static_cast<http::status>(AAnswer.Status))) + "\r\n";
    for (const auto& [name, value] : headers)
        out.append(name).append(": ").append(value).append("\r\n");
    out += "\r\n";
    if (!FHead)
        out += AAnswer.Body;
    return TStep::Answer;
}

} // namespace rk38
