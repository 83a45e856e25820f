#include "commands/ListenAddress.h"

#include "platform/text/TextRules.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace rk38 {

namespace {

// The parts of AText between the separator ASep (an empty text gives one empty part).
std::vector<std::string_view> Split(std::string_view AText, char ASep) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = AText.find(ASep, start);
        parts.push_back(
            AText.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

// Four decimal numbers from 0 to 255 between dots: 192.168.0.1.
bool IsIpv4Address(std::string_view AText) {
    const std::vector<std::string_view> parts = Split(AText, '.');
    return parts.size() == 4 && std::all_of(parts.begin(), parts.end(), [](std::string_view APart) {
               return IsDigits(APart) && APart.size() <= 3 && DigitsValue(APart) <= 255;
           });
}

bool IsHexDigit(char AChar) {
    return (AChar >= '0' && AChar <= '9') || (AChar >= 'a' && AChar <= 'f') || (AChar >= 'A' && AChar <= 'F');
}

// Eight groups of one to four hexadecimal digits between colons, a run of zero groups written "::" once,
// the last two groups optionally as an IPv4 address (::ffff:192.0.2.1), and a zone after "%" (fe80::1%eth0).
bool IsIpv6Address(std::string_view AText) {
    if (const std::size_t percent = AText.find('%'); percent != std::string_view::npos) {
        const std::string_view zone = AText.substr(percent + 1);
        if (zone.empty() || !std::all_of(zone.begin(), zone.end(), [](char c) {
                return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       c == '.' || c == '_' || c == '-';
            }))
            return false;
        AText = AText.substr(0, percent);
    }
    const std::size_t gap = AText.find("::");
    if (gap != std::string_view::npos && AText.find("::", gap + 1) != std::string_view::npos)
        return false;
    // The groups before and after the gap, each side a list of groups between single colons.
    std::size_t groups = 0;
    const auto side = [&groups](std::string_view ASide, bool ALast) {
        if (ASide.empty())
            return true;
        const std::vector<std::string_view> parts = Split(ASide, ':');
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const std::string_view part = parts[i];
            if (ALast && i + 1 == parts.size() && IsIpv4Address(part)) {
                groups += 2;
                continue;
            }
            if (part.empty() || part.size() > 4 || !std::all_of(part.begin(), part.end(), IsHexDigit))
                return false;
            ++groups;
        }
        return true;
    };
    if (gap == std::string_view::npos)
        return side(AText, true) && groups == 8;
    return side(AText.substr(0, gap), false) && side(AText.substr(gap + 2), true) && groups <= 7;
}

// A host name: labels of letters, digits and hyphens (not at either end of a label) between dots, with at
// least one letter or hyphen somewhere, so that a malformed IPv4 address (1.2.3.4.5) is not taken for one.
bool IsHostName(std::string_view AText) {
    if (AText.size() > 253)
        return false;
    bool named = false;
    for (const std::string_view label : Split(AText, '.')) {
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return false;
        for (char c : label) {
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
            if (!letter && (c < '0' || c > '9'))
                return false;
            named = named || letter;
        }
    }
    return named;
}

// The address of AText, or nothing when it is no address.
std::optional<TListenAddress> ListenAddressOf(std::string_view AText) {
    const std::size_t colon = AText.rfind(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    std::string_view host = AText.substr(0, colon);
    const std::string_view port = AText.substr(colon + 1);
    if (!IsDigits(port) || port.size() > 5 || DigitsValue(port) > 65535)
        return std::nullopt;
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
        if (!IsIpv6Address(host))
            return std::nullopt;
    } else if (!host.empty() && !IsIpv4Address(host) && !IsHostName(host)) {
        return std::nullopt; // an IPv6 address needs its brackets, or the port is ambiguous
    }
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
