/*
 * Embeds files into a PDF and gets one back by name. Writing takes three steps that share one set
 * of object numbers: ReserveAttachments hands them out, WriteAttachmentNames lists them in the
 * catalog, and WriteAttachments writes the objects behind them. For reading, TPdfFileReader loads
 * the object table, TPdfReader parses values out of the bytes, and ReadPdfAttachment walks from
 * the trailer's Root through the name tree to the file specification and its stream. Parse
 * failures travel up as empty optionals and become a TPdfAttachmentError in Open or
 * ReadPdfAttachment.
 */
#include "platform/pdf/PdfAttachment.h"

#include "platform/pdf/Inflate.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <utility>

namespace rk38 {

// FileSpecs[i] and Streams[i] belong to attachment i. The numbers exist before the objects do, so
// the catalog can refer to file specifications written later. Both writers index these lists
// without a check, so ACount must be at least the number of attachments.
TPdfAttachmentObjects ReserveAttachments(TPdfFile& AFile, std::size_t ACount) {
    TPdfAttachmentObjects objects;
    for (std::size_t i = 0; i < ACount; ++i) {
        objects.FileSpecs.push_back(AFile.NewObject());
        objects.Streams.push_back(AFile.NewObject());
    }
    return objects;
}

void WriteAttachmentNames(TPdfDict& ACatalog, std::span<const TPdfAttachment> AAttachments,
                          const TPdfAttachmentObjects& AObjects) {
    // Without attachments nothing is added to the catalog; a catalog with no Names entry is what
    // ReadPdfAttachment reports as Missing.
    if (AAttachments.empty()) {
        return;
    }
    // A name tree of a single node: its Names array alternates a name with the reference to that
    // file's specification, the pairs that FindInNameTree steps through.
    TPdfDict names = ACatalog.Dict("Names");
    TPdfDict files = names.Dict("EmbeddedFiles");
    TPdfArray tree = files.Array("Names");
    for (std::size_t i = 0; i < AAttachments.size(); ++i) {
        tree.Raw(PdfLiteralString(AAttachments[i].Name)).Ref(AObjects.FileSpecs[i]);
    }
}

void WriteAttachments(TPdfFile& AFile, std::span<const TPdfAttachment> AAttachments,
                      const TPdfAttachmentObjects& AObjects) {
    for (std::size_t i = 0; i < AAttachments.size(); ++i) {
        const TPdfAttachment& attachment = AAttachments[i];
        {
            // The braces end object and spec before the stream object is begun on the same file.
            TPdfObject object(AFile, AObjects.FileSpecs[i]);
            TPdfDict spec = object.Dict();
            // ReadPdfAttachment finds a file by its key in the name tree and does not look at F or
            // UF here; from this dictionary it needs EF.
            spec.Name("Type", "Filespec").Text("F", attachment.Name).Text("UF", attachment.Name);
            spec.Dict("EF").Ref("F", AObjects.Streams[i]);
        }
        // Size counts the attachment's own bytes. ReadPdfAttachment compares it with the length it
        // recovered and reports Damaged when they differ.
        std::string params = "<< /Size ";
        params += std::to_string(attachment.Bytes.size());
        params += " >>";
        const std::string subtype = PdfName(attachment.MimeType);
        const std::array<TPdfStreamKey, 3> keys{{
            {"Type", "/EmbeddedFile"},
            {"Subtype", subtype},
            {"Params", params},
        }};
        WriteStreamObject(AFile, AObjects.Streams[i], attachment.Bytes, keys);
    }
}

namespace {

// --- Reading ----------------------------------------------------------------------------------------

// Nesting of arrays and dictionaries, and references followed in a row, beyond any file of ours.
constexpr int MaxNesting = 32;
constexpr int MaxHops = 16;

// One parsed value of any kind. Children are held by value, so copying a TValue copies the whole
// tree below it; Kind tells which of the other fields carry meaning.
struct TValue {
    enum class TKind : std::uint8_t { Null, Bool, Integer, Real, Name, String, Array, Dict, Ref };
    TKind Kind = TKind::Null;
    // A Bool uses it too, 1 for true and 0 for false; a Real leaves it at 0.
    long long Integer = 0; // an integer, or the object number of a reference
    std::string Text;      // a name without its slash, or a string's bytes
    std::vector<TValue> Items;
    std::vector<std::string> Keys; // a dictionary: Keys[i] names Items[i]

