/*
 * Writes the answer of a parameter search as JSON text, appending straight to one string.
 * FindDocumentText parses the document, reads the requirements, runs Find and passes both
 * requirements and answer to FindText, which writes the totals, the rows and the models in turn.
 * The append helpers add no separators around themselves, so the caller places the commas and
 * brackets, and their order is what keeps the text valid JSON. FindDocument parses that same text
 * again for callers that want a value.
 */
#include "commands/FindJson.h"

#include "commands/Commands.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <span>
#include <vector>

namespace rk38 {

std::string RequirementName(int AIndex) {
    // The model's index is handled first because it is not a grid row and must not reach FillRow.
    if (AIndex == ModelRequirement)
        return "model";
    const TGridRow row = FillRow(AIndex);
    const std::string_view caption = Caption(row.Grid, row.Row);
    // The name is the caption up to its first space: "Ab cd" gives "Ab". Without a space, find
    // returns npos and substr keeps the whole caption.
    return std::string(caption.substr(0, caption.find(' ')));
}

namespace {

// AText as a JSON string. The catalogue's texts need no escaping and go as they stand; any other is
// escaped by the JSON library. (The answer is written straight into one buffer: a whole answer is some
// 17 KB, and building it as JSON values first cost twice the search itself.)
void AppendQuoted(std::string& AOut, std::string_view AText) {
    // The cast matters where char is signed: a UTF-8 byte such as 0xD0 would be -48, count as
    // below 0x20 and send the text down the slower path.
    const bool plain = std::none_of(AText.begin(), AText.end(), [](char c) {
        return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
    });
    if (plain) {
        AOut += '"';
        AOut += AText;
        AOut += '"';
    } else {
        // dump writes the surrounding quotes itself, so none are added here.
        AOut += TJson(std::string(AText)).dump();
    }
}

void AppendNumber(std::string& AOut, std::uint64_t AValue) {
    // The largest 64-bit value has 20 digits, so 24 characters are enough and the error code of
    // to_chars need not be looked at.
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), AValue).ptr;
    AOut.append(digits.data(), end);
}

void AppendRow(std::string& AOut, const TRequirements& AReq, int AIndex, const TRowAnswer& ARow) {
    const TGridRow row = FillRow(AIndex);
    const std::span<const TParamItem> list = ValueList(row.Grid, row.Row);
    const auto text = [&list](int AValue) { return list[static_cast<std::size_t>(AValue)].Name; };
    // A negative value means that the row is not required. It has to be tested before text(),
    // which indexes the list without a range check.
    const std::int8_t required = AReq.Rows[static_cast<std::size_t>(AIndex)];
    AOut += "{\"value\":";
    if (required < 0)
        AOut += "null";
    else
        AppendQuoted(AOut, text(required));
    AOut += ARow.Determined() ? ",\"determined\":true,\"offered\":[" : ",\"determined\":false,\"offered\":[";
    for (std::size_t k = 0; k < ARow.Offered.size(); ++k) {
        const TOffered& o = ARow.Offered[k];
        AOut += k == 0 ? "{\"value\":" : ",{\"value\":";
        AppendQuoted(AOut, text(o.Value));
        AOut += ",\"configurations\":";
        AppendNumber(AOut, o.Configurations);
        AOut += ",\"codes\":";
        AppendNumber(AOut, o.Codes);
        AOut += '}';
    }
    AOut += "],\"missing\":[";
    for (std::size_t k = 0; k < ARow.Missing.size(); ++k) {
        const TMissing& m = ARow.Missing[k];
        AOut += k == 0 ? "{\"value\":" : ",{\"value\":";
        AppendQuoted(AOut, text(m.Value));
        AOut += ",\"blocked_by\":[";
        // Each blocking set is a bit mask in which bit i stands for requirement i, and becomes one
        // inner array of names. A mask of 5 (binary 101) gives the names of requirements 0 and 2.
        for (std::size_t b = 0; b < m.BlockedBy.size(); ++b) {
            AOut += b == 0 ? "[" : ",[";
            bool first = true;
            for (int i = 0; i < RequirementCount; ++i)
                if ((m.BlockedBy[b] >> i) & 1u) {
                    // The bits set need not start at 0, so the comma depends on a flag and not on
                    // i.
                    if (!first)
                        AOut += ',';
                    first = false;
                    AppendQuoted(AOut, RequirementName(i));
                }
            AOut += ']';
        }
        AOut += "]}";
    }
    AOut += "]}";
}

} // namespace

std::string FindText(const TRequirementInput& AInput, const TFindAnswer& AAnswer) {
    const TRequirements& req = AInput.Requirements;
    std::string s;
    s.reserve(32 * 1024);
    s += "{\"configurations\":";
    AppendNumber(s, AAnswer.Configurations);
    s += ",\"codes\":";
    AppendNumber(s, AAnswer.Codes);
    s += ",\"breaker\":[";
    for (int i = 0; i < FillRowCount; ++i) {
        // Both grids share one loop over the fill rows. At the first accessory row the breaker
        // array is closed and the next one opened in place of a comma.
        if (i == BreakerRowCount)
            s += "],\"accessories\":[";
        else if (i != 0)
            s += ',';
        AppendRow(s, req, i, AAnswer.Rows[static_cast<std::size_t>(i)]);
    }
    s += "],\"models\":[";
    for (std::size_t k = 0; k < AAnswer.Models.size(); ++k) {
        const TModelCount& m = AAnswer.Models[k];
        s += k == 0 ? "{\"index\":" : ",{\"index\":";
        AppendNumber(s, static_cast<std::uint64_t>(m.Model));
        s += ",\"name\":";
        AppendQuoted(s, Models[static_cast<std::size_t>(m.Model)].Name);
        s += ",\"configurations\":";
        AppendNumber(s, m.Configurations);
        s += '}';
    }
    s += ']';
    // With all rows required and a configuration found, the requirements name one complete
    // configuration, which can be described as well.
    const bool allRows = std::all_of(req.Rows.begin(), req.Rows.end(), [](std::int8_t v) { return v >= 0; });
    if (allRows && AAnswer.Configurations != 0) {
        TConfigurationInput in{TSelections(), AInput.Model};
        for (int i = 0; i < FillRowCount; ++i) {
            const TGridRow row = FillRow(i);
            // Fill indexes are mapped back to a grid and a row, since TSelections stores the two
            // grids separately.
            in.Selections.Of(row.Grid)[static_cast<std::size_t>(row.Row)] =
                req.Rows[static_cast<std::size_t>(i)];
        }
        // A refusal by DescribeJson is not an error of the search: the "describe" key is left out
        // and the rest of the answer stands.
        if (const TExpected<TJson> described = DescribeJson(in)) {
            s += ",\"describe\":";
            s += described->dump();
        }
    }
    s += '}';
    return s;
}

TExpected<std::string> FindDocumentText(std::string_view ADocument) {
    const TExpected<TJson> doc = ParseJsonDocument(ADocument);
    if (!doc)
        return doc.error();
    const TExpected<TRequirementInput> in = ReadRequirements(*doc);
    if (!in)
        return in.error();
    return FindText(*in, Find(in->Requirements));
}

TExpected<TJson> FindDocument(std::string_view ADocument) {
    const TExpected<std::string> text = FindDocumentText(ADocument);
    if (!text)
        return text.error();
    // Parsing the finished text keeps a single writer for both forms of the answer, and relies on
    // FindText producing valid JSON.
    return TJson::parse(*text);
}

} // namespace rk38
