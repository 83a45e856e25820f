#include "cli/CliStreams.h"

#include <cerrno>
#include <istream>
#include <ostream>

#ifdef _WIN32
#include <io.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

namespace rk38 {

namespace {

// At most this much in one call: Windows' calls count in unsigned int.
constexpr std::size_t MaxChunk = std::size_t{1} << 30;

std::ptrdiff_t ReadOnce(int AFd, char* AData, std::size_t ASize) {
#ifdef _WIN32
    return ::_read(AFd, AData, static_cast<unsigned>(ASize));
#else
    return ::read(AFd, AData, ASize);
#endif
}

std::ptrdiff_t WriteOnce(int AFd, const char* AData, std::size_t ASize) {
#ifdef _WIN32
    return ::_write(AFd, AData, static_cast<unsigned>(ASize));
#else
    return ::write(AFd, AData, ASize);
#endif
}

// After a read (or, with AWriting, a write) failed with AError: whether to call again. An interrupted call is
// repeated; a descriptor that its owner left non-blocking (a pipe of a Node.js parent, say) is waited for
// until it is ready.
bool Again(int AFd, int AError, bool AWriting) {
    if (AError == EINTR)
        return true;
#ifdef _WIN32
    (void)AFd;
    (void)AWriting;
    return false;
#else
    if (AError != EAGAIN && AError != EWOULDBLOCK)
        return false;
    pollfd ready{AFd, static_cast<short>(AWriting ? POLLOUT : POLLIN), 0};
    while (::poll(&ready, 1, -1) < 0)
        if (errno != EINTR)
            return false;
    return true;
#endif
}

} // namespace

std::ptrdiff_t TStreamInput::Read(char* AData, std::size_t ASize) {
    FIn.read(AData, static_cast<std::streamsize>(ASize));
    const std::streamsize count = FIn.gcount();
    if (count > 0)
        return static_cast<std::ptrdiff_t>(count);
    return FIn.bad() ? -1 : 0;
}

void TStreamOutput::Write(std::string_view ABytes) {
    FOut.write(ABytes.data(), static_cast<std::streamsize>(ABytes.size()));
    FOut.flush();
}

bool TStreamOutput::Good() const {
    return static_cast<bool>(FOut);
}

std::ptrdiff_t TFileInput::Read(char* AData, std::size_t ASize) {
    for (;;) {
        const std::ptrdiff_t count = ReadOnce(FFd, AData, ASize < MaxChunk ? ASize : MaxChunk);
        if (count >= 0)
            return count;
        if (!Again(FFd, errno, false))
            return -1;
    }
}

void TFileOutput::Write(std::string_view ABytes) {
    while (FGood && !ABytes.empty()) {
        const std::ptrdiff_t count =
            WriteOnce(FFd, ABytes.data(), ABytes.size() < MaxChunk ? ABytes.size() : MaxChunk);
        if (count > 0)
            ABytes.remove_prefix(static_cast<std::size_t>(count));
        else if (count == 0 || !Again(FFd, errno, true))
            FGood = false;
    }
}

} // namespace rk38
