#include "cli/HttpService.h"

#include "commands/Answers.h"
#include "commands/Commands.h"
#include "commands/IsoDate.h"
#include "commands/ProjectCommands.h"
#include "platform/text/Hex.h"
#include "platform/text/TextRules.h"
#include "project/ProjectOutput.h"
#ifdef RK38_HAVE_XLSX
#include "project/ProjectXlsx.h"
#endif
#include "report/Questionnaire.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

namespace rk38 {

namespace {

using TClock = std::chrono::steady_clock;

// ---------------------------------------------------------------------------------------------------
// Routes and refusals

enum class TRoute {
    Offers,
    Describe,
    Pdf,
    Decode,
    Health,
    ProjectPdf,
    ProjectCsv,
    ProjectXlsx,
    ProjectDecode
};

struct TRouteInfo {
    TRoute Route;
    std::string_view Path; // for Decode the prefix before the code
    bool Prefix;
    bool Post;                  // POST with a body; otherwise GET (and HEAD)
    std::string_view DateParam; // the one query parameter the route takes, if any
};

constexpr std::array<TRouteInfo, 9> Routes{{
    {TRoute::Offers, "/v1/offers", false, true, ""},
    {TRoute::Describe, "/v1/describe", false, true, ""},
    {TRoute::Pdf, "/v1/pdf", false, true, "date"},
    {TRoute::Decode, "/v1/decode/", true, false, ""},
    {TRoute::Health, "/v1/health", false, false, ""},
    {TRoute::ProjectPdf, "/v1/project/pdf", false, true, "date"},
    {TRoute::ProjectCsv, "/v1/project/csv", false, true, ""},
    {TRoute::ProjectXlsx, "/v1/project/xlsx", false, true, "date"},
    {TRoute::ProjectDecode, "/v1/project/decode", false, true, ""},
}};

constexpr std::string_view RouteList =
    "POST /v1/offers, POST /v1/describe, POST /v1/pdf, GET /v1/decode/КОД, GET /v1/health, "
    "POST /v1/project/pdf, POST /v1/project/csv, POST /v1/project/xlsx, POST /v1/project/decode";

const TRouteInfo* FindRoute(std::string_view APath) {
    for (const TRouteInfo& r : Routes)
        if (r.Prefix ? APath.starts_with(r.Path) : APath == r.Path)
            return &r;
    return nullptr;
}

// A request answered without running a command.
struct TRefusal {
    int Status = 400;
    std::string Message;
    std::string Allow; // 405: the methods the path takes
};

// The body the request declares: none, a length, or chunks.
bool DeclaresBody(const httplib::Request& AReq) {
    return AReq.has_header("Transfer-Encoding") ||
           (AReq.has_header("Content-Length") && AReq.get_header_value("Content-Length") != "0");
}

// The date of the pdf route's query: a "+" of the zone arrives as a space when the client did not
// percent-encode it, and a space never belongs in a date.
std::string DateParamText(const httplib::Request& AReq) {
    std::string text = AReq.get_param_value("date");
    std::replace(text.begin(), text.end(), ' ', '+');
    return text;
}

// What is wrong with a request before its body is read, if anything: the path, the method, the
// framing and size of the body, the query parameters. The date of the pdf route's query, read once here,
// goes to ADate.
std::optional<TRefusal> Screen(const httplib::Request& AReq, const TServiceLimits& ALimits,
                               std::optional<TIsoDate>& ADate) {
    const TRouteInfo* route = FindRoute(AReq.path);
    if (!route)
        return TRefusal{
            404, "Адреса " + Quoted(AReq.path) + " нет. Адреса службы: " + std::string(RouteList) + ".", ""};
    const bool allowed = route->Post ? AReq.method == "POST" : AReq.method == "GET" || AReq.method == "HEAD";
    if (!allowed)
        return TRefusal{405,
                        "Метод " + Quoted(AReq.method) + " не подходит для " + Quoted(route->Path) +
                            ": нужен " + (route->Post ? "POST." : "GET."),
                        route->Post ? "POST" : "GET, HEAD"};

    const std::size_t lengths = AReq.get_header_value_count("Content-Length");
    if (lengths > 1 || (lengths == 1 && AReq.has_header("Transfer-Encoding")))
        return TRefusal{400, "Длина тела запроса задана противоречиво (Content-Length, Transfer-Encoding).",
                        ""};
    if (AReq.has_header("Transfer-Encoding") && AReq.get_header_value("Transfer-Encoding") != "chunked")
        return TRefusal{400,
                        "Transfer-Encoding " + Quoted(AReq.get_header_value("Transfer-Encoding")) +
                            " не поддерживается; тело передаётся целиком или частями (chunked).",
                        ""};
    if (lengths == 1) {
        const std::string length = AReq.get_header_value("Content-Length");
        if (!IsDigits(length))
            return TRefusal{400, "Заголовок Content-Length " + Quoted(length) + " — не длина тела.", ""};
        if (length.size() > 18 || std::stoull(length) > ALimits.MaxBodyBytes)
            return TRefusal{413, "Тело запроса больше " + std::to_string(ALimits.MaxBodyBytes) + " байт.",
                            ""};
    }

    for (const auto& [name, value] : AReq.params) {
        if (name != route->DateParam || route->DateParam.empty())
            return TRefusal{400, "Неизвестный параметр запроса " + Quoted(name) + ".", ""};
        if (AReq.get_param_value_count(name) > 1)
            return TRefusal{400, "Параметр запроса " + Quoted(name) + " задан больше одного раза.", ""};
        const TExpected<TIsoDate> date = ParseIsoDate(name, DateParamText(AReq));
        if (!date)
            return TRefusal{400, date.error().Message, ""};
        ADate = *date;
    }
    return std::nullopt;
}

void SetJson(httplib::Response& ARes, int AStatus, const TJson& AJson) {
    ARes.status = AStatus;
    ARes.set_content(DumpJson(AJson, false), "application/json");
}

void SetError(httplib::Response& ARes, int AStatus, const std::string& AMessage) {
    SetJson(ARes, AStatus, ErrorAnswer(AMessage));
}

void Refuse(httplib::Response& ARes, const TRefusal& ARefusal) {
    SetError(ARes, ARefusal.Status, ARefusal.Message);
    if (!ARefusal.Allow.empty())
        ARes.set_header("Allow", ARefusal.Allow);
}

// The message of an error that the HTTP library itself answers (a malformed request line, an over-long
// address, an unknown content coding).
std::string LibraryErrorMessage(int AStatus) {
    switch (AStatus) {
    case 400:
        return "Запрос HTTP составлен неверно.";
    case 414:
        return "Адрес запроса слишком длинный.";
    case 415:
        return "Такое сжатие тела запроса (Content-Encoding) не поддерживается.";
    case 416:
        return "Диапазон (Range) задан неверно.";
    default:
        return "Ошибка HTTP " + std::to_string(AStatus) + ".";
    }
}

// AText with every byte that AKeep refuses written as %XX.
template <typename TKeep> std::string PercentEncoded(std::string_view AText, TKeep AKeep) {
    std::string s;
    for (char c : AText) {
        const auto u = static_cast<unsigned char>(c);
        if (AKeep(u)) {
            s += c;
        } else {
            s += '%';
            AppendHexByte(s, u);
        }
    }
    return s;
}

// The questionnaire's file name for the browser or client that saves the answer: an ASCII name, and
// the Russian one in the RFC 5987 form.
std::string ContentDisposition(std::string_view AOrderCode) {
    const std::string name = QuestionnaireFileStem(AOrderCode) + ".pdf";
    static constexpr std::string_view marks = "!#$&+-.^_`|~";
    return "attachment; filename=\"questionnaire.pdf\"; filename*=UTF-8''" +
           PercentEncoded(name, [](unsigned char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                      marks.find(static_cast<char>(c)) != std::string_view::npos;
           });
}

// A path as the log shows it: percent-encoded outside plain ASCII, so that no byte of a request can
// break or forge a log line.
std::string LoggedPath(std::string_view APath) {
    if (APath.empty())
        return "-";
    return PercentEncoded(APath, [](unsigned char c) { return c > ' ' && c < 0x7F && c != '%'; });
}

std::string LoggedMethod(std::string_view AMethod) {
    std::string s;
    for (char c : AMethod)
        if (c >= 'A' && c <= 'Z')
            s += c;
    return s.empty() ? "-" : s;
}

std::string UtcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

int Milliseconds(std::chrono::milliseconds ADuration) {
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(ADuration.count(), 0));
}

// ---------------------------------------------------------------------------------------------------
// One connection

// The socket of one connection as the HTTP library reads and writes it. Every request gets a deadline
// from its first byte and a cap on its size; past either, reads fail, nothing more is written and the
// connection is dropped. Writes wait at most the write timeout.
class TConnection final : public httplib::Stream {
public:
    TConnection(socket_t ASocket, const TServiceLimits& ALimits) : FSocket(ASocket), FLimits(ALimits) {}

