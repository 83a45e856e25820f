#include "cli/HttpService.h"

#include "cli/HttpExchange.h"
#include "cli/ServiceMetrics.h"
#include "platform/text/TextRules.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <ctime>
#include <limits>
#include <mutex>
#include <optional>
#include <ostream>
#include <thread>
#include <unordered_map>
#include <vector>

namespace rk38 {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;
using TClock = std::chrono::steady_clock;
using TErrorCode = boost::system::error_code;

unsigned DefaultServiceThreads() {
    return std::max(1u, std::thread::hardware_concurrency());
}

namespace {

std::string UtcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
#ifdef _WIN32
    gmtime_s(&tm, &now);
#else
    gmtime_r(&now, &tm);
#endif
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

// "host:port", an IPv6 address in brackets, as in a URL.
std::string HostAndPort(const std::string& AHost, int APort) {
    const bool v6 = AHost.find(':') != std::string::npos;
    return (v6 ? "[" + AHost + "]" : AHost) + ":" + std::to_string(APort);
}

TError BindFailure(const TListenAddress& AListen, const TErrorCode& AError) {
    std::string reason;
    if (AError == boost::system::errc::address_in_use)
        reason = "адрес уже занят другой программой";
    else if (AError == boost::system::errc::permission_denied)
        reason = "нет прав на этот порт";
    else if (AError == boost::system::errc::address_not_available)
        reason = "у этого компьютера нет такого адреса";
    else
        reason = "адрес не найден или недоступен";
    return {"Не удалось принимать соединения на " + Quoted(HostAndPort(AListen.Host, AListen.Port)) + ": " +
            reason + "."};
}

// An accept that fails for want of descriptors or memory is tried again after this; the connection
// waits in the system's queue meanwhile.
constexpr std::chrono::milliseconds AcceptRetry{100};

// After an answer that leaves bytes of its request unread, the client is given this long to read it
// before the connection closes: a close with unread data would reset the connection and could discard
// the answer in flight.
constexpr std::chrono::milliseconds LingerTime{500};

// The request log: the worker threads hand over whole lines, one thread of its own writes them as they
// come, several at a time, so that a worker never waits for the log's stream (nor for another worker
// holding it). The writer is woken only when it waits for lines, and after each write it lets lines
// gather for a moment: under load a worker adds its line without waking anyone, and the log is written
// a batch at a time.
class TLogWriter {
public:
    explicit TLogWriter(std::ostream& AOut) : FOut(AOut), FThread([this] { Write(); }) {}
    ~TLogWriter() {
        {
            std::lock_guard lock(FMutex);
            FEnd = true;
        }
        FReady.notify_one();
        FThread.join();
    }

    void Add(const std::string& ALine) {
        bool wake;
        {
            std::lock_guard lock(FMutex);
            FPending += ALine;
            wake = FWaiting;
            FWaiting = false;
        }
        if (wake)
            FReady.notify_one();
    }

    // Returns once every line added so far is written.
    void Flush() {
        std::unique_lock lock(FMutex);
        FWritten.wait(lock, [this] { return FPending.empty() && !FWriting; });
    }

private:
    // How long lines gather after a write before the next one.
    static constexpr std::chrono::milliseconds Gather{10};

    void Write() {
        std::string lines;
        std::unique_lock lock(FMutex);
        for (;;) {
            FWaiting = FPending.empty();
            FReady.wait(lock, [this] { return FEnd || !FPending.empty(); });
            FWaiting = false;
            if (FPending.empty())
                return;
            lines.swap(FPending);
            FWriting = true;
            lock.unlock();
            FOut.write(lines.data(), static_cast<std::streamsize>(lines.size()));
            FOut.flush();
            lines.clear();
            lock.lock();
            FWriting = false;
            FWritten.notify_all();
            FReady.wait_for(lock, Gather, [this] { return FEnd; });
        }
    }

