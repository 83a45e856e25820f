#pragma once
// rk38-cli serve: the answers of offers, describe, pdf and decode over HTTP/1.1 from one long-running
// process. The service keeps nothing between requests, reads and writes no file and takes no path; it
// only turns requests into calls of the shared commands (commands/Commands.h, through the routes of
// cli/ServiceRoutes.h) and their answers into responses. This header does not show the HTTP library
// (Boost.Beast over Asio).

#include "commands/Commands.h"
#include "commands/ListenAddress.h"
#include "platform/base/Expected.h"

#include <chrono>
#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>

namespace rk38 {

// The limits of the service, stated once; the README documents the defaults.
struct TServiceLimits {
    // A request body above this is refused with 413 before it is read (by its Content-Length, also after
    // Expect: 100-continue, or as soon as a chunked or compressed body grows past it): the command line's
    // limit for an input document.
    std::size_t MaxBodyBytes = MaxInputBytes;
    // The request line and headers together; a head that grows past this is refused with 431.
    std::size_t MaxHeadBytes = 64 * 1024;
    // The request target (path and query) as sent; a longer one is refused with 414.
    std::size_t MaxTargetBytes = 8 * 1024;
    // A request not received whole within this, from its first byte, is dropped without an answer.
    std::chrono::milliseconds ReadTimeout{10'000};
    // An answer that the client does not take within this is abandoned with its connection.
    std::chrono::milliseconds WriteTimeout{10'000};
    // A kept-alive connection with no request for this long is closed.
    std::chrono::milliseconds IdleTimeout{5'000};
    // Requests on one connection before the service closes it, so that the balancer's and the clients'
    // connections are renewed now and then.
    std::size_t KeepAliveRequests = 100;
    // Open connections; while this many are open the service accepts no more, and new connections wait
    // in the system's queue. An open connection costs its buffers (some KiB), never a thread.
    std::size_t MaxConnections = 10'000;
    // From a stop request on, /v1/ready answers 503 for this long while everything else is answered as
    // before; then the service stops accepting and ends. 0: it stops at once.
    std::chrono::milliseconds DrainTime{0};
};

// The worker threads by default: one per core. They serve every connection in turn; a request holds
// one only while its answer is computed.
unsigned DefaultServiceThreads();

struct TServiceOptions {
    TListenAddress Listen;
    unsigned Threads = DefaultServiceThreads();
    TServiceLimits Limits;
};

// One HTTP service: bind, run, stop. Every request is logged to ALog as one line (method, path, status,
// body bytes, milliseconds); never a request body or a query string.
class THttpService {
public:
    THttpService(const TServiceOptions& AOptions, std::ostream& ALog);
    ~THttpService();
    THttpService(const THttpService&) = delete;
    THttpService& operator=(const THttpService&) = delete;

    // Opens the listening socket: the port it listens on, or the Russian reason it cannot.
    TExpected<int> Bind();
    // Answers requests until Stop; returns once every request that had arrived is answered. False when
    // the listening socket failed.
    bool Run();
    // Stops taking connections and requests, after the drain time (during which /v1/ready answers 503);
    // safe from any thread, at any time.
    void Stop();

private:
    class TServer;
    std::unique_ptr<TServer> FServer;
};

// The serve command: binds, tells the address on AErr, answers until SIGTERM or SIGINT, then returns
// ExitSuccess once the requests in flight are answered (ExitFailure when it cannot listen).
int RunServe(const TServiceOptions& AOptions, std::ostream& AErr);

} // namespace rk38
