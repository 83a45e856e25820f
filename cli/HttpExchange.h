#pragma once
// One request and its answer in HTTP/1.1, without a socket: the connection layer (cli/HttpService.cpp)
// hands over the bytes it reads and writes the bytes it is given, and keeps the clocks; the fuzz target
// hands over its input. Parsing is Boost.Beast's request parser; refusals, framing and the answer's
// bytes are here, the routes in cli/ServiceRoutes.h.

#include "cli/HttpService.h"
#include "cli/ServiceRoutes.h"

#include <memory>
#include <string>
#include <string_view>

namespace rk38 {

class THttpExchange {
public:
    // ALast: the connection closes after this answer whatever the request asks (its last request, or
    // the service is stopping).
    // AProbe answers the readiness probe and the metrics (none: ready, no metrics).
    THttpExchange(const TServiceLimits& ALimits, bool ALast, const TServiceProbe* AProbe = nullptr);
    ~THttpExchange();
    THttpExchange(const THttpExchange&) = delete;
    THttpExchange& operator=(const THttpExchange&) = delete;

    enum class TStep {
        NeedMore, // more bytes of the request are needed
        Continue, // the head asked for "100 Continue" and passed: write ContinueBytes, then more bytes
        Answer,   // the answer is ready: write AnswerBytes, then close if Closes
    };

    // Parses bytes from the start of AInput and tells how many it took in AUsed (the rest belongs to the
    // next request, or to more of this one once more bytes arrive). Call again with more bytes while
    // NeedMore or after Continue.
    TStep Feed(std::string_view AInput, std::size_t& AUsed);

    // What to write after Continue.
    static std::string_view ContinueBytes();

    // The answer (status line, headers, body) once Feed returned Answer.
    const std::string& AnswerBytes() const { return FAnswerBytes; }
    // Whether the connection closes after the answer (also because bytes of the request stay unread).
    bool Closes() const { return FCloses; }
    // The connection is to be closed after the answer without reading on, even when the client keeps
    // sending: the request was malformed or its body left unread.
    bool DiscardsInput() const { return FDiscards; }

    // For the log: the method (Latin capitals only, or "-"), the path percent-encoded outside printable
    // ASCII (or "-" while the head is not read), the status, the body bytes of the answer.
    const std::string& LoggedMethod() const { return FLoggedMethod; }
    const std::string& LoggedPath() const { return FLoggedPath; }
    int Status() const { return FStatus; }
    std::size_t BodyBytes() const { return FBodyBytes; }
    // The route's name for the metrics ("other" for a path that is none).
    std::string_view Endpoint() const { return FRoute ? RouteName(*FRoute) : "other"; }
    // Whether the head of the request has been read whole.
    bool HeadRead() const { return FHeadRead; }

private:
    struct TParser;
    TStep OnHead();
    TStep OnBody();
    TStep Finish(TServiceAnswer AAnswer, bool AClose);

    const TServiceLimits& FLimits;
    const bool FLast;
    std::unique_ptr<TParser> FParser;
    const TRoute* FRoute = nullptr;
    TServiceRequest FRequest;
    bool FHeadRead = false;
    bool FHead = false; // the method is HEAD: no body in the answer
    std::string FAnswerBytes;
    bool FCloses = false;
    bool FDiscards = false;
    std::string FLoggedMethod = "-", FLoggedPath = "-";
    int FStatus = 0;
    std::size_t FBodyBytes = 0;
};

} // namespace rk38