    std::ostream& FOut;
    std::mutex FMutex;
    std::condition_variable FReady, FWritten;
    std::string FPending;
    bool FWaiting = false; // the writer waits for lines: the next one wakes it
    bool FWriting = false;
    bool FEnd = false;
    std::thread FThread;
};

} // namespace

// ---------------------------------------------------------------------------------------------------
// The server: the listening socket, the worker threads, the open connections.
//
// Each worker thread runs an I/O context of its own, and each connection lives on one of them, chosen
// by the acceptor as the one with the fewest open connections: its reads, writes, deadlines and
// requests never leave that thread, so that the workers share no queue, no lock and no timer between
// them (with one context run by every worker, each completion and each deadline of every connection
// went through the one scheduler's lock, and its waiting workers were woken for them in turn). The
// acceptor has a context and a thread of its own, so that a worker busy with its connections' requests
// never keeps new connections waiting.

class THttpService::TServer final : public TServiceProbe {
public:
    TServer(const TServiceOptions& AOptions, std::ostream& ALog)
        : FOptions(AOptions), FLog(ALog), FWorkers(MakeWorkers(AOptions.Threads)),
          FAcceptor(FAcceptWorker.Context), FRetry(FAcceptWorker.Context), FDrain(FAcceptWorker.Context) {}

    bool Ready() const override { return !FDraining; }
    std::string MetricsText() const override { return FMetrics.Text(); }
    TServiceMetrics& Metrics() { return FMetrics; }

    TExpected<int> Bind();
    bool Run();
    void Stop();
    void StopNow();

    const TServiceLimits& Limits() const { return FOptions.Limits; }
    bool Stopping() const { return FStopping; }

    void Log(const std::string& AMethod, const std::string& APath, const std::string& AStatus,
             std::size_t ABytes, double AMilliseconds, const std::string& ANote) {
        char ms[32];
        std::snprintf(ms, sizeof ms, "%.1f", AMilliseconds);
        const std::string line = UtcNow() + " " + AMethod + " " + APath + " " + AStatus + " " +
                                 std::to_string(ABytes) + " " + ms + "ms" + ANote + "\n";
        FLog.Add(line);
    }

    class TConnection;
    void Closed(TConnection* AConnection);

    // One worker thread's I/O context and the count of the connections on it (the acceptor's has none).
    struct TWorker {
        // Before the context, which destroys the connections it still holds.
        std::atomic<std::size_t> Open{0};
        // Run by one thread only: the hint lets Asio leave out what a context run by several needs.
        asio::io_context Context{1};
        // Kept until the service stops, so that the context waits for connections while it has none.
        std::optional<asio::executor_work_guard<asio::io_context::executor_type>> Guard{
            Context.get_executor()};
    };

private:
    static std::vector<std::unique_ptr<TWorker>> MakeWorkers(unsigned AThreads) {
        std::vector<std::unique_ptr<TWorker>> workers;
        for (unsigned i = 0; i < std::max(AThreads, 1u); ++i)
            workers.push_back(std::make_unique<TWorker>());
        return workers;
    }
    // The worker for the next connection: the one with the fewest open, the next in turn among equals.
    TWorker& NextWorker();

    void Accept();
    void OnAccept(const TErrorCode& AError, tcp::socket ASocket, TWorker& AWorker);
    // Starts a connection; false when the open connections reach MaxConnections.
    bool Admit(tcp::socket ASocket, TWorker& AWorker);

    const TServiceOptions FOptions;
    TLogWriter FLog;
    std::atomic<bool> FDraining{false};
    std::atomic<bool> FStopping{false};
    std::atomic<bool> FListenFailed{false};
    TServiceMetrics FMetrics;
    // Before the context: a connection whose handler the context still holds unregisters itself when the
    // context destroys it.
    std::mutex FConnectionsMutex;
    std::unordered_map<TConnection*, std::weak_ptr<TConnection>> FConnections;
    bool FAcceptPaused = false; // under FConnectionsMutex: MaxConnections are open

    // The acceptor's and its timers' context; it outlives the workers', whose connections may resume
    // accepting when they are destroyed.
    TWorker FAcceptWorker;
    std::vector<std::unique_ptr<TWorker>> FWorkers;
    std::size_t FTurn = 0; // on the acceptor's thread: where NextWorker starts looking
    tcp::acceptor FAcceptor;
    asio::steady_timer FRetry;
    asio::steady_timer FDrain;
};

// One connection: its requests one after another, each parsed by a THttpExchange. Every step is a
// callback on its worker's thread; between them the connection holds no thread.
class THttpService::TServer::TConnection final : public std::enable_shared_from_this<TConnection> {
public:
    TConnection(TServer& AServer, TWorker& AWorker, tcp::socket ASocket)
        : FServer(AServer), FWorker(AWorker), FStream(std::move(ASocket)) {
        ++FWorker.Open;
        FServer.Metrics().Opened();
    }
    ~TConnection() {
        if (FInRequest && !FAnswered)
            FServer.Metrics().Dropped();
        FServer.Metrics().Closed();
        --FWorker.Open;
        FServer.Closed(this);
    }

