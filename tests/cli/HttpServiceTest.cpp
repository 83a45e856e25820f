// rk38-cli serve, tested over real loopback connections: in-process on an ephemeral port, and as a child
// process for the signals.
#include "CliTestSupport.h"

#include "cli/HttpService.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <tuple>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>

// Runs the service and checks what comes back over loopback sockets, in many tests against what
// RunTool gives for the same input, so the expected text need not be written out. In-process tests
// build a TRunningService, which binds before its thread starts, and talk to it through TClient
// for well-formed requests or TRawConnection for bytes sent exactly as written. The service's
// threads and the test share one log, so log checks go through LogText, which stops the service
// first. The signal test starts the tool as a child through TServeProcess, because the signal
// would otherwise hit the test program itself, and learns its port from standard error.
extern char** environ;

namespace rk38::test {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;

// PDFs are compared byte for byte, so both sides must be given the same date; a file made without
// one is dated now. Some requests send this same instant percent-encoded, with %3A for each colon
// and %2B for the plus.
const std::string FixedDate = "2024-05-17T10:30:00+03:00";

// Adds the customer's fields to a worked example's configuration. The model is left unset: two
// models fit Example2 and /v1/pdf refuses such a document, so callers that use Example2 set
// "model" themselves.
TJson Questionnaire(const TWorkedExample& AExample, std::string_view AOrganisation) {
    TJson doc = ConfigurationJson(AExample);
    doc["organisation"] = AOrganisation;
    doc["address"] = Customer.Address;
    doc["contact"] = Customer.Contact;
    doc["quantity"] = Customer.Quantity;
    // The line break and the characters outside ASCII take part in the byte comparisons of the
    // PDFs too.
    doc["notes"] = "Поставка во втором квартале\nСклад №2";
    return doc;
}

// The file name the service gives the questionnaire of a worked example.
std::string PdfName(const TWorkedExample& AExample) {
    return "Опросный лист " + std::string(AExample.Result.OrderCode) + ".pdf";
}

// Encodes each byte, ASCII letters and digits included, so the result holds nothing but % and hex
// digits. The Cyrillic "Р" is the bytes D0 A0 in UTF-8 and becomes %D0%A0. The tests use it for
// order codes in a path, and FileNameEncoded calls it one byte at a time.
std::string PercentEncoded(std::string_view AText) {
    std::string s;
    for (char c : AText) {
        // Room for three characters and the closing zero, as in %D0.
        char buf[4];
        // Where char is signed, the byte D0 without the cast would widen to FFFFFFD0, and the
        // four-byte buffer would keep just %FF of it.
        std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
        s += buf;
    }
    return s;
}

// A file name as RFC 5987 writes it: the space and every byte outside ASCII percent-encoded.
std::string FileNameEncoded(std::string_view AName) {
    std::string s;
    // Goes by bytes, not characters: a two-byte Cyrillic letter passes here twice and gives two
    // escapes, while an ASCII letter, digit or dot is copied as it is. "т .pdf" becomes
    // %D1%82%20.pdf.
    for (char c : AName)
        s += c == ' ' || static_cast<unsigned char>(c) >= 0x80 ? PercentEncoded(std::string_view(&c, 1))
                                                               : std::string(1, c);
    return s;
}

// A log that the service's threads write to and a test reads.
class TLog : public std::ostream {
public:
    TLog() : std::ostream(&FBuffer) {}
    // Returns a copy made under the lock that xsputn takes, so a test cannot read the string while
    // a service thread is making it longer.
    std::string Text() {
        std::lock_guard lock(FMutex);
        return FBuffer.str();
    }

private:
    // The service writes whole lines under its own lock; reading needs one too.
    class TBuffer : public std::stringbuf {
    public:
        explicit TBuffer(std::mutex& AMutex) : FMutex(AMutex) {}

    protected:
        // The lock covers one block of characters, not a line: a line that arrives in several
        // blocks can be seen half written by Text while the service is still running.
        std::streamsize xsputn(const char* AData, std::streamsize ASize) override {
            std::lock_guard lock(FMutex);
            return std::stringbuf::xsputn(AData, ASize);
        }

    private:
        std::mutex& FMutex;
    };
    // Declared before FBuffer because the buffer keeps a reference to it: members are built in
    // this order and destroyed in reverse.
    std::mutex FMutex;
    TBuffer FBuffer{FMutex};
};

// A well-behaved HTTP/1.1 client on one kept-alive connection (Boost.Beast's), opened again when the
// service has closed it.
struct TClientAnswer {
    int status = 0;
    std::string body;
    boost::beast::http::fields headers;
    // Header names are matched without regard to case. A header that is absent gives an empty
    // string, so a comparison with the expected value fails instead of throwing; of a repeated
    // header the first value is returned.
    std::string get_header_value(const std::string& AName) const { return std::string(headers[AName]); }
};

// Each object has its own io_context, stream and buffer and no lock, so it belongs to one thread;
// the concurrent tests build one client per thread.
class TClient {
public:
    explicit TClient(int APort) : FPort(APort) {}

    std::optional<TClientAnswer> Get(const std::string& APath) { return Send("GET", APath, "", ""); }
    std::optional<TClientAnswer> Post(const std::string& APath, const std::string& ABody,
                                      const std::string& AType) {
        return Send("POST", APath, ABody, AType);
    }
    std::optional<TClientAnswer> Put(const std::string& APath, const std::string& ABody,
                                     const std::string& AType) {
        return Send("PUT", APath, ABody, AType);
    }
    // Sends one request and reads its answer, on the open connection if there is one. An empty
    // optional means that no whole answer came: connecting failed, or the exchange failed on a
    // connection opened for this call. An HTTP error such as 404 is an answer like any other and
    // is returned with its status.
    std::optional<TClientAnswer> Send(const std::string& AMethod, const std::string& APath,
                                      const std::string& ABody, const std::string& AType) {
        namespace http = boost::beast::http;
        // 11 is how Beast writes HTTP/1.1.
        http::request<http::string_body> req(http::string_to_verb(AMethod), APath, 11);
        req.set(http::field::host, "127.0.0.1");
        if (!AType.empty())
            req.set(http::field::content_type, AType);
        req.body() = ABody;
        // Sets Content-Length from the body. A POST with an empty body gets a length of 0 and so
        // is a complete request, which the "empty body" case relies on.
        if (AMethod != "GET" || !ABody.empty())
            req.prepare_payload();
        // A kept-alive connection that the service has closed meanwhile fails once: then a new one.
        for (int attempt = 0; attempt < 2; ++attempt) {
            // Must be read before Connect fills FStream, or a failure on a brand-new connection
            // would count as a stale one and be tried again. In the second round FStream has been
            // reset, so this is false and another failure ends the call.
            const bool reused = FStream != nullptr;
            if (!FStream && !Connect())
                return std::nullopt;
            boost::system::error_code ec;
            FStream->expires_after(std::chrono::seconds(10));
            http::write(*FStream, req, ec);
            http::response<http::string_body> res;
            if (!ec) {
                http::response_parser<http::string_body> parser;
                // 64 MiB, or 67,108,864 bytes; a longer body ends the read with an error. It is
                // set before the read because the parser applies it as the bytes come in.
                parser.body_limit(64 * 1024 * 1024);
                // An answer to HEAD may state a length although no body follows; without this the
                // read would wait for bytes that do not come.
                parser.skip(AMethod == "HEAD");
                // FBuffer may hold bytes received beyond this answer, so it is a member that lives
                // as long as the connection and not a local variable.
                http::read(*FStream, FBuffer, parser, ec);
                if (!ec)
                    res = parser.release();
            }
            if (ec) {
                // Stream and buffer go together: bytes left from the old connection would
                // otherwise be parsed as the start of the next answer.
                FStream.reset();
                FBuffer.clear();
                if (reused)
                    continue;
                return std::nullopt;
            }
            TClientAnswer answer;
            answer.status = static_cast<int>(res.result_int());
            answer.body = std::move(res.body());
            // The headers are copied out so that the answer does not depend on the response
            // object; insert appends, so a repeated header stays repeated.
            for (const auto& f : res.base())
                answer.headers.insert(f.name_string(), f.value());
            // The service has announced that it will close, so the connection is dropped now and
            // the next call connects afresh instead of failing once on a dead one.
            if (!res.keep_alive()) {
                FStream.reset();
                FBuffer.clear();
            }
            return answer;
        }
        return std::nullopt;
    }

private:
    // Leaves FStream either connected or null. Send treats a null stream as not connected, so a
    // failed attempt must not leave the object behind.
    bool Connect() {
        boost::system::error_code ec;
        FStream = std::make_unique<boost::beast::tcp_stream>(FContext);
        FStream->connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"),
                                                        static_cast<unsigned short>(FPort)),
                         ec);
        if (ec)
            FStream.reset();
        return !ec;
    }

    int FPort;
    // Declared before FStream, which uses it and therefore has to be destroyed first.
    boost::asio::io_context FContext;
    std::unique_ptr<boost::beast::tcp_stream> FStream;
    boost::beast::flat_buffer FBuffer;
};

