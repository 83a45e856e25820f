// Arbitrary bytes from a client through the service's request parser and routes (THttpExchange), as the
// connection layer hands them over. Input: one control byte (how many bytes arrive at a time, so that
// heads and bodies are also cut at every place), then the bytes of the connection.
//
// Whatever arrives, every answer is one whole HTTP/1.1 answer: a status line of a known status, headers,
// a Content-Length equal to the body that follows (none after HEAD), and a body that is JSON or a PDF; an
// answer that closes the connection is the last one; the parser never takes more bytes than it was given.

#include "cli/HttpExchange.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace rk38;

void Check(bool ACondition, const char* AWhat, const std::string& AAnswer) {
    if (!ACondition) {
        std::fprintf(stderr, "violated: %s\nanswer: %s\n", AWhat, AAnswer.substr(0, 2000).c_str());
        std::abort();
    }
}

void CheckAnswer(const THttpExchange& AExchange) {
    const std::string& a = AExchange.AnswerBytes();
    Check(a.starts_with("HTTP/1.1 "), "status line", a);
    const int status = AExchange.Status();
    Check(status >= 200 && status <= 599 && a.substr(9, 3) == std::to_string(status), "status", a);
    const std::size_t end = a.find("\r\n\r\n");
    Check(end != std::string::npos, "end of the head", a);
    const std::size_t length = a.find("\r\nContent-Length: ");
    Check(length != std::string::npos && length < end, "Content-Length", a);
    const std::size_t declared = std::stoul(a.substr(length + 18));
    const std::string body = a.substr(end + 4);
    if (AExchange.BodyBytes() == 0 && body.empty())
        return; // HEAD, or an empty body
    Check(body.size() == declared, "Content-Length is the body's", a);
    if (body.starts_with("%PDF-"))
        return;
    Check(nlohmann::json::accept(body), "a JSON body", a);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize) {
    if (ASize < 1)
        return 0;
    const std::size_t chunk = 1 + AData[0] % 64;
    const std::string_view input(reinterpret_cast<const char*>(AData + 1), ASize - 1);
    static const TServiceLimits limits = [] {
        TServiceLimits l;
        l.MaxBodyBytes = 4096; // small, so that the fuzzer reaches the limits
        l.MaxHeadBytes = 2048;
        l.MaxTargetBytes = 512;
        return l;
    }();
    std::string buffer;
    std::size_t given = 0;
    for (int requests = 0; requests < 16; ++requests) {
        THttpExchange exchange(limits, false);
        THttpExchange::TStep next = THttpExchange::TStep::NeedMore;
        while (next != THttpExchange::TStep::Answer) {
            if (next == THttpExchange::TStep::NeedMore || buffer.empty()) {
                if (given == input.size())
                    return 0; // the client stopped sending: the connection layer times it out
                const std::size_t n = std::min(chunk, input.size() - given);
                buffer.append(input.substr(given, n));
                given += n;
            }
            std::size_t used = 0;
            next = exchange.Feed(buffer, used);
            Check(used <= buffer.size(), "took no more than it was given", buffer);
            buffer.erase(0, used);
        }
        CheckAnswer(exchange);
        if (exchange.Closes())
            return 0;
    }
    return 0;
}