    void Start() {
        TErrorCode ignored;
        // Without it the body waits for the acknowledgement of the headers (Nagle and delayed ACK): 40 ms
        // a response instead of a fraction of one.
        FStream.socket().set_option(tcp::no_delay(true), ignored);
        asio::dispatch(FStream.get_executor(), [self = shared_from_this()] { self->Next(); });
    }

    // The service stops: a connection waiting for a request closes now, one within a request after
    // its answer.
    void Stop() {
        asio::dispatch(FStream.get_executor(), [self = shared_from_this()] {
            if (!self->FInRequest) {
                TErrorCode ignored;
                self->FStream.socket().cancel(ignored);
            }
        });
    }

private:
    const TServiceLimits& Limits() const { return FServer.Limits(); }

    // The next request: its bytes may already be in the buffer (pipelined), else they are waited for
    // for the idle time.
    void Next() {
        if (FServer.Stopping())
            return Close();
        const bool last = FRequests + 1 >= Limits().KeepAliveRequests;
        FExchange = std::make_unique<THttpExchange>(Limits(), last, &FServer);
        FInRequest = false;
        FAnswered = false;
        if (FBuffer.size() > 0) {
            Begin();
            return Parse();
        }
        FStream.expires_after(Limits().IdleTimeout);
        Read();
    }

    // The first bytes of a request are there: its clock starts.
    void Begin() {
        FServer.Metrics().Started();
        FInRequest = true;
        FStart = TClock::now();
        FStream.expires_after(Limits().ReadTimeout);
    }

    void Read() {
        FStream.async_read_some(FBuffer.prepare(ReadChunk),
                                [self = shared_from_this()](const TErrorCode& AError, std::size_t ABytes) {
                                    self->OnRead(AError, ABytes);
                                });
    }

    void OnRead(const TErrorCode& AError, std::size_t ABytes) {
        if (AError) {
            if (FInRequest && AError == beast::error::timeout)
                Drop("запрос не получен целиком за время ожидания");
            return Close();
        }
        FBuffer.commit(ABytes);
        if (!FInRequest)
            Begin();
        Parse();
    }

    void Parse() {
        const auto data = FBuffer.cdata();
        std::size_t used = 0;
        const THttpExchange::TStep step =
            FExchange->Feed(std::string_view(static_cast<const char*>(data.data()), data.size()), used);
        FBuffer.consume(used);
        switch (step) {
        case THttpExchange::TStep::NeedMore:
            return Read();
        case THttpExchange::TStep::Continue:
            return Write(THttpExchange::ContinueBytes(), false);
        case THttpExchange::TStep::Answer:
            FStream.expires_after(Limits().WriteTimeout);
            return Write(FExchange->AnswerBytes(), true);
        }
    }

    void Write(std::string_view ABytes, bool AAnswer) {
        asio::async_write(FStream, asio::buffer(ABytes.data(), ABytes.size()),
                          [self = shared_from_this(), AAnswer](const TErrorCode& AError, std::size_t) {
                              if (AError)
                                  return self->Close();
                              if (!AAnswer)
                                  return self->Read();
                              self->Answered();
                          });
    }

    void Answered() {
        const THttpExchange& x = *FExchange;
        FAnswered = true;
        FServer.Metrics().Answered(x.Endpoint(), x.Status(), ElapsedMs() / 1000);
        FServer.Log(x.LoggedMethod(), x.LoggedPath(), std::to_string(x.Status()), x.BodyBytes(), ElapsedMs(),
                    "");
        ++FRequests;
        if (x.DiscardsInput())
            return Linger();
        if (x.Closes())
            return Close();
        Next();
    }