    // Gives null for a value that is not a dictionary as well as for an absent key, and the first
    // entry when a key is repeated. The pointer leads into Items, so it is good only while this
    // value lives unchanged.
    const TValue* Find(std::string_view AKey) const {
        if (Kind != TKind::Dict) {
            return nullptr;
        }
        for (std::size_t i = 0; i < Keys.size(); ++i) {
            if (Keys[i] == AKey) {
                return &Items[i];
            }
        }
        return nullptr;
    }
};

bool IsSpace(char AChar) {
    return AChar == ' ' || AChar == '\n' || AChar == '\r' || AChar == '\t' || AChar == '\f' || AChar == '\0';
}

bool IsDelimiter(char AChar) {
    return IsSpace(AChar) || std::string_view("()<>[]{}/%").find(AChar) != std::string_view::npos;
}

// The -1 for a non-digit makes HexString fail, while Name then keeps the '#' as an ordinary
// character.
int HexValue(char AChar) {
    if (AChar >= '0' && AChar <= '9') {
        return AChar - '0';
    }
    if (AChar >= 'A' && AChar <= 'F') {
        return AChar - 'A' + 10;
    }
    if (AChar >= 'a' && AChar <= 'f') {
        return AChar - 'a' + 10;
    }
    return -1;
}

// The tokens and objects of one file, read from any offset; every read stays inside the bytes.
class TPdfReader {
public:
    explicit TPdfReader(std::string_view AText) : FText(AText) {}

    std::size_t Pos() const { return FPos; }
    // The clamp keeps FPos at or below the size, which the substr calls rely on:
    // string_view::substr throws for a start beyond the end.
    void Seek(std::size_t APos) { FPos = std::min(APos, FText.size()); }
    bool AtEnd() const { return FPos >= FText.size(); }

    void SkipSpace() {
        while (FPos < FText.size()) {
            if (IsSpace(FText[FPos])) {
                ++FPos;
            } else if (FText[FPos] == '%') {
                // A comment runs to the end of its line and separates tokens just as whitespace
                // does.
                while (FPos < FText.size() && FText[FPos] != '\n' && FText[FPos] != '\r') {
                    ++FPos;
                }
            } else {
                break;
            }
        }
    }

    // Takes AWord when it stands next, followed by a delimiter or the end.
    bool Keyword(std::string_view AWord) {
        SkipSpace();
        // On a mismatch whitespace has been skipped but the word has not been taken, so callers
        // can try one keyword after another, as Value does with null, true and false.
        if (FText.substr(FPos, AWord.size()) != AWord) {
            return false;
        }
        const std::size_t end = FPos + AWord.size();
        // Without this test the keyword "n" would match the start of any longer word beginning
        // with n.
        if (end < FText.size() && !IsDelimiter(FText[end])) {
            return false;
        }
        FPos = end;
        return true;
    }

    // Digits without a sign: from_chars accepts no minus for an unsigned type. The upper bound
    // leaves room to add two results, as Open does with first and count. On failure nothing but
    // whitespace has been skipped.
    std::optional<long long> UnsignedInteger() {
        SkipSpace();
        const char* first = FText.data() + FPos;
        const char* last = FText.data() + FText.size();
        unsigned long long value = 0;
        const auto [ptr, ec] = std::from_chars(first, last, value);
        if (ec != std::errc() || ptr == first || value > 0x7FFFFFFFFFFFull) {
            return std::nullopt;
        }
        FPos += static_cast<std::size_t>(ptr - first);
        return static_cast<long long>(value);
    }

