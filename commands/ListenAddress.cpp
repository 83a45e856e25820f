#include "commands/ListenAddress.h"

#include "platform/text/TextRules.h"

namespace rk38 {

namespace {

// The address of AText, or nothing when it is no address.
std::optional<TListenAddress> ListenAddressOf(std::string_view AText) {
    const std::size_t colon = AText.rfind(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    std::string_view host = AText.substr(0, colon);
    const std::string_view port = AText.substr(colon + 1);
    if (!IsDigits(port) || port.size() > 5 || DigitsValue(port) > 65535)
        return std::nullopt;
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    else if (host.find(':') != std::string_view::npos)
        return std::nullopt; // an IPv6 address needs its brackets, or the port is ambiguous
    for (char c : host)
        if (static_cast<unsigned char>(c) <= ' ' || c == '[' || c == ']' || c == '/')
            return std::nullopt;
    TListenAddress address;
    if (!host.empty())
        address.Host = std::string(host);
    address.Port = DigitsValue(port);
    return address;
}

} // namespace

TExpected<TListenAddress> ParseListenAddress(std::string_view AName, std::string_view AText) {
    if (std::optional<TListenAddress> address = ListenAddressOf(AText))
        return *address;
    return TError{"Параметр " + Quoted(AName) + ": " + Quoted(AText) +
                  " — не адрес и порт (например, 127.0.0.1:8039 или [::1]:8039)."};
}

} // namespace rk38