    // Lets the client read the answer while the rest of its request is read and thrown away, for a
    // while, then closes.
    void Linger() {
        TErrorCode ignored;
        FStream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        FBuffer.clear();
        FStream.expires_after(LingerTime);
        FLingered = 0;
        Discard();
    }

    void Discard() {
        FStream.async_read_some(FBuffer.prepare(ReadChunk),
                                [self = shared_from_this()](const TErrorCode& AError, std::size_t ABytes) {
                                    self->FLingered += ABytes;
                                    if (AError || self->FLingered > 4 * self->Limits().MaxBodyBytes)
                                        return self->Close();
                                    self->Discard();
                                });
    }

    void Drop(const std::string& AReason) {
        FServer.Log(FExchange->LoggedMethod(), FExchange->LoggedPath(), "-", 0, ElapsedMs(),
                    " сброшен: " + AReason);
    }

    void Close() {
        TErrorCode ignored;
        FStream.socket().shutdown(tcp::socket::shutdown_both, ignored);
        FStream.close();
    }

    double ElapsedMs() const {
        return std::chrono::duration<double, std::milli>(TClock::now() - FStart).count();
    }

    static constexpr std::size_t ReadChunk = 16 * 1024;

    TServer& FServer;
    TWorker& FWorker;
    beast::tcp_stream FStream;
    beast::flat_buffer FBuffer;
    std::unique_ptr<THttpExchange> FExchange;
    std::size_t FRequests = 0;
    std::size_t FLingered = 0;
    bool FInRequest = false;
    bool FAnswered = false;
    TClock::time_point FStart{};
};

TExpected<int> THttpService::TServer::Bind() {
    const TListenAddress& listen = FOptions.Listen;
    TErrorCode error;
    tcp::resolver resolver(FAcceptWorker.Context);
    const auto endpoints = resolver.resolve(listen.Host, std::to_string(listen.Port),
                                            tcp::resolver::passive | tcp::resolver::numeric_service, error);
    if (error)
        return BindFailure(listen, error);
    for (const auto& entry : endpoints) {
        const tcp::endpoint endpoint = entry.endpoint();
        error.clear();
        FAcceptor.open(endpoint.protocol(), error);
        if (error)
            continue;
#ifdef _WIN32
        // A second copy on the same port must fail instead of silently sharing the connections.
        BOOL yes = TRUE;
        ::setsockopt(FAcceptor.native_handle(), SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
                     reinterpret_cast<const char*>(&yes), sizeof yes);
#else
        // For a quick restart; unlike SO_REUSEPORT it does not let a second copy share the port.
        FAcceptor.set_option(asio::socket_base::reuse_address(true), error);
#endif
        if (!error)
            FAcceptor.bind(endpoint, error);
        if (!error)
            FAcceptor.listen(asio::socket_base::max_listen_connections, error);
        if (!error)
            return FAcceptor.local_endpoint().port();
        TErrorCode ignored;
        FAcceptor.close(ignored);
    }
    return BindFailure(listen, error);
}

bool THttpService::TServer::Run() {
    if (FDraining || !FAcceptor.is_open())
        return true;
    asio::dispatch(FAcceptor.get_executor(), [this] { Accept(); });
    std::vector<std::thread> threads;
    for (const std::unique_ptr<TWorker>& w : FWorkers)
        threads.emplace_back([&worker = *w] { worker.Context.run(); });
    FAcceptWorker.Context.run();
    for (std::thread& t : threads)
        t.join();
    FLog.Flush();
    return !FListenFailed;
}

void THttpService::TServer::Stop() {
    if (FDraining.exchange(true))
        return;
    if (FOptions.Limits.DrainTime.count() <= 0)
        return StopNow();
    asio::dispatch(FAcceptor.get_executor(), [this] {
        FDrain.expires_after(FOptions.Limits.DrainTime);
        FDrain.async_wait([this](const TErrorCode&) { StopNow(); });
    });
}

void THttpService::TServer::StopNow() {
    FDraining = true;
    if (FStopping.exchange(true))
        return;
    asio::dispatch(FAcceptor.get_executor(), [this] {
        TErrorCode ignored;
        FAcceptor.close(ignored);
        FRetry.cancel();
        FDrain.cancel();
    });
    // Each context ends once its connections have: each guard is let go on its own thread.
    asio::post(FAcceptWorker.Context, [this] { FAcceptWorker.Guard.reset(); });
    for (const std::unique_ptr<TWorker>& w : FWorkers)
        asio::post(w->Context, [&worker = *w] { worker.Guard.reset(); });
    std::vector<std::shared_ptr<TConnection>> open;
    {
        std::lock_guard lock(FConnectionsMutex);
        for (const auto& [raw, weak] : FConnections)
            if (std::shared_ptr<TConnection> c = weak.lock())
                open.push_back(std::move(c));
    }
    for (const std::shared_ptr<TConnection>& c : open)
        c->Stop();
}

THttpService::TServer::TWorker& THttpService::TServer::NextWorker() {
    const std::size_t n = FWorkers.size();
    std::size_t best = FTurn % n, fewest = std::numeric_limits<std::size_t>::max();
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = (FTurn + k) % n;
        if (const std::size_t open = FWorkers[i]->Open.load(std::memory_order_relaxed); open < fewest) {
            fewest = open;
            best = i;
        }
    }
    FTurn = best + 1;
    return *FWorkers[best];
}