// The service on an ephemeral loopback port, running on a thread of its own for one test.
class TRunningService {
public:
    // Binding happens on the caller's thread before the service's thread exists, so the port is
    // known when the constructor returns and needs no lock: the new thread does not touch FPort.
    explicit TRunningService(TServiceLimits ALimits = {}, unsigned AThreads = 16) {
        TServiceOptions options;
        // Port 0 lets the system pick a free port, so tests running side by side do not collide.
        // Bind returns the port that was picked.
        options.Listen = {"127.0.0.1", 0};
        options.Threads = AThreads;
        options.Limits = ALimits;
        FService = std::make_unique<THttpService>(options, FLog);
        const TExpected<int> bound = FService->Bind();
        if (!bound)
            ADD_FAILURE() << bound.error().Message;
        else
            FPort = *bound;
        FThread = std::thread([this] { FService->Run(); });
    }
    // A test that leaves early at a failed ASSERT still gets its thread joined here; destroying a
    // std::thread that is still joinable would end the whole program.
    ~TRunningService() { Stop(); }

    // Stops the service and waits for it: every request it answered is logged then (a line is written
    // after its answer).
    void Stop() {
        // May run more than once for one object, for example through LogText and then the
        // destructor. The joinable check keeps the second call from joining a thread that is
        // already gone.
        FService->Stop();
        if (FThread.joinable())
            FThread.join();
    }

    int Port() const { return FPort; }
    // A TClient cannot be copied or moved, since it holds an io_context. Returning the temporary
    // directly builds it in the caller's variable; going through a named local would not compile.
    TClient Client() const { return TClient(FPort); }
    // The log once the service has stopped.
    std::string LogText() {
        Stop();
        return FLog.Text();
    }

private:
    // Declared first, so that it is destroyed last: the service writes to this log for as long as
    // it exists.
    TLog FLog;
    std::unique_ptr<THttpService> FService;
    int FPort = 0;
    std::thread FThread;
};

// Raw bytes over one connection, for what a well-behaved client never sends.
class TRawConnection {
public:
    // AReceiveBuffer: a small one makes a client that does not read fill up after a few answers.
    explicit TRawConnection(int APort, int AReceiveBuffer = 0) {
        FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        // Has to come before connect, because the receive window agreed in the TCP handshake
        // depends on the buffer size. 0 keeps the system's default.
        if (AReceiveBuffer > 0)
            ::setsockopt(FSocket, SOL_SOCKET, SO_RCVBUF, &AReceiveBuffer, sizeof AReceiveBuffer);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<std::uint16_t>(APort));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // EXPECT and not ASSERT: gtest's fatal assertions return from the function, which they
        // cannot do in a constructor.
        EXPECT_EQ(::connect(FSocket, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    }
    ~TRawConnection() { ::close(FSocket); }

    // MSG_NOSIGNAL turns a write to a closed connection into a failed call; without it SIGPIPE
    // would kill the test program. True means that the system took all the bytes, not that the
    // service has read them.
    bool Send(std::string_view ABytes) {
        return ::send(FSocket, ABytes.data(), ABytes.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(ABytes.size());
    }
    // Everything the service sends until it closes the connection (or until ALimit passes).
    std::string ReadToClose(std::chrono::milliseconds ALimit = 5000ms) {
        std::string text;
        // One deadline for the whole read, not one per recv, so a service that sent a few bytes
        // now and then could not stretch it.
        const auto until = std::chrono::steady_clock::now() + ALimit;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            pollfd p{FSocket, POLLIN, 0};
            // A timeout (0) and a poll error (-1) both end the read as "not closed", and the text
            // received so far is still returned.
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
                FClosed = false;
                return text;
            }
            char buf[4096];
            const ssize_t n = ::recv(FSocket, buf, sizeof buf, 0);
            // recv gives 0 after an orderly close and -1 after a reset. Both count as closed,
            // since a service that closes with unread input may cause a reset.
            if (n <= 0) {
                FClosed = true;
                return text;
            }
            text.append(buf, static_cast<std::size_t>(n));
        }
    }
    bool Closed() const { return FClosed; }

private:
    int FSocket = -1;
    // Tells how the latest ReadToClose ended, so it has a meaning only after such a call; until
    // then it is false.
    bool FClosed = false;
};

// Makes the expected PDF with the pdf command. The file is read while the return value is built,
// before the temporary directory object goes out of scope.
std::string CliPdf(const TJson& ADoc, const std::string& ADate) {
    TTempDir dir;
    const TRunResult run =
        RunTool({"pdf", "--output", (dir / "q.pdf").string(), "--date", ADate}, ADoc.dump());
    EXPECT_EQ(run.ExitCode, ExitSuccess) << run.Err;
    return ReadFileBytes(dir / "q.pdf");
}

// The project endpoints answer with the bytes and documents of rk38-cli project.
TEST(HttpService, ProjectEndpointsAnswerAsTheCommandLine) {
    TRunningService service;
    TClient client = service.Client();
    // The first line separates its fields with tabs and the second with spaces, so both forms go
    // through the decoder.
    const std::string codes = std::string(Example1.Result.OrderCode) + "\t2\tQF1\n" +
                              std::string(Example2.Result.OrderCode) + " 5 QF2\n";
    const auto decoded = client.Post("/v1/project/decode", codes, "text/plain");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->status, 200) << decoded->body;
    // The command's output serves twice: as the expected answer here, and as the project document
    // that the pdf, csv and xlsx requests below send.
    const TRunResult cli = RunTool({"project", "decode"}, codes);
    EXPECT_EQ(TJson::parse(decoded->body), TJson::parse(cli.Out));
    const std::string date = "2024-05-17T10:30:00+03:00";
    const std::vector<std::tuple<std::string, std::string, std::string>> files{
        {"pdf", "application/pdf", "project.pdf"},
        {"csv", "text/csv; charset=utf-8", "project.csv"},
    };
    for (const auto& [kind, type, name] : files) {
        const auto answer =
            client.Post(("/v1/project/" + kind + "?date=2024-05-17T10%3A30%3A00%2B03%3A00").c_str(), cli.Out,
                        "application/json");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, kind == "csv" ? 400 : 200) << kind;
        if (kind == "csv")
            continue; // the csv route takes no date
        EXPECT_EQ(answer->get_header_value("Content-Type"), type);
        EXPECT_EQ(answer->get_header_value("Content-Disposition"), "attachment; filename=\"" + name + "\"");
        // An output of "-" puts the file on standard output, so made.Out holds its bytes and no
        // temporary file is needed.
        const TRunResult made = RunTool({"project", kind, "--output", "-", "--date", date}, cli.Out);
        // The bytes are compared inside EXPECT_TRUE so that a failure does not print two whole
        // binary files, as EXPECT_EQ would.
        EXPECT_TRUE(answer->body == made.Out) << kind;
    }
    const auto csv = client.Post("/v1/project/csv", cli.Out, "application/json");
    ASSERT_TRUE(csv);
    EXPECT_EQ(csv->status, 200);
    EXPECT_TRUE(csv->body == RunTool({"project", "csv", "--output", "-"}, cli.Out).Out);
#ifdef RK38_HAVE_XLSX
    const auto xlsx = client.Post("/v1/project/xlsx", cli.Out, "application/json");
    ASSERT_TRUE(xlsx);
    EXPECT_EQ(xlsx->status, 200) << xlsx->body;
    // An xlsx file is a ZIP archive, and these four bytes open its first entry. Only this
    // signature is checked, not the content.
    EXPECT_TRUE(xlsx->body.starts_with("PK\x03\x04"));
