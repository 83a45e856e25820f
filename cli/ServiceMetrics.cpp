/*
 * Keeps the request counters and latency histograms behind a mutex and the two gauges in atomics,
 * and renders them all as Prometheus text on demand. Started must be followed by exactly one
 * Answered or Dropped, and Opened by one Closed, or the gauges drift. The resident memory is read
 * from the system at each rendering, not stored.
 */
#include "cli/ServiceMetrics.h"

#include <cstdio>

#ifdef _WIN32
// psapi.h needs the types of windows.h, so the order stays.
// clang-format off
#include <windows.h>
#include <psapi.h>
// clang-format on
#else
#include <unistd.h>
#endif

namespace rk38 {

void TServiceMetrics::Answered(std::string_view AEndpoint, int AStatus, double ASeconds) {
    --FInFlight;
    std::lock_guard lock(FMutex);
    // The first answer for an endpoint and status creates its series with zeroed counts.
    TSeries& s = FSeries[{std::string(AEndpoint), AStatus}];
    // Buckets are cumulative, as the format wants: an answer in 0.03 s raises the eight buckets
    // from 0.05 to 10, one in 12 s raises none and shows only in Count and Sum.
    for (std::size_t i = 0; i < Buckets.size(); ++i)
        if (ASeconds <= Buckets[i])
            ++s.Counts[i];
    ++s.Count;
    s.Sum += ASeconds;
}

std::string TServiceMetrics::Text() const {
    std::string out;
    char number[64];
    // Values are not escaped, so an endpoint name must hold no quote, backslash or newline.
    const auto labels = [](const std::pair<std::string, int>& AKey) {
        return "endpoint=\"" + AKey.first + "\",status=\"" + std::to_string(AKey.second) + "\"";
    };
    // Held to the end, so that a series' buckets, sum and count agree; the gauges change without
    // this lock.
    std::lock_guard lock(FMutex);
    out += "# HELP rk38_http_requests_total Requests answered, by endpoint and status.\n"
           "# TYPE rk38_http_requests_total counter\n";
    for (const auto& [key, s] : FSeries)
        out += "rk38_http_requests_total{" + labels(key) + "} " + std::to_string(s.Count) + "\n";
    out += "# HELP rk38_http_request_duration_seconds Time from a request's first byte to its answer "
           "written, by endpoint and status.\n"
           "# TYPE rk38_http_request_duration_seconds histogram\n";
    for (const auto& [key, s] : FSeries) {
        const std::string l = labels(key);
        for (std::size_t i = 0; i < Buckets.size(); ++i) {
            std::snprintf(number, sizeof number, "%g", Buckets[i]);
            out += "rk38_http_request_duration_seconds_bucket{" + l + ",le=\"" + number + "\"} " +
                   std::to_string(s.Counts[i]) + "\n";
        }
        // Count includes answers slower than the last bound, which makes it the +Inf bucket.
        out += "rk38_http_request_duration_seconds_bucket{" + l + ",le=\"+Inf\"} " + std::to_string(s.Count) +
               "\n";
        std::snprintf(number, sizeof number, "%.6f", s.Sum);
        out += "rk38_http_request_duration_seconds_sum{" + l + "} " + number + "\n";
        out += "rk38_http_request_duration_seconds_count{" + l + "} " + std::to_string(s.Count) + "\n";
    }
    out += "# HELP rk38_http_open_connections Connections open now.\n"
           "# TYPE rk38_http_open_connections gauge\n"
           "rk38_http_open_connections " +
           std::to_string(FOpen.load()) +
           "\n"
           "# HELP rk38_http_requests_in_flight Requests begun and not yet answered.\n"
           "# TYPE rk38_http_requests_in_flight gauge\n"
           "rk38_http_requests_in_flight " +
           std::to_string(FInFlight.load()) +
           "\n"
           "# HELP process_resident_memory_bytes Resident memory of the process.\n"
           "# TYPE process_resident_memory_bytes gauge\n"
           "process_resident_memory_bytes " +
           std::to_string(ResidentMemoryBytes()) + "\n";
    return out;
}

unsigned long long ResidentMemoryBytes() {
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    if (K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return counters.WorkingSetSize;
    return 0;
#else
    // statm gives sizes in pages, the second being the resident one; if the file can't be opened
    // or parsed, the result is 0.
    unsigned long long size = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%llu %llu", &size, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE));
#endif
}

} // namespace rk38