void THttpService::TServer::Accept() {
    if (FStopping)
        return;
    TWorker& worker = NextWorker();
    FAcceptor.async_accept(worker.Context, [this, &worker](const TErrorCode& AError, tcp::socket ASocket) {
        OnAccept(AError, std::move(ASocket), worker);
    });
}

void THttpService::TServer::OnAccept(const TErrorCode& AError, tcp::socket ASocket, TWorker& AWorker) {
    if (FStopping || AError == asio::error::operation_aborted)
        return;
    if (AError) {
        if (AError == asio::error::no_descriptors || AError == asio::error::no_buffer_space ||
            AError == asio::error::no_memory || AError == asio::error::connection_aborted) {
            FRetry.expires_after(AcceptRetry);
            FRetry.async_wait([this](const TErrorCode& AWait) {
                if (!AWait)
                    Accept();
            });
            return;
        }
        FListenFailed = true;
        StopNow();
        return;
    }
    bool more = Admit(std::move(ASocket), AWorker);
    // Every connection already waiting is taken now, not one per turn of the workers' queue: behind a
    // queue of busy requests, a burst of connections would otherwise wait seconds to be accepted.
    TErrorCode ignored;
    FAcceptor.non_blocking(true, ignored);
    while (more && !FStopping) {
        TErrorCode error;
        TWorker& worker = NextWorker();
        tcp::socket socket(worker.Context);
        FAcceptor.accept(socket, error);
        if (error)
            break;
        more = Admit(std::move(socket), worker);
    }
    if (more)
        Accept();
}

bool THttpService::TServer::Admit(tcp::socket ASocket, TWorker& AWorker) {
    auto connection = std::make_shared<TConnection>(*this, AWorker, std::move(ASocket));
    bool more;
    {
        std::lock_guard lock(FConnectionsMutex);
        FConnections.emplace(connection.get(), connection);
        more = FConnections.size() < FOptions.Limits.MaxConnections;
        FAcceptPaused = !more;
    }
    connection->Start();
    return more;
}

void THttpService::TServer::Closed(TConnection* AConnection) {
    bool resume = false;
    {
        std::lock_guard lock(FConnectionsMutex);
        FConnections.erase(AConnection);
        if (FAcceptPaused && !FStopping) {
            FAcceptPaused = false;
            resume = true;
        }
    }
    if (resume)
        asio::post(FAcceptWorker.Context, [this] { Accept(); });
}

// ---------------------------------------------------------------------------------------------------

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
    FServer->Stop();
}

// ---------------------------------------------------------------------------------------------------
// The serve command

namespace {

// As many descriptors as the system lets this process have: each open connection takes one.
void RaiseDescriptorLimit() {
#ifndef _WIN32
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
#endif
}

} // namespace