    // Waits for the next request: true once bytes of it are there. False when the connection is idle for
    // the idle timeout, closed by the client, or when AStopping turns true with no request waiting.
    bool AwaitRequest(const std::function<bool()>& AStopping) {
        if (FBegin < FEnd)
            return true;
        const TClock::time_point until = TClock::now() + FLimits.IdleTimeout;
        for (;;) {
            const bool stopping = AStopping();
            const int wait =
                stopping ? 0
                         : std::min(100, Milliseconds(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             until - TClock::now())));
            pollfd p{FSocket, POLLIN, 0};
            const int ready = ::poll(&p, 1, std::max(wait, 0));
            if (ready > 0)
                return true;
            if (ready < 0 && errno != EINTR)
                return false;
            if (stopping || TClock::now() >= until)
                return false;
        }
    }

    // Starts the clock and the size count of a request whose first bytes have arrived.
    void BeginRequest() {
        FStart = TClock::now();
        FDeadline = FStart + FLimits.ReadTimeout;
        FRead = 0;
        FHeadDone = false;
        FCloseAfter = false;
        FMethod.clear();
        FPath.clear();
        FScreening.reset();
    }

    // The head (request line and headers) has been read: what the log needs of it.
    void HeadRead(const std::string& AMethod, const std::string& APath) {
        FHeadDone = true;
        FMethod = AMethod;
        FPath = APath;
    }

