#pragma once
// The command line of rk38-cli: which command to run and with which options.

#include "platform/base/Expected.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rk38 {

enum class TCliCommand { Help, Offers, Describe, Pdf, Decode, Verify, Serve };

// A moment given on the command line as ISO 8601: "YYYY-MM-DD", "YYYY-MM-DDThh:mm" or
// "YYYY-MM-DDThh:mm:ss", each optionally followed by "Z" or an offset "+hh:mm" / "-hh:mm".
struct TIsoDate {
    int Year = 0, Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0;
    std::optional<int> OffsetMinutes; // east of UTC; none when no zone was given

    friend bool operator==(const TIsoDate&, const TIsoDate&) = default;
};

// The date of AText, the value of the parameter AName, or the message naming both when AText is not one of
// the forms above or names no real calendar moment.
TExpected<TIsoDate> ParseIsoDate(std::string_view AName, std::string_view AText);

// The address the HTTP service listens on: a host name or address (an IPv6 address in brackets on the
// command line) and a port, 0 for any free one.
struct TListenAddress {
    std::string Host = "127.0.0.1";
    int Port = 8039;

    friend bool operator==(const TListenAddress&, const TListenAddress&) = default;
};

// "HOST:PORT", "[IPV6]:PORT" or ":PORT" (loopback), the value of the parameter AName; or the message
// naming both when AText is none of these.
TExpected<TListenAddress> ParseListenAddress(std::string_view AName, std::string_view AText);

struct TCliArgs {
    TCliCommand Command = TCliCommand::Help;
    std::string HelpText;         // Help: what to print
    std::string InputPath;        // offers, describe, pdf: empty reads standard input
    bool Pretty = false;          // indent the JSON written
    std::string OutputPath;       // pdf
    std::optional<TIsoDate> Date; // pdf: the dates of the file; none means now
    std::string Code;             // decode
    unsigned Jobs = 0;            // verify: threads, 0 for every core; serve: threads, 0 for the default
    TListenAddress Listen;        // serve
};

// The command line without the program name, or the reason it is not a valid one (also when it names
// no command), a Russian message of one line. Asking for help (-h or --help, before or after a command)
// yields the command Help with the text to show.
TExpected<TCliArgs> ParseArguments(std::span<const std::string> AArgs);

// The usage text of the whole tool.
std::string UsageText();

} // namespace rk38
