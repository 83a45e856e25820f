#pragma once
// The routes of rk38-cli serve: which path runs which command, which requests a route refuses before
// its body is read, and the answer of a request taken. No HTTP library and no socket here: the
// connection layer (cli/HttpExchange.h) hands over what it has parsed and writes the answer back.

#include "commands/IsoDate.h"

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

// A request as the routes see it: the path percent-decoded, the query's parameters decoded in order,
// and the body (decoded when it came compressed).
struct TServiceRequest {
    std::string Method;
    std::string Path;
    std::vector<std::pair<std::string, std::string>> Query;
    std::string Body;
    std::optional<TIsoDate> Date; // the date parameter, read once by ScreenQuery
};

struct TRoute;

// The route of a path, or none.
const TRoute* FindRoute(std::string_view APath);

// Whether the route reads the request's body (POST); the others take GET and HEAD and never read one.
bool TakesBody(const TRoute& ARoute);

// An answer with an error: {"error": "..."} and the status.
TServiceAnswer ErrorAnswer(int AStatus, std::string AMessage);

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