    // The request left unread bytes behind (a refused body): close after this answer.
    void CloseAfterResponse() { FCloseAfter = true; }
    bool ClosesAfterResponse() const { return FCloseAfter; }

    // Why the request was dropped unanswered; empty while it is not.
    const std::string& DropReason() const { return FDropReason; }

    // What Screen found in the head of the current request, once it has looked: its refusal, if any,
    // and the date of its query (pdf), read once for both the 100-continue answer and the routing.
    struct TScreening {
        std::optional<TRefusal> Refusal;
        std::optional<TIsoDate> Date;
    };
    std::optional<TScreening>& Screening() { return FScreening; }

    const std::string& Method() const { return FMethod; }
    const std::string& Path() const { return FPath; }
    double ElapsedMs() const {
        return std::chrono::duration<double, std::milli>(TClock::now() - FStart).count();
    }

    // Closes the socket. After a refused body it first lets the client read the answer: a close with
    // unread data would reset the connection and could discard the answer in flight.
    void Close() {
        if (FCloseAfter && FDropReason.empty()) {
            ::shutdown(FSocket, SHUT_WR);
            const TClock::time_point until = TClock::now() + std::chrono::milliseconds(500);
            std::array<char, 4096> sink;
            std::size_t drained = 0;
            while (drained < FLimits.MaxBodyBytes * 4) {
                const int wait = Milliseconds(
                    std::chrono::duration_cast<std::chrono::milliseconds>(until - TClock::now()));
                pollfd p{FSocket, POLLIN, 0};
                if (wait <= 0 || ::poll(&p, 1, wait) <= 0)
                    break;
                const ssize_t n = ::recv(FSocket, sink.data(), sink.size(), 0);
                if (n <= 0)
                    break;
                drained += static_cast<std::size_t>(n);
            }
        }
        ::shutdown(FSocket, SHUT_RDWR);
        ::close(FSocket);
    }