    // Chooses the parser by the first character and starts it after the opening mark. ADepth grows
    // by one per array or dictionary, which bounds the recursion. An empty optional means
    // malformed text or the end of the data; FPos may then stand in the middle of a value, so
    // callers give up instead of reading on from there.
    std::optional<TValue> Value(int ADepth = 0) {
        if (ADepth > MaxNesting) {
            return std::nullopt;
        }
        SkipSpace();
        if (AtEnd()) {
            return std::nullopt;
        }
        const char c = FText[FPos];
        if (c == '/') {
            ++FPos;
            return Name();
        }
        if (c == '(') {
            ++FPos;
            return LiteralString();
        }
        // This test must come before the one for a single '<', or a dictionary would be read as a
        // hexadecimal string.
        if (c == '<' && FText.substr(FPos, 2) == "<<") {
            FPos += 2;
            return Dict(ADepth);
        }
        if (c == '<') {
            ++FPos;
            return HexString();
        }
        if (c == '[') {
            ++FPos;
            return Array(ADepth);
        }
        if (c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9')) {
            return NumberOrRef();
        }
        TValue value;
        if (Keyword("null")) {
            return value;
        }
        value.Kind = TValue::TKind::Bool;
        if (Keyword("true")) {
            value.Integer = 1;
            return value;
        }
        if (Keyword("false")) {
            return value;
        }
        return std::nullopt;
    }

private:
    std::optional<TValue> Name() {
        TValue value;
        value.Kind = TValue::TKind::Name;
        while (FPos < FText.size() && !IsDelimiter(FText[FPos])) {
            // #xx stands for one byte, so A#20B becomes "A B". A '#' without two hexadecimal
            // digits after it is kept as it is, and a slash directly before a delimiter gives an
            // empty name.
            if (FText[FPos] == '#' && FPos + 2 < FText.size() && HexValue(FText[FPos + 1]) >= 0 &&
                HexValue(FText[FPos + 2]) >= 0) {
                value.Text += static_cast<char>(HexValue(FText[FPos + 1]) * 16 + HexValue(FText[FPos + 2]));
                FPos += 3;
            } else {
                value.Text += FText[FPos++];
            }
        }
        return value;
    }

    std::optional<TValue> LiteralString() {
        TValue value;
        value.Kind = TValue::TKind::String;
        // Counts the parentheses still open: in (a(b)c) it goes 1, 2, 1, 0. The inner pair stays
        // in the text, and data that ends before the count reaches 0 is an error.
        int open = 1;
        while (FPos < FText.size()) {
            const char c = FText[FPos++];
            if (c == '\\') {
                if (FPos >= FText.size()) {
                    return std::nullopt;
                }
                const char e = FText[FPos++];
                constexpr std::string_view escapes = "nrtbf";
                constexpr std::string_view meanings = "\n\r\t\b\f";
                // The two strings run in parallel: the letter at one index of escapes yields the
                // character at the same index of meanings, so t, at index 2, gives a tab.
                if (const std::size_t at = escapes.find(e); at != std::string_view::npos) {
                    value.Text += meanings[at];
                } else if (e >= '0' && e <= '7') {
                    // One to three octal digits: \101 goes 1, 8, 65, the letter A. \777 comes to
                    // 511, of which the mask keeps 255.
                    int code = e - '0';
                    for (int i = 0; i < 2 && FPos < FText.size() && FText[FPos] >= '0' && FText[FPos] <= '7';
                         ++i) {
                        code = code * 8 + (FText[FPos++] - '0');
                    }
                    value.Text += static_cast<char>(code & 0xFF);
                } else if (e == '\r') {
                    // A backslash at the end of a line joins it to the next and adds no text; CR
                    // LF counts as one line end.
                    if (FPos < FText.size() && FText[FPos] == '\n') {
                        ++FPos;
                    }
                } else if (e != '\n') {
                    // For other characters the backslash is dropped and the character kept, which
                    // also covers escaped parentheses and the backslash itself.
                    value.Text += e;
                }
            } else if (c == '(') {
                ++open;
                value.Text += c;
            } else if (c == ')') {
                if (--open == 0) {
                    return value;
                }
                value.Text += c;
            } else {
                value.Text += c;
            }
        }
        return std::nullopt;
    }