#endif
    // One bad line after two good ones makes the whole list fail. The message in the JSON, with a
    // line break added, must be exactly what the command writes to standard error.
    const auto bad = client.Post("/v1/project/decode", codes + "РК3816F25B1A7102BBBA\n", "text/plain");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400);
    EXPECT_EQ(TJson::parse(bad->body)["error"].get<std::string>() + "\n",
              RunTool({"project", "decode"}, codes + "РК3816F25B1A7102BBBA\n").Err);
    const auto empty = client.Post("/v1/project/pdf", R"({"positions": []})", "application/json");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->status, 400);
}

TEST(HttpService, EveryEndpointAnswersAsTheCommandLine) {
    TRunningService service;
    TClient client = service.Client();

    const TJson partial{{"breaker", {"Серия РК38-16 для защиты распределительных сетей", "1000 А"}}};
    const auto offers = client.Post("/v1/offers", partial.dump(), "application/json");
    ASSERT_TRUE(offers);
    EXPECT_EQ(offers->status, 200);
    EXPECT_EQ(offers->get_header_value("Content-Type"), "application/json; charset=utf-8");
    // Compared as text, not as parsed JSON: key order, spacing and the final line break have to
    // match the command's output as well.
    EXPECT_EQ(offers->body, RunTool({"offers"}, partial.dump()).Out);
    EXPECT_THAT(offers->body, HasSubstr(R"x("table":"4  (11)")x"));

    // find: requirements in any order, the same answer as the command line's.
    const std::string requirements =
        R"({"breaker": [null, "400 А"], "accessories": [null, null, null, "220/240 B AC"]})";
    const auto find = client.Post("/v1/find", requirements, "application/json");
    ASSERT_TRUE(find);
    EXPECT_EQ(find->status, 200);
    EXPECT_EQ(find->get_header_value("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(find->body, RunTool({"find"}, requirements).Out);
    EXPECT_EQ(TJson::parse(find->body)["configurations"], 1184000);

    TJson two = ConfigurationJson(Example2);
    // Two models fit this configuration, so one is named to make the answer definite, and the same
    // document then goes to the endpoint and to the command.
    two["model"] = Example2.Result.ModelName;
    const auto describe = client.Post("/v1/describe", two.dump(), "application/json");
    ASSERT_TRUE(describe);
    EXPECT_EQ(describe->status, 200);
    EXPECT_EQ(describe->body, RunTool({"describe"}, two.dump()).Out);
    const TJson described = TJson::parse(describe->body);
    EXPECT_EQ(described["order_code"], Example2.Result.OrderCode);
    EXPECT_EQ(described["description"], Example2.Result.Description);
    EXPECT_EQ(described["structure"], Example2.Result.Structure);

    for (const TWorkedExample* example : {&Example1, &Example2}) {
        // The whole code is escaped, its ASCII letters and digits too, so the service has to
        // decode the path segment before it can look at the code.
        const std::string path = "/v1/decode/" + PercentEncoded(example->Result.OrderCode);
        const auto decode = client.Get(path);
        ASSERT_TRUE(decode);
        EXPECT_EQ(decode->status, 200);
        EXPECT_EQ(decode->body, RunTool({"decode", std::string(example->Result.OrderCode)}).Out);
        EXPECT_EQ(TJson::parse(decode->body)["breaker"][1], example->BreakerTexts[1]);
    }

    const auto health = client.Get("/v1/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(health->body, "{\"status\":\"ok\"}\n");
}

// A questionnaire PDF sent back is the questionnaire it carries; a foreign one is refused as bad input.
TEST(HttpService, APdfOfRk38IsTakenAsItsQuestionnaire) {
    TRunningService service;
    TClient client = service.Client();
    TJson doc = Questionnaire(Example2, "ООО «Секретный заказчик»");
    doc["model"] = Example2.Result.ModelName;
    const std::string pdf = CliPdf(doc, FixedDate);
    // The date has to be sent again beside the PDF, since the answer is expected to be the same
    // file to the byte and an undated one would carry the present time.
    const auto again = client.Post("/v1/pdf?date=2024-05-17T10%3A30%3A00%2B03%3A00", pdf, "application/pdf");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 200) << again->body;
    EXPECT_TRUE(again->body == pdf) << "the PDF made from the PDF differs";
    const auto described = client.Post("/v1/describe", pdf, "application/pdf");
    ASSERT_TRUE(described);
    EXPECT_EQ(described->status, 200) << described->body;
    EXPECT_EQ(TJson::parse(described->body)["order_code"], Example2.Result.OrderCode);

    // Cutting the file in half removes its end, where a PDF keeps startxref, the pointer to its
    // object table. The expected message names just that.
    const auto foreign = client.Post("/v1/pdf", pdf.substr(0, pdf.size() / 2), "application/pdf");
    ASSERT_TRUE(foreign);
    EXPECT_EQ(foreign->status, 400);
    // The extra parentheses around the expected document keep the comma between its braces from
    // being read as one more macro argument.
    EXPECT_EQ(
        TJson::parse(foreign->body),
        (TJson{{"error", "Файл PDF не записан программой RK38 или повреждён (в конце файла нет ссылки на "
                         "таблицу объектов (startxref)): опросный лист из него не прочитать."}}));
}

TEST(HttpService, PdfIsTheBytesOfTheCommandLineForTheSameDate) {
    TRunningService service;
    TClient client = service.Client();
    TJson two = Questionnaire(Example2, "ООО «Секретный заказчик»");
    two["model"] = Example2.Result.ModelName;
    // Date is what the command line is given and Query is what the request carries; the two must
    // mean the same instant or the byte comparison fails.
    struct TCase {
        TJson Doc;
        std::string Query; // the date as a client writes it in the query
        std::string Date;  // the same date on the command line
        std::string FileName;
    };
    const std::vector<TCase> cases{
        {Questionnaire(Example1, "ООО «Секретный заказчик»"), "?date=2024-05-17T10%3A30%3A00%2B03%3A00",
         FixedDate, PdfName(Example1)},
        // A "+" left unencoded arrives as a space; the zone still stands.
        {two, "?date=2024-05-17T10:30:00+03:00", FixedDate, PdfName(Example2)},
        {Questionnaire(Example1, "ООО «Секретный заказчик»"), "?date=2023-12-31T23:59:59Z",
         "2023-12-31T23:59:59Z", PdfName(Example1)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Query);
        const auto pdf = client.Post("/v1/pdf" + c.Query, c.Doc.dump(), "application/json");
        ASSERT_TRUE(pdf);
        EXPECT_EQ(pdf->status, 200) << pdf->body;
        EXPECT_EQ(pdf->get_header_value("Content-Type"), "application/pdf");
        EXPECT_EQ(pdf->get_header_value("Content-Disposition"),
                  "attachment; filename=\"questionnaire.pdf\"; filename*=UTF-8''" +
                      FileNameEncoded(c.FileName));
        EXPECT_TRUE(pdf->body == CliPdf(c.Doc, c.Date)) << "the PDF differs from rk38-cli pdf";
    }

    // Reading the raw bytes shows the header line as it is sent, with its line breaks, and not as
    // a client's parser has stored it. Connection: close lets ReadToClose end with the answer
    // instead of waiting for its time limit.
    TRawConnection raw(service.Port());
    ASSERT_TRUE(raw.Send("POST /v1/pdf HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: " +
                         std::to_string(cases[0].Doc.dump().size()) + "\r\n\r\n" + cases[0].Doc.dump()));
    EXPECT_THAT(raw.ReadToClose(),
                HasSubstr("\r\nContent-Disposition: attachment; filename=\"questionnaire.pdf\"; "
                          "filename*=UTF-8''" +
                          FileNameEncoded(cases[0].FileName) + "\r\n"));

    // Without a date the file is dated now, and still a questionnaire.
    const auto undated = client.Post("/v1/pdf", cases[0].Doc.dump(), "application/json");
    ASSERT_TRUE(undated);
    EXPECT_EQ(undated->status, 200);
    EXPECT_EQ(undated->body.rfind("%PDF-1.5", 0), 0u);

    // The log names the requests and never the questionnaire's data.
    const std::string log = service.LogText();
    // The number after the status is the size of the answer's body, so the undated PDF's own size
    // is expected here.
    EXPECT_THAT(log, HasSubstr(" POST /v1/pdf 200 " + std::to_string(undated->body.size()) + " "));
    EXPECT_THAT(log, Not(HasSubstr("Секретный")));
    // The query string stays out of the log as well: just the path is written.
    EXPECT_THAT(log, Not(HasSubstr("date=")));
}

TEST(HttpService, BadRequestsGetTheStatusAndTheCommandLinesMessage) {
    TRunningService service;
    TClient client = service.Client();
    struct TCase {
        std::string Name;
        std::string Method;
        std::string Path;
        std::string Body;
        int Status;
        std::vector<std::string> CliArgs; // the command whose message the answer carries; empty: Message
        std::string Message;
    };
    const std::string example1 = ConfigurationJson(Example1).dump();
    // Cases with CliArgs take their expected message from the command line, run on the same body,
    // so a changed wording needs no edit here. Those with an empty list have the message written
    // out, as it speaks of the address, the method or the query.
    const std::vector<TCase> cases{
        {"not JSON", "POST", "/v1/offers", "{\"breaker\": [", 400, {"offers"}, ""},
        {"empty body", "POST", "/v1/describe", "", 400, {"describe"}, ""},
        {"unknown key", "POST", "/v1/offers", R"({"breakers": []})", 400, {"offers"}, ""},
        {"unknown requirement", "POST", "/v1/find", R"({"breaker": [null, "400 A"]})", 400, {"find"}, ""},
        {"unknown model", "POST", "/v1/find", R"({"model": "РК38-6"})", 400, {"find"}, ""},
        {"wrong type", "POST", "/v1/offers", R"({"breaker": "1"})", 400, {"offers"}, ""},
        {"value not offered", "POST", "/v1/offers", R"({"breaker": [0, "150 А"]})", 400, {"offers"}, ""},
        {"incomplete configuration", "POST", "/v1/describe", R"({"breaker": [0]})", 400, {"describe"}, ""},
        {"model not a candidate",
         "POST",
         "/v1/describe",
         [] {
             TJson d = ConfigurationJson(Example2);
             // The name of a model that exists but does not fit this configuration, unlike the
             // unknown name in the find case above.
             d["model"] = "РК38-16";
             return d.dump();
         }(),
         400,
         {"describe"},
         ""},
        {"questionnaire field",
         "POST",
         "/v1/pdf",
         [] {
             TJson d = ConfigurationJson(Example1);
             // The command for this case gets an output path under /nonexistent and still has to
             // report the quantity, so it must check the questionnaire before it tries to write
             // the file.
             d["quantity"] = 0;
             return d.dump();
         }(),
         400,
         {"pdf", "--output", "/nonexistent/x.pdf"},
         ""},
        {"code",
         "GET",
         "/v1/decode/" + PercentEncoded("РК3816F25B1A7102BBBA"),
         "",
         400,
         {"decode", "РК3816F25B1A7102BBBA"},
         ""},
        {"date",
         "POST",
         "/v1/pdf?date=17.05.2024",
         example1,
         400,
         {},
         "Параметр «date»: «17.05.2024» — не дата по ISO 8601 (например, 2024-05-17T10:30:00+03:00)."},
        {"date out of range",
         "POST",
         "/v1/pdf?date=1600-01-01",
         example1,
         400,
         {},
         "Параметр «date»: «1600-01-01» — год вне допустимого диапазона (от 1970 до 9999)."},
        {"date twice",
         "POST",
         "/v1/pdf?date=2024-05-17&date=2024-05-18",
         example1,
         400,
         {},
         "Параметр запроса «date» задан больше одного раза."},
        {"unknown parameter",
         "POST",
         "/v1/describe?pretty=1",
         example1,
         400,
         {},
         "Неизвестный параметр запроса «pretty»."},
        {"unknown path",
         "GET",
         "/v1/order",
         "",
         404,
         {},
         "Адреса «/v1/order» нет. Адреса службы: POST /v1/offers, POST /v1/find, POST /v1/describe, POST "
         "/v1/pdf, "
         "GET /v1/decode/КОД, GET /v1/health, POST /v1/project/pdf, POST /v1/project/csv, POST "
         "/v1/project/xlsx, "
         "POST /v1/project/decode."},
        {"path with a body",
         "POST",
         "/v2/offers",
         example1,
         404,
         {},
         "Адреса «/v2/offers» нет. Адреса службы: POST /v1/offers, POST /v1/find, POST /v1/describe, POST "
         "/v1/pdf, "
         "GET /v1/decode/КОД, GET /v1/health, POST /v1/project/pdf, POST /v1/project/csv, POST "
         "/v1/project/xlsx, "
         "POST /v1/project/decode."},
        {"GET of a command",
         "GET",
         "/v1/describe",
         "",
         405,
         {},
         "Метод «GET» не подходит для «/v1/describe»: нужен POST."},
        {"POST of a reading",
         "POST",
         "/v1/health",
         "{}",
         405,
         {},
         "Метод «POST» не подходит для «/v1/health»: нужен GET."},
        {"PUT", "PUT", "/v1/pdf", example1, 405, {}, "Метод «PUT» не подходит для «/v1/pdf»: нужен POST."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::optional<TClientAnswer> r = c.Method == "GET" ? client.Get(c.Path)
                                         : c.Method == "PUT"
                                             ? client.Put(c.Path, c.Body, "application/json")
                                             : client.Post(c.Path, c.Body, "application/json");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.Status);
        EXPECT_EQ(r->get_header_value("Content-Type"), "application/json; charset=utf-8");
        std::string message = c.Message;
        if (!c.CliArgs.empty()) {
            // Runs the matching command on the same body. Both sides have to refuse it: the
            // service with the case's status, the command with ExitBadInput.
            const TRunResult cli = RunTool(c.CliArgs, c.Body);
            EXPECT_EQ(cli.ExitCode, ExitBadInput);
            message = cli.Err.substr(0, cli.Err.size() - 1); // without its line break
        }
        // The message first; where it is, in fields of its own, is tried below.
        ASSERT_TRUE(r->body.ends_with("}\n"));
        const TJson body = TJson::parse(r->body);
        EXPECT_EQ(body.begin().key(), "error");
        EXPECT_EQ(body["error"], message);
        if (c.Status == 405) {
            // HTTP requires a 405 answer to list the allowed methods in Allow. The reading path
            // offers HEAD beside GET.
            EXPECT_EQ(r->get_header_value("Allow"), c.Path == "/v1/health" ? "GET, HEAD" : "POST");
        }
    }
    // A path cannot break or forge a log line: its bytes outside ASCII are logged percent-encoded.
    const auto forged = client.Get("/v1/x%0A2026-01-01T00:00:00Z%20GET%20/v1/health%20200");
    ASSERT_TRUE(forged);
    EXPECT_EQ(forged->status, 404);

    // Every request is logged with its status, on one line each.
    const std::string log = service.LogText();
    EXPECT_THAT(log, HasSubstr(" GET /v1/order 404 "));
    EXPECT_THAT(log, HasSubstr(" PUT /v1/pdf 405 "));
    EXPECT_THAT(log, HasSubstr(" GET /v1/x%0A2026-01-01T00:00:00Z%20GET%20/v1/health%20200 404 "));
    // One line for each case and one for the forged path; a path that managed to break its line
    // would make the count larger.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), static_cast<long>(cases.size() + 1));
}

// Beside the Russian message an error says where, for a program: the row by its number with what it
// offers now, or the key or parameter.
TEST(HttpService, ErrorsSayWhereInFieldsBesideTheMessage) {
    TRunningService service;
    TClient client = service.Client();
    // The expected offers are taken from the command line for the same first choice, so the cases
    // do not depend on a copied list of currents.
    const TJson offers = TJson::parse(RunTool({"offers"}, R"({"breaker": [0]})").Out);
    // Rows are counted from 0 in the array and from 1 in their numbers, so index 1 is row 1.2.
    const TJson currents = offers["breaker"][1]; // what row 1.2 offers once the series is chosen
    ASSERT_TRUE(currents.is_array() && !currents.empty());
    struct TCase {
        std::string Name;
        std::string Path;
        std::string Body;
        TJson Place; // the fields beside "error"
    };
    const std::vector<TCase> cases{
        {"value not offered",
         "/v1/offers",
         R"({"breaker": [0, "150 А"]})",
         {{"row", "1.2"}, {"field", "breaker"}, {"offered", currents}}},
        {"row not set",
         "/v1/describe",
         R"({"breaker": [0]})",
         {{"row", "1.2"}, {"field", "breaker"}, {"offered", currents}}},
        {"unknown key", "/v1/offers", R"({"breakers": []})", {{"field", "breakers"}}},
        {"unknown requirement",
         "/v1/find",
         R"({"breaker": [null, "400 A"]})",
         {{"row", "1.2"}, {"field", "breaker"}}},
        {"unknown model", "/v1/find", R"({"model": "РК38-6"})", {{"field", "model"}}},
        {"quantity",
         "/v1/pdf",
         [] {
             TJson d = ConfigurationJson(Example1);
             d["quantity"] = 0;
             return d.dump();
         }(),
         {{"field", "quantity"}}},
        {"two models", "/v1/pdf", ConfigurationJson(Example2).dump(), {{"field", "model"}}},
        {"date", "/v1/pdf?date=17.05.2024", ConfigurationJson(Example1).dump(), {{"field", "date"}}},
        {"unknown parameter", "/v1/offers?pretty=1", "{}", {{"field", "pretty"}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto r = client.Post(c.Path, c.Body, "application/json");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400);
        TJson body = TJson::parse(r->body);
        ASSERT_TRUE(body.contains("error"));
        // With the message removed, what remains must equal Place exactly, so a field too many
        // fails the case just as a missing one does.
        body.erase("error");
        if (c.Name == "two models") { // the models that fit, by name
            ASSERT_TRUE(body.contains("offered"));
            // Dumping the name as JSON puts quotes around it, so a longer name that merely
            // contains it does not match.
            EXPECT_THAT(body["offered"].dump(), HasSubstr(TJson(Example2.Result.ModelName).dump()));
            body.erase("offered");
        }
        EXPECT_EQ(body, c.Place);
    }
}

// A balancer's probe: /v1/ready answers 200 while the service takes work and 503 from the stop request
// on, for the drain time, while every other request is still answered; then the service stops.
TEST(HttpService, ReadyTurns503ForTheDrainTimeBeforeTheServiceStops) {
    TServiceLimits limits;
    limits.DrainTime = 600ms;
    TRunningService service(limits);
    TClient client = service.Client();
    for (const std::string method : {"GET", "HEAD"}) {
        SCOPED_TRACE(method);
        for (const std::string path : {"/v1/ready", "/v1/health"}) {
            const auto r = client.Send(method, path, "", "");
            ASSERT_TRUE(r);
            EXPECT_EQ(r->status, 200);
            // The HEAD test comes first because its body is empty for both paths; only a GET is
            // compared with the path's own text.
            EXPECT_EQ(r->body, method == "HEAD"      ? ""
                               : path == "/v1/ready" ? "{\"status\":\"ready\"}\n"
                                                     : "{\"status\":\"ok\"}\n");
        }
    }
    const auto start = std::chrono::steady_clock::now();
    // Stop returns only when the service has ended, so it runs on a thread of its own while this
    // one keeps asking during the drain.
    std::thread stopper([&] { service.Stop(); });
    // Gives the stop request time to take effect and leaves about 500 of the 600 ms of drain for
    // the requests below.
    std::this_thread::sleep_for(100ms);
    const auto draining = client.Get("/v1/ready");
    ASSERT_TRUE(draining);
    EXPECT_EQ(draining->status, 503);
    EXPECT_EQ(draining->body,
              TJson({{"error", "Служба останавливается и новых запросов не принимает."}}).dump() + "\n");
    const auto health = client.Get("/v1/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    TClient fresh = service.Client(); // a new connection is still accepted while draining
    const auto offers = fresh.Post("/v1/offers", R"({"breaker": [0]})", "application/json");
    ASSERT_TRUE(offers);
    EXPECT_EQ(offers->status, 200);
    stopper.join();
    // Measured from just before Stop was called. The bound is 50 ms below the drain time, to allow
    // for the coarseness of the clocks.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 550ms);
    // A new client, so that a new connection is tried. With the service gone it cannot connect,
    // and the empty optional converts to false.
    EXPECT_FALSE(TClient(service.Port()).Get("/v1/health")) << "still accepting after the drain";
}

// The metrics in Prometheus' text format: per route and status, never a request's own path or data.
TEST(HttpService, MetricsCountRequestsPerRouteAndStatus) {
    TRunningService service;
    TClient client = service.Client();
    // Two good requests and one broken one to the same route, then one decode and one unknown
    // path: these make the counts 2, 1, 1 and 1 expected below.
    ASSERT_TRUE(client.Post("/v1/offers", R"({"breaker": [0]})", "application/json"));
    ASSERT_TRUE(client.Post("/v1/offers", R"({"breaker": [0]})", "application/json"));
    ASSERT_TRUE(client.Post("/v1/offers", "{", "application/json"));
    ASSERT_TRUE(client.Get("/v1/decode/" + PercentEncoded(Example1.Result.OrderCode)));
    ASSERT_TRUE(client.Get("/v1/secret-path-of-a-client"));
    const auto metrics = client.Get("/metrics");
    ASSERT_TRUE(metrics);
    EXPECT_EQ(metrics->status, 200);
    EXPECT_EQ(metrics->get_header_value("Content-Type"), "text/plain; version=0.0.4; charset=utf-8");
    const std::string& m = metrics->body;
    EXPECT_THAT(m, HasSubstr("\nrk38_http_requests_total{endpoint=\"/v1/offers\",status=\"200\"} 2\n"));
    EXPECT_THAT(m, HasSubstr("\nrk38_http_requests_total{endpoint=\"/v1/offers\",status=\"400\"} 1\n"));
    EXPECT_THAT(m,
                HasSubstr("\nrk38_http_requests_total{endpoint=\"/v1/decode/{code}\",status=\"200\"} 1\n"));
    // Unknown paths share the one label "other", so clients that invent paths can neither add new
    // series nor put their text into the metrics.
    EXPECT_THAT(m, HasSubstr("\nrk38_http_requests_total{endpoint=\"other\",status=\"404\"} 1\n"));
    // Histogram buckets are cumulative, so the +Inf bucket holds all the observations and must
    // equal the _count line checked next.
    EXPECT_THAT(m, HasSubstr("\nrk38_http_request_duration_seconds_bucket{endpoint=\"/v1/"
                             "offers\",status=\"200\",le=\"+Inf\"} 2\n"));
    EXPECT_THAT(
        m,
        HasSubstr("\nrk38_http_request_duration_seconds_count{endpoint=\"/v1/offers\",status=\"200\"} 2\n"));
    EXPECT_THAT(m, HasSubstr("# TYPE rk38_http_request_duration_seconds histogram\n"));
    // One client on one kept-alive connection made all the requests, this one included.
    EXPECT_THAT(m, HasSubstr("\nrk38_http_open_connections 1\n"));
    EXPECT_THAT(m, HasSubstr("\nrk38_http_requests_in_flight 1\n")); // this one
    EXPECT_THAT(m, HasSubstr("\nprocess_resident_memory_bytes "));
    EXPECT_THAT(m, Not(HasSubstr("secret")));
    EXPECT_THAT(m, Not(HasSubstr(Example1.Result.OrderCode)));
    // Every line is a comment or a sample: name, optional labels, a number.
    std::istringstream lines(m);
    // A sample must match from its first character to its last. The number may use digits, a dot,
    // signs and an exponent, as in 1.5e-05; the +Inf of a bucket passes because it stands inside a
    // quoted label.
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(line.starts_with("# ") ||
                    std::regex_match(line, std::regex(R"([a-z0-9_]+(\{([a-z]+="[^"]*",?)+\})? [0-9.e+-]+)")))
            << line;
}

TEST(HttpService, PipelinedRequestsOnOneConnectionAreAnsweredInOrder) {
    TRunningService service;
    const std::string code = "/v1/decode/" + PercentEncoded(Example1.Result.OrderCode);
    TRawConnection raw(service.Port());
    // Four requests in a single send. The 16 is the exact length of {"breaker": [0]}: one byte
    // more and the next request's first letter would be taken for body. The last request asks for
    // the close that ends ReadToClose.
    ASSERT_TRUE(raw.Send("GET " + code +
                         " HTTP/1.1\r\nHost: x\r\n\r\n"
                         "HEAD /v1/health HTTP/1.1\r\nHost: x\r\n\r\n"
                         "POST /v1/offers HTTP/1.1\r\nHost: x\r\nContent-Length: 16\r\n\r\n{\"breaker\": [0]}"
                         "GET /v1/health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
    const std::string answers = raw.ReadToClose();
    EXPECT_TRUE(raw.Closed());
    const std::string decode = RunTool({"decode", std::string(Example1.Result.OrderCode)}).Out;
    const std::string offers = RunTool({"offers"}, R"({"breaker": [0]})").Out;
    // Each search starts where the one before it matched, so answers in the wrong order are not
    // found. A miss gives npos, and a search from there misses as well, so the later checks fail
    // too.
    const std::size_t first = answers.find(decode);
    const std::size_t head = answers.find("HTTP/1.1 200 OK", first);
    const std::size_t third = answers.find(offers, head);
    const std::size_t last = answers.find("{\"status\":\"ok\"}\n", third);
    EXPECT_NE(first, std::string::npos) << answers;
    EXPECT_NE(head, std::string::npos);
    EXPECT_NE(third, std::string::npos);
    EXPECT_NE(last, std::string::npos);
    // HEAD has no body: the only health body is that of the last request.
    EXPECT_EQ(answers.find("{\"status\":\"ok\"}"), last);
}

TEST(HttpService, ABodyOverTheLimitIsRefusedUnread) {
    TServiceLimits limits;
    limits.MaxBodyBytes = 1000;
    TRunningService service(limits);
    const std::string refused = TJson({{"error", "Тело запроса больше 1000 байт."}}).dump() + "\n";

    // By its length: the answer comes before a byte of the body is sent, and the connection closes.
    {
        TRawConnection raw(service.Port());
        ASSERT_TRUE(raw.Send("POST /v1/pdf HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000000\r\n\r\n"));
        const std::string answer = raw.ReadToClose();
        // Closing is needed after this refusal: a body the client sent afterwards would otherwise
        // be read as the next request.
        EXPECT_TRUE(raw.Closed());
        EXPECT_EQ(answer.rfind("HTTP/1.1 413 ", 0), 0u) << answer;
        EXPECT_THAT(answer, HasSubstr(refused));
    }
    // The same for a client that asks before sending (Expect: 100-continue): no "100 Continue".
    {
        TRawConnection raw(service.Port());
        // 1001 is one byte over the limit. An interim "100 Continue" would come before the
        // refusal, so the check that the answer starts with 413 excludes it.
        ASSERT_TRUE(raw.Send("POST /v1/offers HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\n"
                             "Content-Length: 1001\r\n\r\n"));
        const std::string answer = raw.ReadToClose();
        EXPECT_EQ(answer.rfind("HTTP/1.1 413 ", 0), 0u) << answer;
        EXPECT_TRUE(raw.Closed());
    }
    // In chunks: refused as soon as the chunks pass the limit.
    {
        TRawConnection raw(service.Port());
        // Hex 400 is 1,024 bytes, so this single chunk passes the limit of 1,000. The closing
        // chunk of length 0 is not sent, so the refusal has to come without waiting for the end of
        // the body.
        ASSERT_TRUE(raw.Send("POST /v1/offers HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
                             "400\r\n" +
                             std::string(0x400, ' ') + "\r\n"));
        const std::string answer = raw.ReadToClose();
        EXPECT_EQ(answer.rfind("HTTP/1.1 413 ", 0), 0u) << answer;
        EXPECT_THAT(answer, HasSubstr(refused));
    }
    // A body at the limit is read and answered, in one piece or in chunks.
    TClient client = service.Client();
    std::string body = R"({"breaker": [0]})";
    // The 16-byte document is filled up with spaces to exactly 1,000 bytes; JSON allows white
    // space after the value, so it still means the same.
    body.resize(1000, ' ');
    const auto whole = client.Post("/v1/offers", body, "application/json");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200) << whole->body;
    TRawConnection raw(service.Port());
    // One chunk of hex 10, or 16 bytes: the document without its padding. The answer must
    // therefore hold the same body as the padded request got.
    ASSERT_TRUE(raw.Send("POST /v1/offers HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n"
                         "Connection: close\r\n\r\n10\r\n" +
                         body.substr(0, 16) + "\r\n0\r\n\r\n"));
    const std::string chunked = raw.ReadToClose();
    EXPECT_EQ(chunked.rfind("HTTP/1.1 200 ", 0), 0u) << chunked;
    EXPECT_THAT(chunked, HasSubstr(whole->body));
}

TEST(HttpService, ARequestNotCompleteWithinTheReadTimeoutIsDropped) {
    TServiceLimits limits;
    limits.ReadTimeout = 300ms;
    TRunningService service(limits);
    struct TCase {
        std::string Name;
        std::string Sent;
        bool Drip; // one byte every 100 ms: never silent for long, yet never complete in time
    };
    const std::vector<TCase> cases{
        {"head cut short", "POST /v1/offers HTTP/1.1\r\nHost: x\r\n", false},
        {"body cut short", "POST /v1/offers HTTP/1.1\r\nHost: x\r\nContent-Length: 20\r\n\r\n{\"breaker\"",
         false},
        {"head dripping", "GET /v1/health HTTP/1.1\r\nHost: x\r\nX-Slow: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRawConnection raw(service.Port());
        const auto start = std::chrono::steady_clock::now();
        // Sending goes on until a send fails or 2 s have passed. The first send after the service
        // has closed may still succeed, because the system reports the broken connection only on a
        // later one.
        if (c.Drip) {
            for (char ch : c.Sent) {
                if (!raw.Send(std::string_view(&ch, 1)))
                    break;
                std::this_thread::sleep_for(100ms);
                if (std::chrono::steady_clock::now() - start > 2s)
                    break;
            }
        } else {
            ASSERT_TRUE(raw.Send(c.Sent));
        }
        const std::string answer = raw.ReadToClose(5s);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_TRUE(raw.Closed());
        // Such a client gets no error answer; the connection is just closed.
        EXPECT_EQ(answer, "");
        // The lower bound shows that the service did wait. It is below 300 ms because the clock
        // starts after the connection was made. The upper one leaves room for the dripping case,
        // which may go on sending for 2 s.
        EXPECT_GE(elapsed, 250ms);
        EXPECT_LT(elapsed, 2500ms);
    }
    // A request that got no answer is still logged, with a dash for the status and a size of 0.
    EXPECT_THAT(service.LogText(), HasSubstr(" POST /v1/offers - 0 "));
    EXPECT_THAT(service.LogText(), HasSubstr("сброшен: запрос не получен целиком за время ожидания"));
}

// What a request that no well-behaved client sends gets: one refusal, then the connection closes, and
// nothing sent after it on that connection is read, let alone answered.
TEST(HttpService, AMalformedRequestGetsOneRefusalAndNothingBehindItIsAnswered) {
    TRunningService service;
    // A valid request placed directly behind each malformed one. If the service went on reading
    // after its refusal, this would be answered too.
    const std::string hidden = "GET /v1/health HTTP/1.1\r\nHost: x\r\n\r\n";
    const std::string malformed = "Запрос HTTP составлен неверно.";
    const std::string framing =
        "Длина тела запроса задана противоречиво (Content-Length, Transfer-Encoding).";
    struct TCase {
        std::string Name;
        std::string Request;
        int Status;
        std::string Message;
    };
    const std::vector<TCase> cases{
        {"malformed request line", "GARBAGE\r\n\r\n", 400, malformed},
        {"request line without a version", "GET /v1/health\r\nHost: x\r\n\r\n", 400, malformed},
        {"oversized header line",
         "GET /v1/health HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(70'000, 'a') + "\r\n\r\n", 431,
         "Заголовки запроса больше 65536 байт."},
        {"space before the colon", "GET /v1/health HTTP/1.1\r\nHost : x\r\n\r\n", 400, malformed},
        {"header line without a colon", "GET /v1/health HTTP/1.1\r\nHost: x\r\nNoColon\r\n\r\n", 400,
         malformed},
        {"NUL in a header", std::string("GET /v1/health HTTP/1.1\r\nHost: x\r\nX-A: a\0b\r\n\r\n", 45), 400,
         malformed},
        {"HTTP/1.1 without Host", "GET /v1/health HTTP/1.1\r\n\r\n", 400,
         "В запросе HTTP/1.1 нет заголовка Host."},
        {"Host twice", "GET /v1/health HTTP/1.1\r\nHost: x\r\nHost: y\r\n\r\n", 400,
         "Заголовок Host задан больше одного раза."},
        {"another version", "GET /v1/health HTTP/2.0\r\nHost: x\r\n\r\n", 400, malformed},
        {"two Transfer-Encoding",
         "POST /v1/offers HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n"
         "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
         400, framing},
        {"a coding before chunked",
         "POST /v1/offers HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip\r\n"
         "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
         400, framing},
        {"length and chunks",
         "POST /v1/offers HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n"
         "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
         400, framing},
        {"two lengths",
         "POST /v1/offers HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n{}", 400,
         framing},
        {"a length that is none", "POST /v1/offers HTTP/1.1\r\nHost: x\r\nContent-Length: 1e3\r\n\r\n{}", 400,
         "Заголовок Content-Length «1e3» — не длина тела."},
        {"unknown Transfer-Encoding",
         "POST /v1/offers HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip\r\n\r\n", 400,
         "Transfer-Encoding «gzip» не поддерживается; тело передаётся целиком или частями (chunked)."},
        {"unknown Content-Encoding",
         "POST /v1/offers HTTP/1.1\r\nHost: x\r\nContent-Encoding: xz\r\nContent-Length: 2\r\n\r\n{}", 415,
         "Такое сжатие тела запроса (Content-Encoding) не поддерживается."},
        {"path over the limit", "GET /v1/" + std::string(8'200, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n", 414,
         "Адрес запроса слишком длинный."},
        {"broken chunk", "POST /v1/offers HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
         400, "Тело запроса не получено целиком."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRawConnection raw(service.Port());
        // The result is not checked: the service may refuse and close before it has taken
        // everything, for instance in the middle of the 70,000-byte header.
        raw.Send(c.Request + hidden);
        const std::string answer = raw.ReadToClose();
        EXPECT_TRUE(raw.Closed());
        EXPECT_EQ(answer.rfind("HTTP/1.1 " + std::to_string(c.Status) + " ", 0), 0u) << answer;
        EXPECT_THAT(answer, HasSubstr("\r\nConnection: close\r\n"));
        EXPECT_TRUE(answer.ends_with("\r\n\r\n" + TJson({{"error", c.Message}}).dump() + "\n")) << answer;
        // Each HTTP head ends with an empty line and the JSON body holds none, so the first and
        // the last one being the same means that there is just one answer.
        EXPECT_EQ(answer.find("\r\n\r\n"), answer.rfind("\r\n\r\n")) << "a request behind it was answered";
    }
    // A path at the limit is read, and answered as any unknown path.
    TRawConnection raw(service.Port());
    // The slash and 8,191 letters make a path of 8,192 bytes; the refused one above has 4 + 8,200
    // = 8,204.
    raw.Send("GET /" + std::string(8'191, 'a') + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(raw.ReadToClose().rfind("HTTP/1.1 404 ", 0), 0u);
}

// What a client may send beyond the plain form, and Range, which is ignored.
TEST(HttpService, TrailersCompressedBodiesAndRangesAreAnsweredWhole) {
    TRunningService service;
    const std::string offers = RunTool({"offers"}, R"({"breaker": [0]})").Out;
    const std::string body = R"({"breaker": [0]})";
    // The largest size the packed data can take, so that compress2 cannot run out of room.
    uLongf packedSize = compressBound(static_cast<uLong>(body.size()));
    std::string packed(packedSize, '\0');
    // compress2 writes the zlib format, which is what HTTP means by "deflate". packedSize goes in
    // as the room available and comes out as the length used, so the string has to be shortened to
    // it afterwards.
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                        reinterpret_cast<const Bytef*>(body.data()), static_cast<uLong>(body.size()), 9),
              Z_OK);
    packed.resize(packedSize);
    struct TCase {
        std::string Name;
        std::string Request;
    };
    const std::vector<TCase> cases{
        {"chunks with a trailer",
         "POST /v1/offers HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n10\r\n" + body +
             "\r\n0\r\nX-Checksum: 1\r\n\r\n"},
        {"deflate", "POST /v1/offers HTTP/1.1\r\nHost: x\r\nContent-Encoding: deflate\r\nContent-Length: " +
                        std::to_string(packed.size()) + "\r\n\r\n" + packed},
        {"HTTP/1.0", "POST /v1/offers HTTP/1.0\r\nContent-Length: 16\r\n\r\n" + body},
        {"Range",
         "POST /v1/offers HTTP/1.1\r\nHost: x\r\nRange: bytes=0-9\r\nContent-Length: 16\r\n\r\n" + body},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRawConnection raw(service.Port());
        // Connections stay open by default in HTTP/1.1, so a second request that asks for the
        // close is added to let ReadToClose end. HTTP/1.0 closes by default after its answer and
        // needs none.
        raw.Send(c.Request + (c.Name == "HTTP/1.0"
                                  ? ""
                                  : "GET /v1/health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
        const std::string answer = raw.ReadToClose();
        // The status must be 200, not the 206 of a partial answer, and the service answers as
        // HTTP/1.1 even to the HTTP/1.0 request.
        EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer;
        EXPECT_THAT(answer, HasSubstr("\r\n\r\n" + offers));
        EXPECT_THAT(answer, Not(HasSubstr("Content-Range")));
    }
    // 2,700 ranges of a PDF: the whole file, once, with 200.
    const TJson doc = Questionnaire(Example1, "ООО «Электромонтаж»");
    // The loop extends this to bytes=0-0,1-1 and so on up to 2699-2699, that is 2,700 ranges of
    // one byte each.
    std::string ranges = "bytes=0-0";
    for (int i = 1; i < 2'700; ++i)
        ranges += "," + std::to_string(i) + "-" + std::to_string(i);
    TRawConnection raw(service.Port());
    raw.Send(
        "POST /v1/pdf?date=2024-05-17T10:30:00%2B03:00 HTTP/1.1\r\nHost: x\r\nConnection: close\r\nRange: " +
        ranges + "\r\nContent-Length: " + std::to_string(doc.dump().size()) + "\r\n\r\n" + doc.dump());
    const std::string answer = raw.ReadToClose();
    const std::string pdf = CliPdf(doc, FixedDate);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
    EXPECT_THAT(answer, HasSubstr("\r\nContent-Length: " + std::to_string(pdf.size()) + "\r\n"));
    EXPECT_TRUE(answer.ends_with("\r\n\r\n" + pdf));
}

// Connections that wait (idle ones, slow senders, clients that do not read their answers) hold a slot
// each, not a worker: with two workers a new client is answered while hundreds of them stay open.
TEST(HttpService, WaitingConnectionsHoldNoWorker) {
    // All three limits are far longer than the test should take, so no waiting connection is
    // closed for its time while the new client is served.
    TServiceLimits limits;
    limits.ReadTimeout = 60s;
    limits.IdleTimeout = 60s;
    limits.WriteTimeout = 60s;
    TRunningService service(limits, 2);
    // 64 + 400 + 32 = 496 connections. They are held by pointer because TRawConnection closes its
    // socket in its destructor: copies made while the vector grows would close sockets still in
    // use.
    std::vector<std::unique_ptr<TRawConnection>> waiting;
    for (int i = 0; i < 64; ++i) // idle
        waiting.push_back(std::make_unique<TRawConnection>(service.Port()));
    for (int i = 0; i < 400; ++i) { // slow senders: half a head each
        waiting.push_back(std::make_unique<TRawConnection>(service.Port()));
        // The head breaks off inside a header name, so the service cannot yet take it for a
        // complete request.
        waiting.back()->Send("POST /v1/describe HTTP/1.1\r\nHost: x\r\nContent-Le");
    }
    const TJson doc = Questionnaire(Example1, "ООО «Электромонтаж»");
    std::string pipelined;
    for (int i = 0; i < 20; ++i)
        pipelined +=
            "POST /v1/pdf HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(doc.dump().size()) +
            "\r\n\r\n" + doc.dump();
    for (int i = 0; i < 32; ++i) { // never read: 20 answers of 11 KB each do not fit their buffers
        // The small receive buffer makes the service's answers pile up on its own side soon, which
        // is the state this test needs.
        waiting.push_back(std::make_unique<TRawConnection>(service.Port(), 4096));
        waiting.back()->Send(pipelined);
    }
    std::this_thread::sleep_for(500ms); // the non-readers' answers fill their buffers
    const auto start = std::chrono::steady_clock::now();
    TClient client = service.Client();
    const auto health = client.Get("/v1/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    // Far within the waiting clients' own time limits (60 s): none of them had to give way first.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
    for (auto& w : waiting) // each still open: nothing was closed to make room
        EXPECT_FALSE(w->ReadToClose(1ms).empty() && w->Closed());
}

// Past MaxConnections the service accepts no more until one closes; then the waiting one is answered.
TEST(HttpService, PastTheConnectionLimitANewConnectionWaitsForAFreeSlot) {
    TServiceLimits limits;
    limits.MaxConnections = 4;
    limits.IdleTimeout = 300ms;
    TRunningService service(limits);
    std::vector<std::unique_ptr<TRawConnection>> idle;
    for (int i = 0; i < 4; ++i)
        idle.push_back(std::make_unique<TRawConnection>(service.Port()));
    // Lets the service accept the four idle connections first, so that the next one really is the
    // fifth.
    std::this_thread::sleep_for(50ms);
    // Connecting succeeds although the service accepts nothing now: the system completes the
    // handshake itself and keeps the connection, with the bytes sent on it, until it is accepted.
    TRawConnection late(service.Port()); // in the system's queue
    ASSERT_TRUE(late.Send("GET /v1/health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
    const std::string answer = late.ReadToClose(5s);
    EXPECT_THAT(answer, HasSubstr("{\"status\":\"ok\"}\n"));
    // It was answered only once the idle ones had been closed for their idle time.
    for (auto& c : idle) {
        c->ReadToClose(1000ms);
        EXPECT_TRUE(c->Closed());
    }
}

TEST(HttpService, ManyConcurrentRequestsAreAllAnsweredCorrectly) {
    TRunningService service;
    TJson two = ConfigurationJson(Example2);
    two["model"] = Example2.Result.ModelName;
    // The expected answers are made before the threads start and are only read by them, so they
    // need no lock.
    const std::string describe = RunTool({"describe"}, two.dump()).Out;
    const TJson questionnaire = Questionnaire(Example1, "ООО «Электромонтаж»");
    const std::string pdf = CliPdf(questionnaire, FixedDate);
    const std::string decode = RunTool({"decode", std::string(Example1.Result.OrderCode)}).Out;
    const std::string decodePath = "/v1/decode/" + PercentEncoded(Example1.Result.OrderCode);

    constexpr int clients = 32, requests = 30;
    // The threads just count correct answers; a missing or wrong one shows in the single check at
    // the end, as a total below 32 * 30 = 960.
    std::atomic<int> right{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < clients; ++t)
        threads.emplace_back([&, t] {
            TClient client = service.Client();
            for (int i = 0; i < requests; ++i) {
                // Thread 0 begins with describe, thread 1 with the PDF and thread 2 with decode,
                // and each moves on by one per round, so the three kinds of request run at the
                // same time.
                switch ((t + i) % 3) {
                case 0:
                    if (auto r = client.Post("/v1/describe", two.dump(), "application/json");
                        r && r->body == describe)
                        ++right;
                    break;
                case 1:
                    if (auto r = client.Post("/v1/pdf?date=2024-05-17T10:30:00%2B03:00", questionnaire.dump(),
                                             "application/json");
                        r && r->body == pdf)
                        ++right;
                    break;
                default:
                    if (auto r = client.Get(decodePath); r && r->body == decode)
                        ++right;
                    break;
                }
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(right.load(), clients * requests);
}

TEST(HttpService, ASecondCopyOnTheSamePortFailsInsteadOfSharingIt) {
    TRunningService first;
    TServiceOptions options;
    // The port the first service was given is asked for by number, so the second has to meet the
    // address in use.
    options.Listen = {"127.0.0.1", first.Port()};
    std::ostringstream log;
    THttpService second(options, log);
    const TExpected<int> bound = second.Bind();
    ASSERT_FALSE(bound);
    EXPECT_EQ(bound.error().Message,
              "Не удалось принимать соединения на «127.0.0.1:" + std::to_string(first.Port()) +
                  "»: адрес уже занят другой программой.");
}

// A child process of rk38-cli serve on an ephemeral port, its standard error read through a pipe.
class TServeProcess {
public:
    TServeProcess() {
        int pipeFds[2];
        EXPECT_EQ(::pipe(pipeFds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // In the child, standard error becomes the write end of the pipe; the read end is closed
        // there, as it belongs to the test.
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        const std::string program = RK38_CLI_PATH;
        std::vector<std::string> args{program, "serve", "--listen", "127.0.0.1:0", "--threads", "8"};
        // posix_spawn wants an array of writable pointers ending in a null pointer. They point
        // into args, which must not change until the call has been made.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&FPid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        // The parent keeps just the read end. With its own copy of the write end still open,
        // reading would not reach the end of the pipe after the child has gone, and Wait would
        // hang.
        FErr = pipeFds[0];
        // The first line tells the address: "... http://127.0.0.1:PORT/ ...".
        const std::string first = ReadUntil("\n");
        const std::size_t at = first.find("127.0.0.1:");
        EXPECT_NE(at, std::string::npos) << first;
        if (at != std::string::npos)
            FPort = std::stoi(first.substr(at + 10));
    }
    // Ends and collects a child that Wait has not collected, so a test that fails early leaves
    // neither a running service nor a zombie behind.
    ~TServeProcess() {
        if (FPid > 0) {
            ::kill(FPid, SIGKILL);
            ::waitpid(FPid, nullptr, 0);
        }
        ::close(FErr);
    }

    int Port() const { return FPort; }
    void Signal(int ASignal) { ::kill(FPid, ASignal); }
    // The exit status once the process has ended, and everything it wrote to standard error.
    int Wait(std::string& AErr) {
        AErr = FText + ReadUntil("");
        // The pipe is read to its end before this wait. The other way round, a child with more log
        // than the pipe can hold would block while writing and not exit.
        int status = 0;
        ::waitpid(FPid, &status, 0);
        // The system may give the collected process's number to another one, so the destructor
        // must not signal it.
        FPid = -1;
        return status;
    }

private:
    // Reads one byte at a time, so that nothing behind AEnd is taken out of the pipe early. With
    // an empty AEnd it reads until the writing side is closed, which is how Wait uses it.
    std::string ReadUntil(std::string_view AEnd) {
        std::string text;
        char c;
        while (::read(FErr, &c, 1) == 1) {
            text += c;
            // Any text ends with an empty string, so without the first check an empty AEnd would
            // stop the loop after one character.
            if (!AEnd.empty() && text.ends_with(AEnd))
                break;
        }
        FText += text;
        return text;
    }

    pid_t FPid = -1;
    int FErr = -1;
    int FPort = 0;
    std::string FText;
};

TEST(HttpServiceProcess, StopSignalsFinishTheRequestsInFlightAndExitZero) {
    TJson two = ConfigurationJson(Example2);
    two["model"] = Example2.Result.ModelName;
    const std::string describe = RunTool({"describe"}, two.dump()).Out;
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        TServeProcess serve;
        ASSERT_GT(serve.Port(), 0);
        std::atomic<int> answered{0}, wrong{0};
        std::atomic<bool> stop{false};
        std::vector<std::thread> clients;
        for (int t = 0; t < 8; ++t)
            clients.emplace_back([&] {
                TClient client(serve.Port());
                while (!stop) {
                    // The clients keep sending while the service shuts down. An empty result is
                    // not counted as wrong; only an answer that arrives with another status or
                    // body is.
                    const auto r = client.Post("/v1/describe", two.dump(), "application/json");
                    if (!r) {
                        // Refused or closed without an answer once the service stops taking requests.
                        std::this_thread::sleep_for(1ms);
                        continue;
                    }
                    if (r->status == 200 && r->body == describe)
                        ++answered;
                    else
                        ++wrong;
                }
            });
        // Waits for 200 right answers, so that all is well under way and requests are likely in
        // progress when the signal arrives.
        while (answered < 200)
            std::this_thread::sleep_for(1ms);
        serve.Signal(signal);
        std::string err;
        const int status = serve.Wait(err);
        // Set only after the process has ended, so the clients go on asking during the whole
        // shutdown.
        stop = true;
        for (std::thread& t : clients)
            t.join();
        // WIFEXITED is false for a process that a signal killed, so this fails if the default
        // action of SIGTERM or SIGINT ended the service instead of its own orderly stop.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(wrong.load(), 0) << "an answer was cut or wrong";
        EXPECT_THAT(err, HasSubstr("rk38-cli serve: остановлен"));
        // Every answer that a client received was logged: the log has at least as many lines.
        std::size_t logged = 0;
        for (std::size_t at = err.find(" POST /v1/describe 200 "); at != std::string::npos;
             at = err.find(" POST /v1/describe 200 ", at + 1))
            ++logged;
        EXPECT_GE(logged, static_cast<std::size_t>(answered.load()));
    }
}

} // namespace
} // namespace rk38::test
