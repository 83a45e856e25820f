#pragma once
// A quick reading and writing of the JSON documents that the program and its users write: a questionnaire, a
// configuration, a project. nlohmann's parser costs tens of instructions a byte of text (it keeps every
// token for its messages and decodes UTF-8 a byte at a time); this one scans a string eight bytes at a
// time and builds the value in the same pass. It does not say why a document is refused: whatever it does
// not read, the strict reading of ParseJsonDocument reads or refuses with its message.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rk38 {

// The value of AText as nlohmann::ordered_json's parser gives it, when AText is one value of the plain form
// with white space around it: objects of distinct keys, arrays, strings (every escape but a surrogate),
// integers of 64 bits (signed where negative, unsigned otherwise), true, false and null, at most AMaxValues
// values in all (objects and arrays count) nested at most AMaxDepth deep. Nothing for anything else: a
// fraction or an exponent, a byte order mark, an object of more than 64 keys, a broken limit or any fault.
std::optional<nlohmann::ordered_json> ReadPlainJson(std::string_view AText, std::size_t AMaxValues,
                                                    std::size_t AMaxDepth);

// Appends AText to AOut as nlohmann's dump writes a string (ensure_ascii off): in quotes, with \" \\ \b \f
// \n \r \t and \u00xx for the other control characters, and returns true; returns false, AOut left as it
// was, where AText is not valid UTF-8 (the dump writes replacement characters there).
bool AppendJsonString(std::string& AOut, std::string_view AText);

// Appends AValue to AOut as nlohmann's dump writes it (ensure_ascii off, indented by two when APretty)
// and returns true, when it holds no fraction and every string is valid UTF-8; otherwise returns false and
// AOut is left as it was. Strings go a word at a time where nlohmann's serializer decodes every byte.
bool WritePlainJson(const nlohmann::ordered_json& AValue, bool APretty, std::string& AOut);

} // namespace rk38