    bool is_readable() const override { return FBegin < FEnd || Poll(POLLIN, 0); }
    bool is_writable() const override { return FDropReason.empty() && Poll(POLLOUT, 0); }

    ssize_t read(char* APtr, size_t ASize) override {
        if (!FDropReason.empty())
            return -1;
        if (FBegin == FEnd && !Fill())
            return FDropReason.empty() && FEnd == 0 ? 0 : -1;
        const std::size_t n = std::min(ASize, FEnd - FBegin);
        std::copy_n(FBuffer.data() + FBegin, n, APtr);
        FBegin += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* APtr, size_t ASize) override {
        if (!FDropReason.empty())
            return -1;
        if (!Poll(POLLOUT, Milliseconds(FLimits.WriteTimeout)))
            return -1;
        return ::send(FSocket, APtr, ASize, MSG_NOSIGNAL);
    }

    void get_remote_ip_and_port(std::string& AIp, int& APort) const override { Address(false, AIp, APort); }
    void get_local_ip_and_port(std::string& AIp, int& APort) const override { Address(true, AIp, APort); }
    socket_t socket() const override { return FSocket; }

private:
    bool Poll(short AEvents, int AMilliseconds) const {
        pollfd p{FSocket, AEvents, 0};
        int ready;
        do
            ready = ::poll(&p, 1, AMilliseconds);
        while (ready < 0 && errno == EINTR);
        return ready > 0;
    }

    // Reads what the socket has into the buffer, waiting no longer than the request's deadline. False at
    // the end of the stream (FEnd == 0 then) or when the request is dropped.
    bool Fill() {
        FBegin = FEnd = 0;
        const std::size_t cap =
            FHeadDone ? FLimits.MaxHeadBytes + 8 * FLimits.MaxBodyBytes : FLimits.MaxHeadBytes;
        if (FRead >= cap) {
            FDropReason =
                FHeadDone ? "тело запроса длиннее допустимого" : "заголовки запроса длиннее допустимого";
            return false;
        }
        const int wait =
            Milliseconds(std::chrono::duration_cast<std::chrono::milliseconds>(FDeadline - TClock::now()));
        if (wait <= 0 || !Poll(POLLIN, wait)) {
            FDropReason = "запрос не получен целиком за время ожидания";
            return false;
        }
        ssize_t n;
        do
            n = ::recv(FSocket, FBuffer.data(), std::min(FBuffer.size(), cap - FRead), 0);
        while (n < 0 && errno == EINTR);
        if (n <= 0)
            return false;
        FEnd = static_cast<std::size_t>(n);
        FRead += FEnd;
        return true;
    }

    void Address(bool ALocal, std::string& AIp, int& APort) const {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        const int r = ALocal ? ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&addr), &len)
                             : ::getpeername(FSocket, reinterpret_cast<sockaddr*>(&addr), &len);
        AIp.clear();
        APort = -1;
        if (r != 0)
            return;
        char text[INET6_ADDRSTRLEN] = {};
        if (addr.ss_family == AF_INET) {
            const auto* a = reinterpret_cast<const sockaddr_in*>(&addr);
            ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
            APort = ntohs(a->sin_port);
        } else if (addr.ss_family == AF_INET6) {
            const auto* a = reinterpret_cast<const sockaddr_in6*>(&addr);
            ::inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
            APort = ntohs(a->sin6_port);
        }
        AIp = text;
    }

    socket_t FSocket;
    const TServiceLimits& FLimits;
    std::array<char, 16 * 1024> FBuffer{};
    std::size_t FBegin = 0, FEnd = 0;
    std::size_t FRead = 0;
    TClock::time_point FStart{}, FDeadline{};
    bool FHeadDone = false;
    bool FCloseAfter = false;
    std::string FDropReason;
    std::string FMethod, FPath;
    std::optional<TScreening> FScreening;
};

// The connection the calling thread serves. The HTTP library calls the handlers on the thread of the
// connection without handing them the connection, so it is found here.
thread_local TConnection* CurrentConnection = nullptr;