    std::optional<TValue> HexString() {
        TValue value;
        value.Kind = TValue::TKind::String;
        // Holds the first digit of a pair, or -1 between pairs. A last digit without a partner is
        // completed with 0: <414> gives 0x41 and 0x40, the text "A@".
        int high = -1;
        while (FPos < FText.size()) {
            const char c = FText[FPos++];
            if (c == '>') {
                if (high >= 0) {
                    value.Text += static_cast<char>(high * 16);
                }
                return value;
            }
            if (IsSpace(c)) {
                continue;
            }
            const int digit = HexValue(c);
            if (digit < 0) {
                return std::nullopt;
            }
            if (high < 0) {
                high = digit;
            } else {
                value.Text += static_cast<char>(high * 16 + digit);
                high = -1;
            }
        }
        return std::nullopt;
    }

    std::optional<TValue> Array(int ADepth) {
        TValue value;
        value.Kind = TValue::TKind::Array;
        for (;;) {
            SkipSpace();
            if (AtEnd()) {
                return std::nullopt;
            }
            if (FText[FPos] == ']') {
                ++FPos;
                return value;
            }
            // One broken item fails the whole array, since there is no way to tell where the next
            // item would begin.
            std::optional<TValue> item = Value(ADepth + 1);
            if (!item) {
                return std::nullopt;
            }
            value.Items.push_back(std::move(*item));
        }
    }

    std::optional<TValue> Dict(int ADepth) {
        TValue value;
        value.Kind = TValue::TKind::Dict;
        for (;;) {
            SkipSpace();
            // At the end of the data substr gives an empty view, so this is merely false and the
            // AtEnd test below reports the failure.
            if (FText.substr(FPos, 2) == ">>") {
                FPos += 2;
                return value;
            }
            if (AtEnd() || FText[FPos] != '/') {
                return std::nullopt;
            }
            ++FPos;
            std::optional<TValue> key = Name();
            std::optional<TValue> item = Value(ADepth + 1);
            if (!key || !item) {
                return std::nullopt;
            }
            // Keys and Items grow together, which Find depends on when it uses one index for both.
            value.Keys.push_back(std::move(key->Text));
            value.Items.push_back(std::move(*item));
        }
    }

    // Reads a number, then looks ahead to see whether it opens a reference. A sign without digits
    // fails, and so does an integer too large for long long.
    std::optional<TValue> NumberOrRef() {
        const std::size_t start = FPos;
        if (FText[FPos] == '+' || FText[FPos] == '-') {
            ++FPos;
        }
        bool digits = false;
        bool point = false;
        while (FPos < FText.size() && ((FText[FPos] >= '0' && FText[FPos] <= '9') || FText[FPos] == '.')) {
            point = point || FText[FPos] == '.';
            digits = digits || FText[FPos] != '.';
            ++FPos;
        }
        if (!digits) {
            return std::nullopt;
        }
        TValue value;
        if (point) {
            value.Kind = TValue::TKind::Real;
            return value; // no real number matters to the reading
        }
        const std::string_view text = FText.substr(start, FPos - start);
        // from_chars understands a leading minus but not a plus, so the plus is stepped over.
        const char* first = text.data() + (text.front() == '+' ? 1 : 0);
        const auto [ptr, ec] = std::from_chars(first, text.data() + text.size(), value.Integer);
        if (ec != std::errc()) {
            return std::nullopt;
        }
        value.Kind = TValue::TKind::Integer;
        // "N G R": a reference.
        const std::size_t after = FPos;
        // In "12 0 R" the lookahead takes 0 and R, and the result is a Ref with Integer 12; the
        // generation is dropped. In "[12 0 5]" the R is not there, so FPos returns to just after
        // 12 and 0 and 5 are read as items of their own. Object number 0 and signed numbers cannot
        // form a reference.
        if (value.Integer > 0 && text.front() != '+' && text.front() != '-') {
            if (const std::optional<long long> generation = UnsignedInteger(); generation && Keyword("R")) {
                value.Kind = TValue::TKind::Ref;
                return value;
            }
        }
        FPos = after;
        return value;
    }

