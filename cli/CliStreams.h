#pragma once
// The standard streams of rk38-cli as RunCli uses them: bytes read from its input, bytes written to its
// output and its messages. The process writes to its file descriptors directly (TFileInput, TFileOutput),
// so a short command never pays for setting up iostreams and their locale; the tests, the window and the
// fuzzer hand over C++ streams (TStreamInput, TStreamOutput).

#include <cstddef>
#include <iosfwd>
#include <string_view>

namespace rk38 {

class TCliInput {
public:
    virtual ~TCliInput() = default;
    // Reads up to ASize bytes into AData: how many were read, 0 at the end of the input, -1 when reading
    // failed.
    virtual std::ptrdiff_t Read(char* AData, std::size_t ASize) = 0;
};

class TCliOutput {
public:
    virtual ~TCliOutput() = default;
    // Writes the bytes through to the stream (nothing waits in a buffer for later).
    virtual void Write(std::string_view ABytes) = 0;
    // False once a write has failed.
    virtual bool Good() const = 0;
};

class TStreamInput final : public TCliInput {
public:
    explicit TStreamInput(std::istream& AIn) : FIn(AIn) {}
    std::ptrdiff_t Read(char* AData, std::size_t ASize) override;

private:
    std::istream& FIn;
};

class TStreamOutput final : public TCliOutput {
public:
    explicit TStreamOutput(std::ostream& AOut) : FOut(AOut) {}
    void Write(std::string_view ABytes) override;
    bool Good() const override;

private:
    std::ostream& FOut;
};

// A file descriptor of the process (0, 1, 2), read and written with the system's calls: interrupted calls
// are repeated, a short write goes on with the rest, and a non-blocking descriptor is waited for.
class TFileInput final : public TCliInput {
public:
    explicit TFileInput(int AFd) : FFd(AFd) {}
    std::ptrdiff_t Read(char* AData, std::size_t ASize) override;

private:
    int FFd;
};

class TFileOutput final : public TCliOutput {
public:
    explicit TFileOutput(int AFd) : FFd(AFd) {}
    void Write(std::string_view ABytes) override;
    bool Good() const override { return FGood; }

private:
    int FFd;
    bool FGood = true;
};

} // namespace rk38
