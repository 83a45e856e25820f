#pragma once
// The address the HTTP service listens on, as rk38-cli serve --listen gives it.

#include "platform/base/Expected.h"

#include <string>
#include <string_view>

namespace rk38 {

// A host name or address (an IPv6 address in brackets on the command line) and a port, 0 for any free
// one.
struct TListenAddress {
    std::string Host = "127.0.0.1";
    int Port = 8039;

    friend bool operator==(const TListenAddress&, const TListenAddress&) = default;
};

// "HOST:PORT", "[IPV6]:PORT" or ":PORT" (loopback), the value of the parameter AName; or the message
// naming both when AText is none of these.
TExpected<TListenAddress> ParseListenAddress(std::string_view AName, std::string_view AText);

} // namespace rk38