    std::string_view FText;
    std::size_t FPos = 0;
};

using TFault = TPdfAttachmentFault;

TPdfAttachmentError Fault(TFault AFault, std::string ADetail) {
    return TPdfAttachmentError{AFault, std::move(ADetail)};
}

// An indirect object: its value, and the bytes of its stream when it has one.
struct TObject {
    TValue Value;
    // A view of the stream's bytes as they stand in the file, still compressed if a filter
    // applies; it is good while the file's buffer lives.
    std::optional<std::string_view> Stream;
};

// Finds objects by number. Open must succeed first, as FOffsets is empty until then and Object
// finds nothing. Lookups share one FReader and move it, so no caller may count on its position
// across a call to Object or Resolve. The file's bytes are viewed, not copied, and must outlive
// the reader.
class TPdfFileReader {
public:
    explicit TPdfFileReader(std::string_view APdf) : FPdf(APdf), FReader(APdf) {}

    // The cross-reference table and the trailer that startxref points to.
    TExpected<void, TPdfAttachmentError> Open() {
        if (!FPdf.starts_with("%PDF-")) {
            return Fault(TFault::NotReadable, "файл не начинается заголовком PDF");
        }
        // The last "startxref" has to begin within the final 1024 bytes: in a file of 5000 bytes,
        // at 3976 or later.
        const std::size_t tail = FPdf.size() > 1024 ? FPdf.size() - 1024 : 0;
        const std::size_t mark = FPdf.rfind("startxref");
        if (mark == std::string_view::npos || mark < tail) {
            return Fault(TFault::NotReadable, "в конце файла нет ссылки на таблицу объектов (startxref)");
        }
        // 9 is the length of the word "startxref"; the offset follows it.
        FReader.Seek(mark + 9);
        const std::optional<long long> xref = FReader.UnsignedInteger();
        if (!xref || static_cast<std::size_t>(*xref) >= FPdf.size()) {
            return Fault(TFault::NotReadable, "ссылка на таблицу объектов указывает за конец файла");
        }
        FReader.Seek(static_cast<std::size_t>(*xref));
        if (!FReader.Keyword("xref")) {
            return Fault(TFault::NotReadable, "таблица объектов не найдена там, где указано");
        }
        // The table is a run of subsections, each a first object number and a count followed by
        // that many entries. A header that does not parse returns a fault, so the loop ends even
        // without a trailer.
        while (!FReader.Keyword("trailer")) {
            const std::optional<long long> first = FReader.UnsignedInteger();
            const std::optional<long long> count = FReader.UnsignedInteger();
            // An entry takes 20 bytes: no honest count exceeds what is left of the file.
            if (!first || !count ||
                static_cast<unsigned long long>(*count) > (FPdf.size() - FReader.Pos()) / 18 ||
                static_cast<unsigned long long>(*first + *count) > FPdf.size() / 18 + 1) {
                return Fault(TFault::NotReadable, "таблица объектов повреждена");
            }
            // The limit on first + count above ties this allocation to the file's size: 1800 bytes
            // allow a sum of at most 101. Limiting count alone would let a huge first number
            // demand a huge vector.
            if (FOffsets.size() < static_cast<std::size_t>(*first + *count)) {
                FOffsets.resize(static_cast<std::size_t>(*first + *count), 0);
            }
            for (long long i = 0; i < *count; ++i) {
                const std::optional<long long> offset = FReader.UnsignedInteger();
                const std::optional<long long> generation = FReader.UnsignedInteger();
                // An entry such as "0000000017 00000 n" places its object at offset 17; "f" marks
                // a free number, whose slot is left alone.
                const bool used = FReader.Keyword("n");
                if (!offset || !generation || (!used && !FReader.Keyword("f"))) {
                    return Fault(TFault::NotReadable, "таблица объектов повреждена");
                }
                // An offset beyond the file does not fail the opening. If the slot is still 0,
                // Object later reports that one object as absent.
                if (used && static_cast<std::size_t>(*offset) < FPdf.size()) {
                    FOffsets[static_cast<std::size_t>(*first + i)] = static_cast<std::size_t>(*offset);
                }
            }
        }
        std::optional<TValue> trailer = FReader.Value();
        if (!trailer || trailer->Kind != TValue::TKind::Dict) {
            return Fault(TFault::NotReadable, "окончание файла (trailer) повреждено");
        }
        // Nothing here decrypts, so the strings and streams of such a file could not be
        // understood.
        if (trailer->Find("Encrypt") != nullptr) {
            return Fault(TFault::NotReadable, "файл зашифрован");
        }
        FTrailer = std::move(*trailer);
        return {};
    }

