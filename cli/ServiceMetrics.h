#pragma once
// The service's metrics in Prometheus' text format: requests and their latency per endpoint and status,
// open connections, requests in flight, the process's memory. A label holds a route's name and a
// status, never anything of a request.

#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace rk38 {

class TServiceMetrics {
public:
    void Opened() { ++FOpen; }
    void Closed() { --FOpen; }
    void Started() { ++FInFlight; }
    // A request answered: its route's name, its status, the seconds from its first byte to its answer.
    void Answered(std::string_view AEndpoint, int AStatus, double ASeconds);
    // A request dropped unanswered (its time ran out, or the client went away).
    void Dropped() { --FInFlight; }

    std::string Text() const;

    // The upper bounds of the latency buckets, in seconds.
    static constexpr std::array<double, 13> Buckets{0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1,
                                                    0.25,  0.5,    1,     2.5,  5,     10};

private:
    struct TSeries {
        std::array<unsigned long long, Buckets.size()> Counts{};
        unsigned long long Count = 0;
        double Sum = 0;
    };
    std::atomic<long long> FOpen{0}, FInFlight{0};
    mutable std::mutex FMutex;
    std::map<std::pair<std::string, int>, TSeries> FSeries;
};

// The resident memory of this process in bytes (0 where it cannot be told).
unsigned long long ResidentMemoryBytes();

} // namespace rk38