// ---------------------------------------------------------------------------------------------------
// Threads

// A fixed number of threads serving accepted connections in turn. While MaxWaiting connections wait,
// the accepting thread waits too, so that a flood of connections waits in the kernel's queue instead of
// in memory. Shutting down serves the connections already accepted.
class TConnectionPool final : public httplib::TaskQueue {
public:
    TConnectionPool(unsigned AThreads, std::size_t AMaxWaiting)
        : FMaxWaiting(std::max<std::size_t>(AMaxWaiting, 1)) {
        for (unsigned i = 0; i < std::max(AThreads, 1u); ++i)
            FThreads.emplace_back([this] { Work(); });
    }
    ~TConnectionPool() override = default;

    void enqueue(std::function<void()> AJob) override {
        std::unique_lock lock(FMutex);
        FNotFull.wait(lock, [this] { return FJobs.size() < FMaxWaiting; });
        FJobs.push_back(std::move(AJob));
        FNotEmpty.notify_one();
    }

    void shutdown() override {
        {
            std::lock_guard lock(FMutex);
            FShutdown = true;
        }
        FNotEmpty.notify_all();
        for (std::thread& t : FThreads)
            t.join();
    }

private:
    void Work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(FMutex);
                FNotEmpty.wait(lock, [this] { return FShutdown || !FJobs.empty(); });
                if (FJobs.empty())
                    return;
                job = std::move(FJobs.front());
                FJobs.pop_front();
                FNotFull.notify_one();
            }
            job();
        }
    }

    const std::size_t FMaxWaiting;
    std::mutex FMutex;
    std::condition_variable FNotEmpty, FNotFull;
    std::deque<std::function<void()>> FJobs;
    std::vector<std::thread> FThreads;
    bool FShutdown = false;
};