    const TValue& Trailer() const { return FTrailer; }

    // Object ANumber as the table places it, or nothing when it is absent or broken.
    std::optional<TObject> Object(long long ANumber) {
        // 0 can mean "no object" because offset 0 holds the %PDF- header that Open has checked.
        if (ANumber <= 0 || static_cast<std::size_t>(ANumber) >= FOffsets.size() ||
            FOffsets[static_cast<std::size_t>(ANumber)] == 0) {
            return std::nullopt;
        }
        FReader.Seek(FOffsets[static_cast<std::size_t>(ANumber)]);
        const std::optional<long long> number = FReader.UnsignedInteger();
        const std::optional<long long> generation = FReader.UnsignedInteger();
        // The number found at the offset must be the one asked for, so a table entry that leads to
        // another object yields nothing. The generation has to be there but is not compared.
        if (!number || *number != ANumber || !generation || !FReader.Keyword("obj")) {
            return std::nullopt;
        }
        std::optional<TValue> value = FReader.Value();
        if (!value) {
            return std::nullopt;
        }
        TObject object{std::move(*value), std::nullopt};
        if (FReader.Keyword("endobj")) {
            return object;
        }
        if (object.Value.Kind != TValue::TKind::Dict || !FReader.Keyword("stream")) {
            return std::nullopt;
        }
        const TValue* length = object.Value.Find("Length");
        // Length has to be an integer written in the dictionary itself; a reference is not
        // followed here.
        if (length == nullptr || length->Kind != TValue::TKind::Integer || length->Integer < 0) {
            return std::nullopt;
        }
        // The data starts after the end of the line of "stream".
        std::size_t start = FReader.Pos();
        // Keyword stops right after "stream", so the line end is still there. Exactly one is
        // removed, because whatever follows it, whitespace included, is already data. A lone CR is
        // refused.
        if (FPdf.substr(start, 2) == "\r\n") {
            start += 2;
        } else if (FPdf.substr(start, 1) == "\n") {
            start += 1;
        } else {
            return std::nullopt;
        }
        const auto size = static_cast<std::size_t>(length->Integer);
        // Compared by subtraction, since start + size could wrap around for a huge Length; start
        // cannot exceed the file's size, as the line end before it was just matched.
        if (size > FPdf.size() - start) {
            return std::nullopt;
        }
        FReader.Seek(start + size);
        // Confirms Length: the word must follow the data, with nothing but whitespace or a comment
        // between them.
        if (!FReader.Keyword("endstream")) {
            return std::nullopt;
        }
        object.Stream = FPdf.substr(start, size);
        return object;
    }