#ifdef _WIN32
namespace {

// Started by Windows' service manager (sc create … binPath= "…\rk38-cli.exe serve …"): the service tells
// the manager its states and stops on its stop or shutdown request, as SIGTERM stops it elsewhere.
struct TWindowsService {
    const TServiceOptions* Options = nullptr;
    std::ostream* Err = nullptr;
    SERVICE_STATUS_HANDLE Handle = nullptr;
    std::mutex Mutex;
    THttpService* Service = nullptr; // under Mutex, while it runs
    int Code = ExitSuccess;
};
TWindowsService GWindowsService;

void ReportState(DWORD AState, DWORD AExitCode = NO_ERROR) {
    SERVICE_STATUS status{};
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = AState;
    status.dwControlsAccepted = AState == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN : 0;
    status.dwWin32ExitCode = AExitCode;
    status.dwWaitHint = AState == SERVICE_STOP_PENDING ? 30'000 : 0;
    ::SetServiceStatus(GWindowsService.Handle, &status);
}

DWORD WINAPI ServiceControl(DWORD AControl, DWORD, LPVOID, LPVOID) {
    if (AControl == SERVICE_CONTROL_STOP || AControl == SERVICE_CONTROL_SHUTDOWN) {
        ReportState(SERVICE_STOP_PENDING);
        std::lock_guard lock(GWindowsService.Mutex);
        if (GWindowsService.Service)
            GWindowsService.Service->Stop();
        return NO_ERROR;
    }
    return AControl == SERVICE_CONTROL_INTERROGATE ? NO_ERROR : ERROR_CALL_NOT_IMPLEMENTED;
}

void WINAPI ServiceMain(DWORD, LPWSTR*) {
    GWindowsService.Handle = ::RegisterServiceCtrlHandlerExW(L"", ServiceControl, nullptr);
    if (!GWindowsService.Handle)
        return;
    ReportState(SERVICE_START_PENDING);
    THttpService service(*GWindowsService.Options, *GWindowsService.Err);
    const TExpected<int> bound = service.Bind();
    if (!bound) {
        *GWindowsService.Err << bound.error().Message << '\n';
        GWindowsService.Code = ExitFailure;
        ReportState(SERVICE_STOPPED, ERROR_SERVICE_SPECIFIC_ERROR);
        return;
    }
    {
        std::lock_guard lock(GWindowsService.Mutex);
        GWindowsService.Service = &service;
    }
    ReportState(SERVICE_RUNNING);
    if (!service.Run())
        GWindowsService.Code = ExitFailure;
    {
        std::lock_guard lock(GWindowsService.Mutex);
        GWindowsService.Service = nullptr;
    }
    ReportState(SERVICE_STOPPED);
}

} // namespace
#endif

int RunServe(const TServiceOptions& AOptions, std::ostream& AErr) {
    RaiseDescriptorLimit();
#ifdef _WIN32
    GWindowsService.Options = &AOptions;
    GWindowsService.Err = &AErr;
    wchar_t name[] = L"rk38";
    const SERVICE_TABLE_ENTRYW table[] = {{name, ServiceMain}, {nullptr, nullptr}};
    if (::StartServiceCtrlDispatcherW(table))
        return GWindowsService.Code;
        // Not started by the service manager: a program in a console, stopped by Ctrl+C.
#else
    ::signal(SIGPIPE, SIG_IGN); // a client gone is a failed write, not the end of the service
#endif
    const TServiceOptions& options = AOptions;
    int code = ExitSuccess;
    {
        THttpService service(options, AErr);
        const TExpected<int> bound = service.Bind();
        if (!bound) {
            AErr << bound.error().Message << '\n';
            code = ExitFailure;
        } else {
            // SIGTERM and SIGINT (Ctrl+C) stop the service; they stay caught to the end, so that a second
            // one during the shutdown does not kill the process.
            asio::io_context signals;
            asio::signal_set stopSignals(signals, SIGTERM, SIGINT);
            stopSignals.async_wait([&](const TErrorCode& AError, int) {
                if (!AError)
                    service.Stop();
            });
            AErr << "rk38-cli serve: принимаю запросы на http://" << HostAndPort(options.Listen.Host, *bound)
                 << "/ (потоков: " << options.Threads << ")" << std::endl;
            std::thread waiter([&] { signals.run(); });
            if (!service.Run())
                code = ExitFailure;
            // Run also ends without a signal when the listening socket fails: end the waiter then.
            signals.stop();
            waiter.join();
            AErr << "rk38-cli serve: остановлен" << std::endl;
        }
    }
    return code;
}

} // namespace rk38
