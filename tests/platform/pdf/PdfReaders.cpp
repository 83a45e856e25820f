/*
 * Compares two byte strings and splits text into trimmed lines, for tests that inspect PDF output.
 * On a mismatch the comparison finds the first differing offset and sends a window of both inputs
 * through one escaping routine, so binary data stays readable in the failure message. The
 * functions keep no state between calls.
 */
#include "tests/platform/pdf/PdfReaders.h"

#include "platform/text/Hex.h"

#include <fstream>

namespace rk38::test {

namespace {

std::string Escaped(std::string_view ABytes, std::size_t AFrom, std::size_t ACount) {
    std::string out;
    for (std::size_t i = AFrom; i < ABytes.size() && i < AFrom + ACount; ++i) {
        const auto byte = static_cast<unsigned char>(ABytes[i]);
        if (byte == '\n') {
            out += "\\n";
        } else if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            out += static_cast<char>(byte);
        } else {
            // A backslash is written as hex too, so a backslash in the output marks an escape and
            // not a byte of the input.
            out += "\\x";
            AppendHexByte(out, byte);
        }
    }
    return out;
}

} // namespace

::testing::AssertionResult SameBytes(std::string_view AExpected, std::string_view AFound) {
    if (AExpected == AFound) {
        return ::testing::AssertionSuccess();
    }
    std::size_t at = 0;
    // When one input is a prefix of the other, this stops at the shorter length.
    while (at < AExpected.size() && at < AFound.size() && AExpected[at] == AFound[at]) {
        ++at;
    }
    // Shows up to 40 bytes of context: a difference at 145 prints from 105.
    const std::size_t from = at > 40 ? at - 40 : 0;
    return ::testing::AssertionFailure()
           << "bytes differ at offset " << at << " (expected " << AExpected.size() << " bytes, found "
           << AFound.size() << ")\n  expected: " << Escaped(AExpected, from, 400)
           << "\n  found:    " << Escaped(AFound, from, 400);
}

std::vector<std::string> NonEmptyLines(std::string_view AText) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // With <=, text ending in a line feed yields one last empty piece, which is dropped; end + 1
    // then passes the size and ends the loop.
    while (start <= AText.size()) {
        std::size_t end = AText.find('\n', start);
        if (end == std::string_view::npos) {
            end = AText.size();
        }
        std::string line(AText.substr(start, end - start));
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\f')) {
            line.pop_back();
        }
        while (!line.empty() && (line.front() == ' ' || line.front() == '\f')) {
            line.erase(line.begin());
        }
        if (!line.empty()) {
            lines.push_back(line);
        }
        start = end + 1;
    }
    return lines;
}

} // namespace rk38::test