    // AValue itself, or the value of the object it refers to (references followed up to MaxHops).
    std::optional<TValue> Resolve(const TValue* AValue) {
        // Taking null lets callers pass the result of Find directly; an absent key then comes out
        // as an empty optional.
        if (AValue == nullptr) {
            return std::nullopt;
        }
        TValue value = *AValue;
        // hop counts the lookups made, so an object that is a reference to itself fails after 16
        // of them.
        for (int hop = 0; value.Kind == TValue::TKind::Ref; ++hop) {
            if (hop >= MaxHops) {
                return std::nullopt;
            }
            std::optional<TObject> object = Object(value.Integer);
            // An object with a stream is refused, because returning its dictionary alone would
            // lose the data. ReadPdfAttachment calls Object for the attachment's stream instead.
            if (!object || object->Stream) {
                return std::nullopt;
            }
            value = std::move(object->Value);
        }
        return value;
    }

private:
    std::string_view FPdf;
    TPdfReader FReader;
    std::vector<std::size_t> FOffsets; // per object number; 0 where there is none
    TValue FTrailer;
};

// The value under AName in a name tree node ANode, searched down its kids.
std::optional<TValue> FindInNameTree(TPdfFileReader& AFile, const TValue& ANode, std::string_view AName,
                                     int ADepth = 0) {
    if (ADepth > MaxNesting) {
        return std::nullopt;
    }
    if (const std::optional<TValue> names = AFile.Resolve(ANode.Find("Names"));
        names && names->Kind == TValue::TKind::Array) {
        // Names and values alternate, so the step is 2, and a last name without a value is
        // ignored. The scan is linear and does not depend on sorted names. Names are compared byte
        // for byte, after escapes have been decoded.
        for (std::size_t i = 0; i + 1 < names->Items.size(); i += 2) {
            if (names->Items[i].Kind == TValue::TKind::String && names->Items[i].Text == AName) {
                return names->Items[i + 1];
            }
        }
    }
    if (const std::optional<TValue> kids = AFile.Resolve(ANode.Find("Kids"));
        kids && kids->Kind == TValue::TKind::Array) {
        for (const TValue& kid : kids->Items) {
            // A kid that cannot be read or is not a dictionary is passed over, and the search goes
            // on with the next.
            if (const std::optional<TValue> node = AFile.Resolve(&kid);
                node && node->Kind == TValue::TKind::Dict) {
                if (std::optional<TValue> found = FindInNameTree(AFile, *node, AName, ADepth + 1)) {
                    return found;
                }
            }
        }
    }
    return std::nullopt;
}

// The inflated bytes of AData, at most AMaxBytes (nothing more is inflated), or the fault.
TExpected<std::string, TPdfAttachmentError> Inflate(std::string_view AData, std::size_t AMaxBytes) {
    std::string out;
    switch (InflateBounded(AData, 15, AMaxBytes, out)) {
    case TInflated::Whole:
        return out;
    case TInflated::NoMemory:
        // Lack of memory shares the Damaged fault with corrupt data; the message alone tells them
        // apart.
        return Fault(TFault::Damaged, "не хватило памяти, чтобы распаковать приложенный файл");
    case TInflated::TooLarge:
        return Fault(TFault::TooLarge, "приложенный файл больше " + std::to_string(AMaxBytes) + " байт");
    case TInflated::Damaged:
        break;
    }
    return Fault(TFault::Damaged, "сжатые данные приложенного файла повреждены");
}

} // namespace

// The fault tells how far the search came: NotReadable for a file structure or compression that
// cannot be handled, Missing when the name is not found, Damaged when the name is there but its
// description, stream or size is wrong, TooLarge past AMaxBytes. The result is a copy, independent
// of APdf.
TExpected<std::string, TPdfAttachmentError> ReadPdfAttachment(std::string_view APdf, std::string_view AName,
                                                              std::size_t AMaxBytes) {
    TPdfFileReader file(APdf);
    if (const TExpected<void, TPdfAttachmentError> opened = file.Open(); !opened) {
        return opened.error();
    }
    const std::optional<TValue> catalog = file.Resolve(file.Trailer().Find("Root"));
    if (!catalog || catalog->Kind != TValue::TKind::Dict) {
        return Fault(TFault::NotReadable, "каталог документа не читается");
    }
    const std::string missing = "в нём нет приложенного файла «" + std::string(AName) + "»";
    const std::optional<TValue> names = file.Resolve(catalog->Find("Names"));
    const std::optional<TValue> tree = names && names->Kind == TValue::TKind::Dict
                                           ? file.Resolve(names->Find("EmbeddedFiles"))
                                           : std::nullopt;
    if (!tree || tree->Kind != TValue::TKind::Dict) {
        return Fault(TFault::Missing, missing);
    }
    const std::optional<TValue> entry = FindInNameTree(file, *tree, AName);
    if (!entry) {
        return Fault(TFault::Missing, missing);
    }
    // The entry may be the specification itself or a reference to it; Resolve accepts both.
    const std::optional<TValue> spec = file.Resolve(&*entry);
    const std::optional<TValue> files =
        spec && spec->Kind == TValue::TKind::Dict ? file.Resolve(spec->Find("EF")) : std::nullopt;
    // F is deliberately left unresolved: Object needs the number in the reference, and Resolve
    // would refuse the stream.
    const TValue* stream = files && files->Kind == TValue::TKind::Dict ? files->Find("F") : nullptr;
    if (stream == nullptr || stream->Kind != TValue::TKind::Ref) {
        return Fault(TFault::Damaged, "описание приложенного файла повреждено");
    }
    const std::optional<TObject> object = file.Object(stream->Integer);
    if (!object || !object->Stream) {
        return Fault(TFault::Damaged, "поток приложенного файла повреждён");
    }
    const TValue& dict = object->Value;
    std::optional<TValue> filter = file.Resolve(dict.Find("Filter"));
    // An array of one filter means the same as the bare name. The element is copied into a
    // temporary first, because it lives inside the array that the assignment replaces. An empty or
    // longer array ends as NotReadable below.
    if (filter && filter->Kind == TValue::TKind::Array && filter->Items.size() == 1) {
        filter = TValue(filter->Items.front());
    }
    std::string bytes;
    if (!filter || filter->Kind == TValue::TKind::Null) {
        // Uncompressed data is measured before it is copied; exactly AMaxBytes is still accepted.
        if (object->Stream->size() > AMaxBytes) {
            return Fault(TFault::TooLarge, "приложенный файл больше " + std::to_string(AMaxBytes) + " байт");
        }
        bytes = std::string(*object->Stream);
    } else if (filter->Kind == TValue::TKind::Name && filter->Text == "FlateDecode") {
        TExpected<std::string, TPdfAttachmentError> inflated = Inflate(*object->Stream, AMaxBytes);
        if (!inflated) {
            return inflated.error();
        }
        bytes = std::move(*inflated);
    } else {
        return Fault(TFault::NotReadable, "приложенный файл сжат способом, которого RK38 не знает");
    }
    const std::optional<TValue> params = file.Resolve(dict.Find("Params"));
    const TValue* size = params && params->Kind == TValue::TKind::Dict ? params->Find("Size") : nullptr;
    // The size is optional, and without it the bytes are returned unchecked. When present it must
    // be an integer equal to the recovered length: Size 10 with 9 bytes is Damaged.
    if (size != nullptr &&
        (size->Kind != TValue::TKind::Integer || size->Integer != static_cast<long long>(bytes.size()))) {
        return Fault(TFault::Damaged, "размер приложенного файла не совпадает с указанным");
    }
    return bytes;
}

} // namespace rk38
