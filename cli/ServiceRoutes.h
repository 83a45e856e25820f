#pragma once
// The routes of rk38-cli serve: which path runs which command, which requests a route refuses before
// its body is read, and the answer of a request taken. No HTTP library and no socket here: the
// connection layer (cli/HttpExchange.h) hands over what it has parsed and writes the answer back.

#include "commands/IsoDate.h"
#include "platform/base/Expected.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rk38 {

// An answer before it is written: status, body and its type, and the headers of its own.
struct TServiceAnswer {
    int Status = 200;
    std::string ContentType;
    std::string Body;
    std::vector<std::pair<std::string, std::string>> Headers;
};

// What the routes ask of the running service: whether it takes work (the readiness probe), and its
// metrics in Prometheus' text format.
class TServiceProbe {
public:
    virtual ~TServiceProbe() = default;
    virtual bool Ready() const = 0;
    virtual std::string MetricsText() const = 0;
};

// A request as the routes see it: the path percent-decoded, the query's parameters decoded in order,
// and the body (decoded when it came compressed).
struct TServiceRequest {
    std::string Method;
    std::string Path;
    std::vector<std::pair<std::string, std::string>> Query;
    std::string Body;
    std::optional<TIsoDate> Date;                  // the date parameter, read once by ScreenQuery
    const TServiceProbe* Probe = nullptr;          // none: ready, no metrics
    const struct TServiceLimits* Limits = nullptr; // for the description; none: the defaults
};

struct TRoute;

// What the description (cli/ServiceContract.h) says of each route: its name ("/v1/decode/{code}"),
// POST or GET, the query parameter it takes.
struct TRouteView {
    std::string_view Name;
    bool Post;
    std::string_view Param;
};
std::vector<TRouteView> RouteViews();

// The route of a path, or none.
const TRoute* FindRoute(std::string_view APath);

// Whether the route reads the request's body (POST); the others take GET and HEAD and never read one.
bool TakesBody(const TRoute& ARoute);

// The route's name in the metrics and the description: its path, "{code}" for the part that varies.
std::string_view RouteName(const TRoute& ARoute);

// An answer with an error: {"error": "..."} and the status; with the error's place when it has one
// ("row" and "offered" for a row's value, "field" for a key or parameter, "offered" for a choice).
TServiceAnswer ErrorAnswer(int AStatus, std::string AMessage);
TServiceAnswer ErrorAnswer(int AStatus, const TError& AError);

// What the path and method of a request are refused with (404 with the list of routes, 405 with Allow),
// if anything; ARoute is the route of the path then.
std::optional<TServiceAnswer> ScreenRoute(std::string_view AMethod, std::string_view APath,
                                          const TRoute*& ARoute);

// What the query parameters of a request for ARoute are refused with, if anything; the date they give
// is kept in ARequest for the answer.
std::optional<TServiceAnswer> ScreenQuery(const TRoute& ARoute, TServiceRequest& ARequest);

// The answer of a request that passed both screens.
TServiceAnswer AnswerRoute(const TRoute& ARoute, const TServiceRequest& ARequest);

} // namespace rk38