void SetNoDelay(socket_t ASocket) {
    // Without it the body waits for the acknowledgement of the headers (Nagle and delayed ACK): 40 ms a
    // response instead of a fraction of one.
    int yes = 1;
    ::setsockopt(ASocket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
}

// "host:port", an IPv6 address in brackets, as in a URL.
std::string HostAndPort(const std::string& AHost, int APort) {
    const bool v6 = AHost.find(':') != std::string::npos;
    return (v6 ? "[" + AHost + "]" : AHost) + ":" + std::to_string(APort);
}

TError BindFailure(const TListenAddress& AListen, int AErrno) {
    std::string reason;
    switch (AErrno) {
    case EADDRINUSE:
        reason = "адрес уже занят другой программой";
        break;
    case EACCES:
        reason = "нет прав на этот порт";
        break;
    case EADDRNOTAVAIL:
        reason = "у этого компьютера нет такого адреса";
        break;
    default:
        reason = "адрес не найден или недоступен";
        break;
    }
    return {"Не удалось принимать соединения на " + Quoted(HostAndPort(AListen.Host, AListen.Port)) + ": " +
            reason + "."};
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// The server

class THttpService::TServer final : public httplib::Server {
public:
    TServer(const TServiceOptions& AOptions, std::ostream& ALog) : FOptions(AOptions), FLog(ALog) {
        const TServiceLimits& limits = FOptions.Limits;
        new_task_queue = [this] {
            return new TConnectionPool(FOptions.Threads, FOptions.Limits.MaxWaitingConnections);
        };
        // SO_REUSEADDR for a quick restart, but not the library's SO_REUSEPORT: a second copy on the same
        // port must fail instead of silently sharing the connections.
        set_socket_options([](socket_t ASocket) {
            int yes = 1;
            ::setsockopt(ASocket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        });
        set_tcp_nodelay(true);
        set_payload_max_length(limits.MaxBodyBytes);
        set_read_timeout(limits.ReadTimeout);
        set_write_timeout(limits.WriteTimeout);
        set_keep_alive_max_count(limits.KeepAliveRequests);
        set_keep_alive_timeout(std::max<time_t>(1, static_cast<time_t>(limits.IdleTimeout.count() / 1000)));

        set_expect_100_continue_handler([this](const httplib::Request& AReq, httplib::Response& ARes) {
            CurrentConnection->HeadRead(AReq.method, AReq.path);
            if (const std::optional<TRefusal>& refusal = ScreenOnce(AReq).Refusal) {
                Refuse(ARes, *refusal);
                CurrentConnection->CloseAfterResponse();
                return refusal->Status;
            }
            return 100;
        });
        set_pre_routing_handler(
            [this](const httplib::Request& AReq, httplib::Response& ARes) { return PreRoute(AReq, ARes); });
        Post("/v1/(offers|describe|pdf|project/pdf|project/csv|project/xlsx|project/decode)",
             [this](const httplib::Request& AReq, httplib::Response& ARes,
                    const httplib::ContentReader& AReader) { AnswerPost(AReq, ARes, AReader); });
        set_error_handler(HandlerWithResponse([](const httplib::Request&, httplib::Response& ARes) {
            if (!ARes.body.empty())
                return HandlerResponse::Unhandled;
            SetError(ARes, ARes.status, LibraryErrorMessage(ARes.status));
            return HandlerResponse::Handled;
        }));
        set_logger([this](const httplib::Request& AReq, const httplib::Response& ARes) {
            if (!CurrentConnection->DropReason().empty())
                return;
            Log(LoggedMethod(AReq.method), LoggedPath(AReq.path), std::to_string(ARes.status),
                AReq.method == "HEAD" ? 0 : ARes.body.size(), "");
        });
    }

    ~TServer() override { Halt(); }

    TExpected<int> Bind() {
        const TListenAddress& listen = FOptions.Listen;
        errno = 0;
        const int port = listen.Port == 0 ? bind_to_any_port(listen.Host)
                                          : (bind_to_port(listen.Host, listen.Port) ? listen.Port : -1);
        if (port < 0)
            return BindFailure(listen, errno);
        // The library listens with a queue of 5; connections arriving together would wait a second for
        // the retry of their SYN.
        ::listen(svr_sock_, SOMAXCONN);
        return port;
    }

    bool Run() { return FHalted || listen_after_bind(); }

    // Closes the listening socket; the threads answer what has arrived and the connections close.
    void Halt() {
        FHalted = true;
        const socket_t s = svr_sock_.exchange(INVALID_SOCKET);
        if (s != INVALID_SOCKET) {
            ::shutdown(s, SHUT_RDWR);
            ::close(s);
        }
    }

private:
    bool Stopping() const { return svr_sock_ == INVALID_SOCKET; }

    // The library's loop over the requests of a connection, with the deadline and size cap of
    // TConnection, TCP_NODELAY on the connection itself, and a prompt close when the service stops.
    bool process_and_close_socket(socket_t ASocket) override {
        SetNoDelay(ASocket);
        TConnection connection(ASocket, FOptions.Limits);
        CurrentConnection = &connection;
        for (std::size_t n = 0; n < FOptions.Limits.KeepAliveRequests; ++n) {
            if (!connection.AwaitRequest([this] { return Stopping(); }))
                break;
            connection.BeginRequest();
            const bool last = n + 1 == FOptions.Limits.KeepAliveRequests || Stopping();
            bool closed = false;
            const bool answered = process_request(connection, last, closed, nullptr);
            if (!connection.DropReason().empty()) {
                Log(LoggedMethod(connection.Method()), LoggedPath(connection.Path()), "-", 0,
                    " сброшен: " + connection.DropReason());
                break;
            }
            if (!answered || closed || last || connection.ClosesAfterResponse())
                break;
        }
        CurrentConnection = nullptr;
        connection.Close();
        return true;
    }

    // Screens the head of the current request the first time it is asked for (Screen).
    const TConnection::TScreening& ScreenOnce(const httplib::Request& AReq) {
        std::optional<TConnection::TScreening>& screening = CurrentConnection->Screening();
        if (!screening) {
            screening.emplace();
            screening->Refusal = Screen(AReq, FOptions.Limits, screening->Date);
        }
        return *screening;
    }

    httplib::Server::HandlerResponse PreRoute(const httplib::Request& AReq, httplib::Response& ARes) {
        TConnection& connection = *CurrentConnection;
        connection.HeadRead(AReq.method, AReq.path);
        if (const std::optional<TRefusal>& refusal = ScreenOnce(AReq).Refusal) {
            Refuse(ARes, *refusal);
            if (DeclaresBody(AReq))
                connection.CloseAfterResponse();
            return HandlerResponse::Handled;
        }
        const TRouteInfo& route = *FindRoute(AReq.path);
        if (route.Post)
            return HandlerResponse::Unhandled; // AnswerPost reads the body
        if (DeclaresBody(AReq))
            connection.CloseAfterResponse(); // a GET's body is never read
        Answer(route.Route, ScreenOnce(AReq).Date, std::string_view(AReq.path).substr(route.Path.size()),
               ARes);
        return HandlerResponse::Handled;
    }

    void AnswerPost(const httplib::Request& AReq, httplib::Response& ARes,
                    const httplib::ContentReader& AReader) {
        TConnection& connection = *CurrentConnection;
        std::string body;
        if (DeclaresBody(AReq)) {
            const std::size_t limit = FOptions.Limits.MaxBodyBytes;
            bool tooLarge = false;
            const bool read = AReader([&](const char* AData, std::size_t ALength) {
                if (ALength > limit - body.size()) {
                    tooLarge = true;
                    return false;
                }
                body.append(AData, ALength);
                return true;
            });
            if (!read || tooLarge) {
                connection.CloseAfterResponse();
                if (tooLarge)
                    SetError(ARes, 413, "Тело запроса больше " + std::to_string(limit) + " байт.");
                else
                    SetError(ARes, 400, "Тело запроса не получено целиком.");
                return;
            }
        }
        Answer(FindRoute(AReq.path)->Route, ScreenOnce(AReq).Date, body, ARes);
    }

    // A JSON answer with 200, or the refusal of the input with 400.
    static void AnswerJson(const TExpected<TJson>& AAnswer, httplib::Response& ARes) {
        if (AAnswer)
            SetJson(ARes, 200, *AAnswer);
        else
            SetError(ARes, 400, AAnswer.error().Message);
    }

    // Runs the command of a route on its input (the body, or the code of the path); ADate is the date of
    // the query, none for now.
    // The project PDF, CSV or XLSX of a project document: 400 for a refused document, 500 when the file
    // cannot be made (a build without libxlsxwriter has no XLSX).
    static void AnswerProject(TRoute ARoute, const TPdfDate& ADate, std::string_view AInput,
                              httplib::Response& ARes) {
        const TExpected<TProject> project = ReadProjectDocument(AInput);
        if (!project)
            return SetError(ARes, 400, project.error().Message);
        TExpected<std::string> file = std::string();
        std::string_view type = "text/csv; charset=utf-8";
        std::string_view name = "project.csv";
        if (ARoute == TRoute::ProjectPdf) {
            if (const TExpected<void> some = RequirePositions(*project); !some)
                return SetError(ARes, 400, some.error().Message);
            file = ProjectPdf(*project, ADate);
            type = "application/pdf";
            name = "project.pdf";
        } else if (ARoute == TRoute::ProjectXlsx) {
#ifdef RK38_HAVE_XLSX
            file = ProjectXlsx(*project, ADate);
#else
            file = TError{"Эта сборка службы не пишет XLSX (нет библиотеки libxlsxwriter)."};
#endif
            type = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
            name = "project.xlsx";
        } else {
            file = ProjectCsv(*project);
        }
        if (!file)
            return SetError(ARes, 500, file.error().Message);
        ARes.status = 200;
        ARes.set_content(*file, std::string(type));
        ARes.set_header("Content-Disposition", "attachment; filename=\"" + std::string(name) + "\"");
    }

    static void Answer(TRoute ARoute, const std::optional<TIsoDate>& ADate, std::string_view AInput,
                       httplib::Response& ARes) {
        try {
            switch (ARoute) {
            case TRoute::Offers:
                AnswerJson(OffersOfDocument(AInput), ARes);
                break;
            case TRoute::Describe:
                AnswerJson(DescribeDocument(AInput), ARes);
                break;
            case TRoute::Pdf: {
                const TPdfDate date = ADate ? PdfDateOf(*ADate) : NowPdfDate();
                const TExpected<TPdfAnswer> answer = PdfOfDocument(AInput, date);
                if (!answer) {
                    SetError(ARes, 400, answer.error().Message);
                } else if (!answer->Pdf) {
                    SetError(ARes, 500, answer->Pdf.error().Message);
                } else {
                    ARes.status = 200;
                    ARes.set_content(*answer->Pdf, "application/pdf");
                    ARes.set_header("Content-Disposition", ContentDisposition(answer->OrderCode));
                }
                break;
            }
            case TRoute::Decode:
                AnswerJson(DecodeJson(AInput), ARes);
                break;
            case TRoute::Health:
                SetJson(ARes, 200, HealthAnswer());
                break;
            case TRoute::ProjectPdf:
            case TRoute::ProjectCsv:
            case TRoute::ProjectXlsx:
                AnswerProject(ARoute, ADate ? PdfDateOf(*ADate) : NowPdfDate(), AInput, ARes);
                break;
            case TRoute::ProjectDecode: {
                const TExpected<TDecodedListAnswer> answer = DecodeListDocument(AInput, false);
                AnswerJson(answer ? TExpected<TJson>(answer->Project) : TExpected<TJson>(answer.error()),
                           ARes);
                break;
            }
            }
        } catch (const std::exception& e) {
            SetError(ARes, 500, std::string("Внутренняя ошибка: ") + e.what());
        }
    }

    void Log(const std::string& AMethod, const std::string& APath, const std::string& AStatus,
             std::size_t ABytes, const std::string& ANote) {
        char ms[32];
        std::snprintf(ms, sizeof ms, "%.1f", CurrentConnection ? CurrentConnection->ElapsedMs() : 0.0);
        const std::string line = UtcNow() + " " + AMethod + " " + APath + " " + AStatus + " " +
                                 std::to_string(ABytes) + " " + ms + "ms" + ANote + "\n";
        std::lock_guard lock(FLogMutex);
        FLog.write(line.data(), static_cast<std::streamsize>(line.size()));
        FLog.flush();
    }

    const TServiceOptions FOptions;
    std::ostream& FLog;
    std::mutex FLogMutex;
    std::atomic<bool> FHalted{false};
};

THttpService::THttpService(const TServiceOptions& AOptions, std::ostream& ALog)
    : FServer(std::make_unique<TServer>(AOptions, ALog)) {}

THttpService::~THttpService() = default;

TExpected<int> THttpService::Bind() {
    return FServer->Bind();
}

bool THttpService::Run() {
    return FServer->Run();
}

void THttpService::Stop() {
    FServer->Halt();
}

// ---------------------------------------------------------------------------------------------------
// The serve command

int RunServe(const TServiceOptions& AOptions, std::ostream& AErr) {
    // Every thread started from here on leaves SIGTERM and SIGINT to the one that waits for them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // They stay blocked to the end: a second signal during the shutdown must not kill the process.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    const TServiceOptions& options = AOptions;
    int code = ExitSuccess;
    {
        THttpService service(options, AErr);
        const TExpected<int> bound = service.Bind();
        if (!bound) {
            AErr << bound.error().Message << '\n';
            code = ExitFailure;
        } else {
            AErr << "rk38-cli serve: принимаю запросы на http://" << HostAndPort(options.Listen.Host, *bound)
                 << "/ (потоков: " << options.Threads << ")" << std::endl;
            std::thread waiter([&] {
                int signal = 0;
                sigwait(&stopSignals, &signal);
                service.Stop();
            });
            if (!service.Run())
                code = ExitFailure;
            // Run also ends without a signal when the listening socket fails: wake the waiter then.
            pthread_kill(waiter.native_handle(), SIGTERM);
            waiter.join();
            AErr << "rk38-cli serve: остановлен" << std::endl;
        }
    }
    return code;
}

} // namespace rk38
