/*
 * Passes PDF bytes to command-line readers and turns what they print into values a test can check.
 * The constructor writes the bytes to a temporary file, and Read runs a tool on it. WordBoxes
 * builds on Read and scans the output once, from front to back.
 */
#include "PdfTools.h"

#include <gtest/gtest.h>

#include <cctype>
#include <regex>
#include <string>

namespace rk38::test {

TPdfFile::TPdfFile(std::string_view ABytes) : FFile(".pdf") {
    FFile.Write(ABytes);
}

std::string TPdfFile::Quoted() const {
    return "'" + Utf8(FFile.Path()) + "'";
}

TToolOutput TPdfFile::Read(std::string_view ATool, std::string_view AAfter) const {
    return RunTool(std::string(ATool) + " " + Quoted() + " " + std::string(AAfter));
}

std::vector<TWordBox> WordBoxes(const TPdfFile& AFile) {
    const std::string html = AFile.Read("pdftotext -bbox", "-").Output;
    static const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    std::vector<TWordBox> result;
    // The first <page tag raises this to 0, so pages count from 0.
    int pageNo = -1;
    std::size_t pos = 0;
    while (pos < html.size()) {
        const std::size_t nextPage = html.find("<page ", pos);
        const std::size_t nextWord = html.find("<word ", pos);
        if (nextWord == std::string::npos) {
            break;
        }
        // Whichever tag comes first is handled first, so a word gets the number of the page it
        // stands on. Moving one past the tag's start keeps it from being found again.
        if (nextPage != std::string::npos && nextPage < nextWord) {
            ++pageNo;
            pos = nextPage + 1;
            continue;
        }
        const std::size_t end = html.find("</word>", nextWord);
        std::smatch m;
        const std::string one = html.substr(nextWord, end + 7 - nextWord);
        if (std::regex_match(one, m, word)) {
            std::string text = m[5];
            // pdftotext writes the characters that XML reserves as entities.
            for (const auto& [from, to] : {std::pair<std::string, std::string>{"&apos;", "'"},
                                           {"&quot;", "\""},
                                           {"&lt;", "<"},
                                           {"&gt;", ">"},
                                           {"&amp;", "&"}}) {
                // &amp; comes last in the list, so "&amp;lt;" ends as "&lt;" and is not decoded
                // twice into "<". Searching on from at + 1 passes over the character just put in.
                for (std::size_t at = text.find(from); at != std::string::npos;
                     at = text.find(from, at + 1)) {
                    text.replace(at, from.size(), to);
                }
            }
            result.push_back(
                {pageNo, std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), text});
        }
        pos = end + 7;
    }
    return result;
}

} // namespace rk38::test
