/*
 * Turns JSON text, bare or attached to a PDF, into a questionnaire session, and a session back
 * into JSON, with refusals worded in Russian. Text passes size, blank and NUL checks, then a quick
 * reader, and if that declines, a strict reading that finds the reason. Grid values become list
 * positions and are picked from the top row down in a scratch session, breaker grid first, because
 * a pick can decide what later rows allow. The model is settled after the rows, since its
 * candidates come from the finished selections. Readers stop at the first refusal, so the order of
 * the checks decides which message the user gets.
 */
#include "report/QuestionnaireJson.h"

#include "platform/pdf/PdfAttachment.h"
#include "platform/text/TextRules.h"
#include "report/PlainJson.h"
#include "report/RowMessages.h"
#include "report/TypedFields.h"
#include "result/Result.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace rk38 {

namespace {

constexpr std::string_view BreakerKey = "breaker";
constexpr std::string_view AccessoriesKey = "accessories";
constexpr std::string_view ModelKey = "model";
constexpr std::string_view OrganisationKey = "organisation";
constexpr std::string_view AddressKey = "address";
constexpr std::string_view ContactKey = "contact";
constexpr std::string_view QuantityKey = "quantity";
constexpr std::string_view NotesKey = "notes";
constexpr std::string_view PickGridKey = "grid";
constexpr std::string_view PickRowKey = "row";
constexpr std::string_view PickValueKey = "value";

// The value of an integer that fits 64 signed bits.
std::optional<std::int64_t> IntegerOf(const TJson& AValue) {
    if (!AValue.is_number_integer())
        return std::nullopt;
    // The library stores a non-negative literal as unsigned. Without this test
    // 9223372036854775808, one above INT64_MAX, would turn negative in the conversion below; with
    // it the caller gets no value and refuses the number as out of range.
    if (AValue.is_number_unsigned() && AValue.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
        return std::nullopt;
    return AValue.get<std::int64_t>();
}

// The kind of a JSON value, as the object of "должен быть ..., а не ...".
std::string_view KindOf(const TJson& AValue) {
    // The phrases stand in the instrumental case because callers append them straight after "а не
    // ". The two integer kinds share one phrase, as the signed and unsigned storage is a detail of
    // the library that the user has no part in.
    switch (AValue.type()) {
    case TJson::value_t::null:
        return "null";
    case TJson::value_t::boolean:
        return "логическим значением";
    case TJson::value_t::number_integer:
    case TJson::value_t::number_unsigned:
        return "целым числом";
    case TJson::value_t::number_float:
        return "дробным числом";
    case TJson::value_t::string:
        return "строкой";
    case TJson::value_t::array:
        return "массивом";
    case TJson::value_t::object:
        return "объектом";
    default:
        return "значением другого типа";
    }
}

// One row of either grid, for the messages and the cascade calls.
struct TRow {
    TGrid Grid = TGrid::Breaker;
    int Index = 0;

    // The qualifier is needed: inside the struct a bare Caption would find this member instead of
    // the namespace's function.
    std::string_view Caption() const { return rk38::Caption(Grid, Index); }
    std::span<const TParamItem> List() const { return ValueList(Grid, Index); }
    std::int8_t Selection(const TSelections& ASel) const { return ASel.At(Grid, Index); }
};

// The refusal of ARow's value for AProblem, with what the row offers (report/RowMessages.h).
TError RowError(const TSelections& ASel, const TRow& ARow, std::string_view AProblem) {
    return rk38::RowError(ASel, ARow.Grid, ARow.Index, AProblem);
}

// The same for a row that offers by no drop-down (a requirement): the problem alone.
TError RowError(const TRow& ARow, std::string_view AProblem) {
    return RowRefusal(ARow.Grid, ARow.Index,
                      "Строка " + Quoted(ARow.Caption()) + ": " + std::string(AProblem) + ".");
}

// A refusal of the document's key AKey.
TError KeyError(std::string_view AKey, std::string AMessage) {
    // Field carries the key apart from the message, and ErrorJson later writes it as "field", so a
    // program can find the faulty key without parsing Russian text.
    TError error{std::move(AMessage)};
    error.Field = std::string(AKey);
    return error;
}

// The order here is the order in which CheckKeys lists the allowed keys in its message. A key
// added to the reading code must be added here too, or documents that use it are refused before it
// is read.
constexpr std::array<std::string_view, 3> ConfigurationKeys{BreakerKey, AccessoriesKey, ModelKey};
constexpr std::array<std::string_view, 8> QuestionnaireKeys{
    BreakerKey, AccessoriesKey, ModelKey, OrganisationKey, AddressKey, ContactKey, QuantityKey, NotesKey};

// Refuses the first key of AObject that is not one of AKeys, naming the allowed ones and a look-alike
// letter if that is what went wrong. AOwner ("Ключ «pick»: ") leads the message of a nested object.
TExpected<void> CheckKeys(const TJson& AObject, std::span<const std::string_view> AKeys,
                          std::string_view AOwner = {}) {
    for (const auto& item : AObject.items()) {
        if (std::find(AKeys.begin(), AKeys.end(), item.key()) != AKeys.end())
            continue;
        // Both texts are built just for a key that has failed, so a good document costs no string
        // work. The hint stays with the first allowed key that yields one.
        std::string allowed;
        for (std::string_view k : AKeys)
            allowed += (allowed.empty() ? "" : ", ") + Quoted(k);
        std::string hint;
        for (std::string_view k : AKeys)
            if (hint.empty())
                hint = LookAlikeHint(item.key(), k);
        // With an owner in front the sentence continues after a colon, hence the lower-case first
        // word; without one it starts the message.
        return KeyError(item.key(), std::string(AOwner) + (AOwner.empty() ? "Неизвестный" : "неизвестный") +
                                        " ключ " + Quoted(item.key()) +
                                        (hint.empty() ? "" : " (" + hint + ")") +
                                        "; допустимые ключи: " + allowed + ".");
    }
    return {};
}

// The position in ARow's full list that AValue names, or -1 for null; a refusal names what the row
// offers after ASel, when given.
TExpected<int> PositionOf(const TSelections* ASel, const TRow& ARow, const TJson& AValue) {
    // With selections the refusal lists what the row offers at this moment; without them, as for
    // requirements, there is no cascade to ask and the problem stands alone.
    const auto refuse = [&](std::string_view AProblem) {
        return ASel ? RowError(*ASel, ARow, AProblem) : RowError(ARow, AProblem);
    };
    const std::span<const TParamItem> list = ARow.List();
    if (AValue.is_null())
        return -1;
    if (AValue.is_string()) {
        const std::string& text = AValue.get_ref<const std::string&>();
        // The search runs over the full list, not over what the cascade offers now, so a listed
        // but currently unavailable text still gets a position here. Whether it may be picked is
        // for the session to say. If two items bore the same name, the first would win.
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].Name == text)
                return static_cast<int>(i);
        std::string problem = "значения " + Quoted(text) + " в ней нет";
        for (const TParamItem& item : list) {
            const std::string hint = LookAlikeHint(text, item.Name);
            if (!hint.empty()) {
                problem += " (" + hint + ")";
                break;
            }
        }
        return refuse(problem);
    }
    // A number is taken as a zero-based position: with five items 0 to 4 pass, and -1 or 5 is
    // refused. A value written 2.0 is stored as a float, so it falls through to the refusal of
    // kind below, unlike the quantity, which accepts it.
    if (AValue.is_number_integer()) {
        const std::optional<std::int64_t> v = IntegerOf(AValue);
        if (!v || *v < 0 || *v >= std::ssize(list))
            return refuse("позиции " + AValue.dump() + " в ней нет (позиции 0–" +
                          std::to_string(list.size() - 1) + ")");
        return static_cast<int>(*v);
    }
    return RowRefusal(ARow.Grid, ARow.Index,
                      "Строка " + Quoted(ARow.Caption()) +
                          ": значение должно быть текстом, номером позиции или null, а не " +
                          std::string(KindOf(AValue)) + ".",
                      ASel ? std::optional(OfferedTexts(*ASel, ARow.Grid, ARow.Index)) : std::nullopt);
}

// The array of one grid's values under AKey: null when there is none, refused when it is no array or
// longer than the grid.
TExpected<const TJson*> RowArray(const TJson& ADoc, std::string_view AKey, TGrid AGrid) {
    // The returned pointer points into ADoc, so it is good only while that document lives
    // unchanged. Null and a missing key give the same null pointer, which callers treat as
    // "nothing to read", not as an error.
    const auto it = ADoc.find(AKey);
    if (it == ADoc.end() || it->is_null())
        return static_cast<const TJson*>(nullptr);
    const bool accessory = AGrid == TGrid::Accessory;
    const int rowCount = RowCount(AGrid);
    if (!it->is_array())
        return KeyError(AKey, "Ключ " + Quoted(AKey) + " должен быть массивом значений строк, а не " +
                                  std::string(KindOf(*it)) + ".");
    // A shorter array is accepted: the rows past its end are just not read. A longer one is
    // refused, because its extra values would index rows that do not exist.
    if (it->size() > static_cast<std::size_t>(rowCount))
        return KeyError(AKey, "Ключ " + Quoted(AKey) + ": значений " + std::to_string(it->size()) +
                                  ", а строк " + (accessory ? "аксессуаров " : "выключателя ") +
                                  std::to_string(rowCount) + ".");
    return &*it;
}

// Picks the values of one grid's array top-down in ASession, as the user would in the grid.
TExpected<void> ReadRows(const TJson& ADoc, std::string_view AKey, TGrid AGrid,
                         TQuestionnaireSession& ASession) {
    const TExpected<const TJson*> array = RowArray(ADoc, AKey, AGrid);
    if (!array)
        return array.error();
    if (*array == nullptr)
        return {};
    const TJson& values = **array;
    for (int r = 0; r < static_cast<int>(values.size()); ++r) {
        const TRow row{AGrid, r};
        const TJson& value = values[static_cast<std::size_t>(r)];
        // The selections are asked for anew on each turn, so a refusal offers what is possible
        // after the picks already made from this array. Reading the whole array before picking
        // would lose that.
        const TExpected<int> read = PositionOf(&ASession.Selections(), row, value);
        if (!read)
            return read.error();
        const int position = *read;
        // A row fixed by the rows above has no drop-down: a document may state the value that stands.
        const int fixed = FixedPosition(ASession.Selections(), AGrid, r);
        // A null leaves the row as the session has it. A value equal to the fixed one is passed
        // over because there is nothing to choose; a different value for a fixed row goes on to
        // Pick, and if that refuses, the message names the value that stands instead of Pick's own
        // reason.
        if (position < 0 || position == fixed)
            continue;
        if (const TExpected<TPick> picked = ASession.Pick(AGrid, r, position); !picked)
            return fixed >= 0 ? FixedRowError(AGrid, r, fixed) : picked.error();
    }
    return {};
}

// Reads one text field. A missing key gives an empty string, but an explicit null is refused as a
// wrong kind, unlike in the grids, where null means an empty row. A breach of the field rules
// keeps its message and is filed under the JSON key.
TExpected<std::string> ReadString(const TJson& ADoc, std::string_view AKey, TTypedField AField) {
    const auto it = ADoc.find(AKey);
    if (it == ADoc.end())
        return std::string();
    if (!it->is_string())
        return KeyError(AKey, "Ключ " + Quoted(AKey) + " должен быть строкой, а не " +
                                  std::string(KindOf(*it)) + ".");
    std::string text = it->get<std::string>();
    // The same rules as the window's fields: what Windows-1251 holds, no control characters but the tab
    // (and the line breaks of the notes), and the length limits.
    if (const TExpected<void> checked = CheckTypedField(AField, text); !checked)
        return KeyError(AKey, checked.error().Message);
    return text;
}

// Reads the quantity, MinQuantity when the key is missing. Two refusals are told apart: a value
// that is not a whole number, such as 2.5 or a string, is named by its kind, while a whole number
// outside the range is quoted as written in the dump.
TExpected<int> ReadQuantity(const TJson& ADoc) {
    const auto it = ADoc.find(QuantityKey);
    if (it == ADoc.end())
        return MinQuantity;
    const std::string range =
        "целым числом от " + std::to_string(MinQuantity) + " до " + std::to_string(MaxQuantity);
    // JSON does not tell 1 from 1.0 or 1e0: a whole number is an integer however it is written.
    const bool whole =
        it->is_number_integer() || (it->is_number_float() && std::isfinite(it->get<double>()) &&
                                    it->get<double>() == std::trunc(it->get<double>()));
    if (!whole)
        return KeyError(QuantityKey, "Ключ " + Quoted(QuantityKey) + ": количество должно быть " + range +
                                         ", а не " + std::string(KindOf(*it)) + ".");
    // The bound protects the cast, since converting a double outside the 64-bit range is
    // undefined. So 3.0 becomes 3, while 1e300, whole but too large, goes to IntegerOf, which
    // gives nothing for a float, and is refused by the range check below.
    const std::optional<std::int64_t> v =
        it->is_number_float() && std::fabs(it->get<double>()) < 1e18
            ? std::optional<std::int64_t>(static_cast<std::int64_t>(it->get<double>()))
            : IntegerOf(*it);
    if (!v || *v < MinQuantity || *v > MaxQuantity)
        return KeyError(QuantityKey, "Ключ " + Quoted(QuantityKey) + ": количество должно быть " + range +
                                         ", а не " + it->dump() + ".");
    return static_cast<int>(*v);
}

// The typed fields of a questionnaire document, read in the order of the window's fields.
TExpected<TQuestionnaireFields> ReadFields(const TJson& ADoc) {
    TQuestionnaireFields fields;
    // Each tuple pairs a key and its rule with the member to fill. The members belong to the local
    // object, so a refusal half-way leaves the caller's fields untouched.
    for (const auto& [key, field, text] :
         {std::tuple{OrganisationKey, TTypedField::Organisation, &fields.Organisation},
          std::tuple{AddressKey, TTypedField::Address, &fields.Address},
          std::tuple{ContactKey, TTypedField::Contact, &fields.Contact}}) {
        TExpected<std::string> read = ReadString(ADoc, key, field);
        if (!read)
            return read.error();
        *text = std::move(*read);
    }
    const TExpected<int> quantity = ReadQuantity(ADoc);
    if (!quantity)
        return quantity.error();
    fields.Quantity = *quantity;
    TExpected<std::string> notes = ReadString(ADoc, NotesKey, TTypedField::Notes);
    if (!notes)
        return notes.error();
    fields.Notes = std::move(*notes);
    return fields;
}

// "строке 2, позиции 4" of the byte at AByte (counted from 1) of AText; columns count characters.
std::string PlaceOf(std::string_view AText, std::size_t AByte) {
    const std::size_t end = std::min<std::size_t>(AByte == 0 ? 0 : AByte - 1, AText.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < end; ++i) {
        // A UTF-8 continuation byte has the top bits 10 and does not advance the column, so a
        // Cyrillic letter of two bytes counts as one character. The unsigned type keeps the mask
        // free of sign extension.
        const auto c = static_cast<unsigned char>(AText[i]);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++column;
        }
    }
    return "строке " + std::to_string(line) + ", позиции " + std::to_string(column);
}

// Used when the text breaks off or goes wrong inside the document; TrailingDataMessage serves when
// a whole document has already been read.
std::string NotJsonMessage(std::string_view AText, std::size_t AByte) {
    return "Входные данные — не документ JSON в UTF-8: ошибка в " + PlaceOf(AText, AByte) + ".";
}

std::string TrailingDataMessage(std::string_view AText, std::size_t AByte) {
    return "После документа JSON есть лишние данные (в " + PlaceOf(AText, AByte) + ").";
}

// What the parser lets through or would report in English: a key given twice, a number beyond the range
// of a double, too deep or too many values; and whether the document itself was complete when reading
// stopped (so that anything after it is named as such).
class TStrictJson : public nlohmann::json_sax<TJson> {
public:
    std::string Problem;       // a Russian message, or empty
    bool Complete = false;     // the top-level value has ended
    std::size_t ErrorByte = 0; // where the parser stopped, counted from 1

    // The handlers build no value: they count and check. Returning false from one of them makes
    // the parser stop, and sax_parse then returns false as well.
    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Open(true); }
    bool key(string_t& AKey) override {
        // Current is set before the duplicate test, so a later message about this key's value can
        // name it. Seen belongs to one object: {"a":1,"a":2} is refused, while {"a":{"a":1}}
        // passes, the inner key lying on a level of its own.
        FKeys.back().Current = AKey;
        if (!FKeys.back().Seen.insert(AKey).second)
            return Fail("Ключ " + Quoted(AKey) + " задан в одном объекте дважды.");
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(false); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t APosition, const std::string& AToken,
                     const nlohmann::detail::exception& AError) override {
        // Errors other than 406 leave Problem empty. ParseJsonDocument takes that as a sign to
        // compose the message itself from ErrorByte and Complete.
        ErrorByte = APosition;
        // 406: a number that no double holds (1e400).
        if (AError.id == 406)
            return Fail(Owner() + "число " + Quoted(AToken) + " слишком велико.");
        return false;
    }

private:
    // One open object or array. For an array Object is false and Current stays empty, so Owner
    // skips it on the way out to the enclosing key.
    struct TLevel {
        bool Object = false;
        std::string Current; // the key whose value is being read
        std::set<std::string> Seen;
    };

    // Keeps the first message and returns false, so that a handler can both record the problem and
    // stop the parser in one statement.
    bool Fail(std::string AMessage) {
        if (Problem.empty())
            Problem = std::move(AMessage);
        return false;
    }
    // "Ключ «quantity»: " for a value under a key, or the document's own.
    std::string Owner() const {
        // Searches from the innermost level outwards. For {"breaker":[1e400]} the array level has
        // no key, so the number is reported under «breaker».
        for (auto it = FKeys.rbegin(); it != FKeys.rend(); ++it)
            if (it->Object && !it->Current.empty())
                return "Ключ " + Quoted(it->Current) + ": ";
        return "Документ JSON: ";
    }
    // Counts one value, containers included, since Open calls it too; keys are not counted. With
    // no level open the value is the document itself, which a bare scalar completes at once.
    bool Value() {
        if (++FValues > MaxJsonValues)
            return Fail("Документ JSON содержит больше " + std::to_string(MaxJsonValues) +
                        " значений; в опросном листе их несколько десятков.");
        if (FKeys.empty())
            Complete = true;
        return true;
    }
    bool Open(bool AObject) {
        if (!Value())
            return false;
        // Value has just marked a top-level container as complete, though it has only been opened.
        // Without this reset, text broken off inside the object would be reported as trailing
        // data.
        Complete = false;
        if (FKeys.size() >= MaxJsonDepth)
            return Fail("Документ JSON вложен глубже " +
                        CountText(MaxJsonDepth, "уровня", "уровней", "уровней") + ".");
        FKeys.push_back({AObject, {}, {}});
        return true;
    }
    // The parser reports an end only for a container it has opened, so there is a level to remove.
    // The document is complete when the last one goes.
    bool Close() {
        FKeys.pop_back();
        Complete = FKeys.empty();
        return true;
    }

    std::vector<TLevel> FKeys;
    std::size_t FValues = 0;
};

// Lists models as index, quoted name and code, separated by commas. The index is given because a
// user may ask for a model by number, and a name may belong to more than one entry.
std::string ModelListText(const std::vector<int>& AModels) {
    std::string s;
    for (int m : AModels) {
        const TModelEntry& e = Models[static_cast<std::size_t>(m)];
        if (!s.empty())
            s += ", ";
        s += std::to_string(m) + " " + Quoted(e.Name) + " (" + std::string(e.Code) + ")";
    }
    return s;
}

} // namespace

// Maps a document key to the text field whose rules apply to it. The quantity, the grids and the
// model are not typed text here, so their keys give nothing, as an unknown key does.
std::optional<TTypedField> TypedFieldOfKey(std::string_view AKey) {
    for (const auto& [key, field] :
         {std::pair{OrganisationKey, TTypedField::Organisation}, std::pair{AddressKey, TTypedField::Address},
          std::pair{ContactKey, TTypedField::Contact}, std::pair{NotesKey, TTypedField::Notes}}) {
        if (key == AKey)
            return field;
    }
    return std::nullopt;
}

// Writes a refusal for a program to read. The row, field and offered entries appear only when set,
// and an empty offered list is still written as []: "nothing fits" differs from "no list applies".
TJson ErrorJson(const TError& AError) {
    TJson answer{{"error", AError.Message}};
    if (!AError.Row.empty())
        answer["row"] = AError.Row;
    if (!AError.Field.empty())
        answer["field"] = AError.Field;
    if (AError.Offered)
        answer["offered"] = *AError.Offered;
    return answer;
}

std::string DocumentTooLargeMessage() {
    return "Входные данные больше " + std::to_string(MaxDocumentBytes / 1024) + " КиБ (" +
           std::to_string(MaxDocumentBytes) + " байт): такой документ не читается.";
}

// Parses one JSON document or says why not. The checks run from cheap to costly: the size limit
// comes first, so that no later step scans an oversized text, and blank input gets its own message
// instead of an error position.
TExpected<TJson> ParseJsonDocument(std::string_view AText) {
    if (AText.size() > MaxDocumentBytes)
        return TError{DocumentTooLargeMessage()};
    if (AText.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return TError{"Входные данные пусты: ожидался один документ JSON."};
    // The parser takes a NUL byte for the end of the input: what follows it would go unread.
    if (const std::size_t nul = AText.find('\0'); nul != std::string_view::npos) {
        // Parsing the part before the NUL decides the wording. For "{}", NUL and "x" the prefix is
        // a whole document, so the rest is reported as trailing data at position 3. A blank or
        // broken prefix means the text is no JSON document. The +1 turns the zero-based offset
        // into the parser's count from 1.
        TStrictJson prefix;
        const bool complete = AText.substr(0, nul).find_first_not_of(" \t\r\n") != std::string_view::npos &&
                              TJson::sax_parse(AText.substr(0, nul), &prefix) && prefix.Problem.empty();
        return TError{complete ? TrailingDataMessage(AText, nul + 1) : NotJsonMessage(AText, nul + 1)};
    }
    // The documents that programs and people write read quickly; the rest, refused ones among them, go to
    // the strict reading, which says why.
    if (std::optional<TJson> plain = ReadPlainJson(AText, MaxJsonValues, MaxJsonDepth))
        return std::move(*plain);
    TStrictJson strict;
    // A recorded Problem is more exact than a position and goes first. Otherwise Complete tells
    // data after a finished document from an error inside it.
    if (!TJson::sax_parse(AText, &strict)) {
        if (!strict.Problem.empty())
            return TError{strict.Problem};
        return TError{strict.Complete ? TrailingDataMessage(AText, strict.ErrorByte)
                                      : NotJsonMessage(AText, strict.ErrorByte)};
    }
    // Without exceptions: a refusal here would be the strict reading's fault, not the input's.
    TJson doc = TJson::parse(AText, nullptr, false);
    if (doc.is_discarded())
        throw std::logic_error("a JSON document passed the strict reading but not the parser");
    return doc;
}

// Reads a configuration and, when AFields is given, the typed fields too. The pointer also widens
// the set of allowed keys: with null, a key such as "notes" is refused as unknown. AFields is
// written only after everything has been read, so after a refusal it holds what it held before.
TExpected<TConfigurationInput> ReadConfiguration(const TJson& ADoc, TQuestionnaireFields* AFields) {
    if (!ADoc.is_object())
        return TError{"Документ JSON должен быть объектом с ключами " + Quoted(BreakerKey) + " и " +
                      Quoted(AccessoriesKey) + ", а не " + std::string(KindOf(ADoc)) + "."};
    // A configuration alone has only the grids and the model.
    const std::span<const std::string_view> keys =
        AFields != nullptr ? std::span<const std::string_view>(QuestionnaireKeys) : ConfigurationKeys;
    if (const TExpected<void> checked = CheckKeys(ADoc, keys); !checked)
        return checked.error();

    TConfigurationInput in;
    // Only the kind of the value is checked here. Whether the model exists and fits depends on the
    // full selections, which PickRequestedModel judges later.
    if (const auto it = ADoc.find(ModelKey); it != ADoc.end()) {
        if (!it->is_null() && !it->is_string() && !it->is_number_integer())
            return KeyError(ModelKey, "Ключ " + Quoted(ModelKey) +
                                          " должен быть названием модели или её номером, а не " +
                                          std::string(KindOf(*it)) + ".");
        in.Model = *it;
    }
    TQuestionnaireFields fields;
    if (AFields) {
        TExpected<TQuestionnaireFields> read = ReadFields(ADoc);
        if (!read)
            return read.error();
        fields = std::move(*read);
    }
    // The session is a workspace: picking in it applies the cascade's rules to the document's
    // values, and just the resulting selections are kept. The breaker grid must be read first, so
    // that accessory values meet the breaker choices already made.
    TQuestionnaireSession session;
    if (const TExpected<void> rows = ReadRows(ADoc, BreakerKey, TGrid::Breaker, session); !rows)
        return rows.error();
    if (const TExpected<void> rows = ReadRows(ADoc, AccessoriesKey, TGrid::Accessory, session); !rows)
        return rows.error();
    in.Selections = session.Selections();
    if (AFields)
        *AFields = std::move(fields);
    return in;
}

namespace {

// The models that a find document's "model" asks for: every model of a name, or one by its index.
TExpected<std::uint32_t> RequiredModels(const TJson& AModel) {
    // The result is a bit mask with bit m for model m: index 3 gives 8, and a name shared by
    // models 2 and 5 gives 4 + 32 = 36. Null gives 0, no model asked for. The loop starts at 1, so
    // index 0, the undetermined model, is refused. ModelCount must not exceed 32, the width of the
    // mask.
    if (AModel.is_null())
        return 0u;
    if (!AModel.is_string() && !AModel.is_number_integer())
        return KeyError(ModelKey, "Ключ " + Quoted(ModelKey) +
                                      " должен быть названием модели или её номером, а не " +
                                      std::string(KindOf(AModel)) + ".");
    const std::string* name = AModel.is_string() ? &AModel.get_ref<const std::string&>() : nullptr;
    std::uint32_t models = 0;
    std::string names, hint;
    for (int m = 1; m < ModelCount; ++m) {
        const std::string_view n = Models[static_cast<std::size_t>(m)].Name;
        if (name ? *name == n : IntegerOf(AModel) == m)
            models |= 1u << m;
        // A shared name is listed once. The search is for the quoted form, so a name that is part
        // of a longer one is not taken for already listed.
        if (names.find(Quoted(n)) == std::string::npos)
            names += (names.empty() ? "" : ", ") + Quoted(n);
        if (name && hint.empty())
            hint = LookAlikeHint(*name, n);
    }
    if (models != 0)
        return models;
    return KeyError(ModelKey, "Модели " + Quoted(name ? *name : AModel.dump()) + " нет" +
                                  (hint.empty() ? "" : " (" + hint + ")") +
                                  "; подбор ищет модель по названию (" + names + ") или по номеру от 1 до " +
                                  std::to_string(ModelCount - 1) + ".");
}

} // namespace

// Reads what a search must satisfy. No session takes part: each value is resolved in its row's
// full list, by itself, and rows may contradict one another without a refusal here. A model and a
// grid may both be missing.
TExpected<TRequirementInput> ReadRequirements(const TJson& ADoc) {
    if (!ADoc.is_object())
        return TError{"Документ JSON должен быть объектом с ключами " + Quoted(BreakerKey) + " и " +
                      Quoted(AccessoriesKey) + ", а не " + std::string(KindOf(ADoc)) + "."};
    if (const TExpected<void> checked = CheckKeys(ADoc, ConfigurationKeys); !checked)
        return checked.error();
    TRequirementInput in;
    if (const auto it = ADoc.find(ModelKey); it != ADoc.end()) {
        const TExpected<std::uint32_t> models = RequiredModels(*it);
        if (!models)
            return models.error();
        in.Requirements.Models = *models;
        in.Model = *it;
    }
    for (const auto& [key, grid] :
         {std::pair{BreakerKey, TGrid::Breaker}, std::pair{AccessoriesKey, TGrid::Accessory}}) {
        const TExpected<const TJson*> array = RowArray(ADoc, key, grid);
        if (!array)
            return array.error();
        if (*array == nullptr)
            continue;
        for (int r = 0; r < static_cast<int>((*array)->size()); ++r) {
            const TExpected<int> read =
                PositionOf(nullptr, TRow{grid, r}, (**array)[static_cast<std::size_t>(r)]);
            if (!read)
                return read.error();
            // FillIndex turns the grid and row into one index over both grids. A null row is
            // stored as -1. The narrowing relies on the lists staying within what an int8_t can
            // hold, as the selections themselves do.
            in.Requirements.Rows[static_cast<std::size_t>(FillIndex({grid, r}))] =
                static_cast<std::int8_t>(*read);
        }
    }
    return in;
}

// Applies one choice, given as grid, row and value, to ASession. Nothing in the session changes
// until the final Pick, so a malformed choice leaves it as it was. Faults of grid and row are
// filed under the pick key, a bad value under its row, an unknown inner key under its own name.
TExpected<TPick> ReadPick(const TJson& APick, TQuestionnaireSession& ASession) {
    const std::string owner = "Ключ " + Quoted(PickKey) + ": ";
    if (!APick.is_object())
        return KeyError(PickKey, owner + "выбор должен быть объектом с ключами " + Quoted(PickGridKey) +
                                     ", " + Quoted(PickRowKey) + " и " + Quoted(PickValueKey) + ", а не " +
                                     std::string(KindOf(APick)) + ".");
    constexpr std::array<std::string_view, 3> pickKeys{PickGridKey, PickRowKey, PickValueKey};
    if (const TExpected<void> checked = CheckKeys(APick, pickKeys, owner); !checked)
        return checked.error();
    const auto grid = APick.find(PickGridKey);
    // One message covers a missing key, a wrong kind and an unknown name. After this test just two
    // names are left, which lets the next line treat "not breaker" as the accessory grid.
    if (grid == APick.end() || !grid->is_string() || (*grid != BreakerKey && *grid != AccessoriesKey))
        return KeyError(PickKey, owner + Quoted(PickGridKey) + " должен быть " + Quoted(BreakerKey) +
                                     " или " + Quoted(AccessoriesKey) + ".");
    const TGrid picked = *grid == BreakerKey ? TGrid::Breaker : TGrid::Accessory;
    const auto row = APick.find(PickRowKey);
    const std::optional<std::int64_t> index = row == APick.end() ? std::nullopt : IntegerOf(*row);
    if (!index || *index < 0 || *index >= RowCount(picked))
        return KeyError(PickKey, owner + Quoted(PickRowKey) + " должен быть целым числом от 0 до " +
                                     std::to_string(RowCount(picked) - 1) + ".");
    const TRow target{picked, static_cast<int>(*index)};
    const auto value = APick.find(PickValueKey);
    // A missing value counts as null, so position -1 is handed to Pick. ReadRows differs here: it
    // skips nulls and does not pass them to the session.
    const TExpected<int> read =
        PositionOf(&ASession.Selections(), target, value == APick.end() ? TJson() : *value);
    if (!read)
        return read.error();
    return ASession.Pick(target.Grid, target.Index, *read);
}

// Finds the first unfilled row, breaker grid first and top-down, and refuses with what that row
// offers now. One row is named at a time, because filling it may change what the rows below offer.
TExpected<void> RequireComplete(const TSelections& ASel) {
    for (const TGrid grid : {TGrid::Breaker, TGrid::Accessory})
        for (int r = 0; r < RowCount(grid); ++r) {
            const TRow row{grid, r};
            if (row.Selection(ASel) < 0)
                return RowRefusal(grid, r,
                                  "Конфигурация заполнена не полностью: строка " + Quoted(row.Caption()) +
                                      " не заполнена; " + OfferText(ASel, grid, r) + ".",
                                  OfferedTexts(ASel, grid, r));
        }
    return {};
}

// A refusal of the model asked for, with the models that fit in its place.
TError ModelRefusal(const std::vector<int>& ACandidates, std::string AMessage) {
    TError error = KeyError(ModelKey, std::move(AMessage));
    // One name is added per candidate, without removing repeats, so the list matches the
    // candidates in number and order.
    std::vector<std::string> names;
    for (int m : ACandidates)
        names.emplace_back(Models[static_cast<std::size_t>(m)].Name);
    error.Offered = std::move(names);
    return error;
}

// Chooses among the models that fit and returns the index, 0 meaning undetermined. With nothing
// asked for, no candidate gives 0 and a single one is taken by itself; two or more give 0, or a
// refusal when AChoiceRequired is set. A request must match a candidate by name or index.
TExpected<int> PickRequestedModel(const std::vector<int>& ACandidates, const TJson& AModel,
                                  bool AChoiceRequired) {
    if (AModel.is_null()) {
        if (ACandidates.size() < 2)
            return ACandidates.empty() ? 0 : ACandidates.front();
        if (AChoiceRequired)
            return ModelRefusal(
                ACandidates,
                "Конфигурации подходят " + CountText(ACandidates.size(), "модель", "модели", "моделей") +
                    ": " + ModelListText(ACandidates) +
                    "; укажите одну ключом «model» (название или номер) или \"model\": 0, чтобы "
                    "намеренно оставить модель не определённой, как при отказе от выбора в окне.");
        return 0;
    }
    const std::string* name = AModel.is_string() ? &AModel.get_ref<const std::string&>() : nullptr;
    // Comparing an empty optional with a number is false, so a string or an integer beyond 64
    // signed bits simply matches no index. When candidates share the requested name, the first in
    // the list is returned; an index tells them apart.
    for (int m : ACandidates) {
        const bool byName = name && *name == Models[static_cast<std::size_t>(m)].Name;
        if (byName || IntegerOf(AModel) == m)
            return m;
    }
    // Naming the undetermined model declines the choice, as the dialog's cancel button does; with one
    // candidate there is no choice to decline.
    if (ACandidates.size() >= 2 && (IntegerOf(AModel) == 0 || (name && *name == Models[0].Name)))
        return 0;
    std::string message =
        "Модель " + Quoted(name ? *name : AModel.dump()) + " не подходит к этой конфигурации; ";
    if (ACandidates.empty())
        message += "подходящих моделей нет.";
    else
        message += (ACandidates.size() == 1 ? "подходит: " : "подходят: ") + ModelListText(ACandidates) + ".";
    if (name) {
        // A name that differs from a candidate's by look-alike letters reads the same on screen,
        // so the refusal would seem senseless without the hint. It is tried for each candidate, as
        // several may resemble the text.
        for (int m : ACandidates) {
            const std::string hint = LookAlikeHint(*name, Models[static_cast<std::size_t>(m)].Name);
            if (!hint.empty())
                message += " В " + Quoted(*name) + " " + hint + ".";
        }
    }
    return ModelRefusal(ACandidates, message);
}

// AModel must be a valid index of Models, as there is no range check; 0 is valid and gives the
// entry of the undetermined model.
TJson ModelJson(int AModel) {
    const TModelEntry& e = Models[static_cast<std::size_t>(AModel)];
    return TJson{{"index", AModel}, {"name", e.Name}, {"code", e.Code}};
}

namespace {

// Gives one entry per row, null for an unfilled one, so the place in the array is the row's index.
// ReadRows depends on this when the document is read back: leaving out empty rows would shift the
// values below them.
TJson RowTextsJson(const TSelections& ASel, TGrid AGrid) {
    TJson a = TJson::array();
    for (int r = 0; r < RowCount(AGrid); ++r) {
        const std::int8_t s = ASel.At(AGrid, r);
        a.push_back(s < 0 ? TJson() : TJson(ValueList(AGrid, r)[static_cast<std::size_t>(s)].Name));
    }
    return a;
}

} // namespace

TJson BreakerTextsJson(const TSelections& ASel) {
    return RowTextsJson(ASel, TGrid::Breaker);
}

TJson AccessoryTextsJson(const TSelections& ASel) {
    return RowTextsJson(ASel, TGrid::Accessory);
}

// Turns list positions into their texts, in the order given. Each position must lie within AList;
// -1 is not handled here, unlike in the row arrays.
TJson TextsJson(std::span<const TParamItem> AList, const std::vector<std::int8_t>& AItems) {
    TJson a = TJson::array();
    for (std::int8_t p : AItems)
        a.push_back(AList[static_cast<std::size_t>(p)].Name);
    return a;
}

// Builds a session from input already read. The model is looked at only when each row is filled:
// candidates are judged for a finished configuration, so with a row still empty the session is
// taken with model 0, whatever the input asked for.
TExpected<TQuestionnaireSession> SessionOf(const TConfigurationInput& AInput,
                                           const TQuestionnaireFields& AFields, bool AChoiceRequired) {
    TQuestionnaireSession session;
    session.SetFields(AFields);
    // A model asked for that does not fit is refused before anything is taken.
    int model = 0;
    if (AllRowsSelected(AInput.Selections)) {
        const TExpected<int> picked =
            PickRequestedModel(ModelCandidates(AInput.Selections), AInput.Model, AChoiceRequired);
        if (!picked)
            return picked.error();
        model = *picked;
    }
    session.Take(AInput.Selections, model);
    return session;
}

// Goes the whole way from bytes to session: text out of the PDF if it is one, JSON, fields and
// rows, then the model. A refusal at one stage is returned as it is, and the later stages do not
// run.
TExpected<TQuestionnaireSession> ReadQuestionnaireDocument(std::string_view AText) {
    const TExpected<TJson> doc = ParseQuestionnaireDocument(AText);
    if (!doc)
        return doc.error();
    TQuestionnaireFields fields;
    const TExpected<TConfigurationInput> in = ReadConfiguration(*doc, &fields);
    if (!in)
        return in.error();
    return SessionOf(*in, fields);
}

// Writes a session in the keys that ReadConfiguration accepts with fields. The model has three
// forms: its index when known, 0 when the rows are complete but it is undetermined, and null while
// rows are missing. QuestionnaireDocumentText writes the same layout by hand, so a key added or
// moved here must change there too.
TJson QuestionnaireDocumentJson(const TQuestionnaireSession& ASession) {
    const TQuestionnaireFields& fields = ASession.Fields();
    const TSelections& sel = ASession.Selections();
    return TJson{{OrganisationKey, fields.Organisation},
                 {AddressKey, fields.Address},
                 {ContactKey, fields.Contact},
                 {QuantityKey, fields.Quantity},
                 {NotesKey, fields.Notes},
                 {BreakerKey, BreakerTextsJson(sel)},
                 {AccessoriesKey, AccessoryTextsJson(sel)},
                 // A complete configuration whose model choice was declined says so with 0, which
                 // rk38-cli pdf asks for when two models fit.
                 {ModelKey, ASession.Model() > 0 || ASession.Complete() ? TJson(ASession.Model()) : TJson()}};
}

namespace {

// One grid's row texts as QuestionnaireDocumentJson holds them, dumped at the second level.
void AppendDumpedRowTexts(std::string& AOut, const TSelections& ASel, TGrid AGrid, bool& AValid) {
    // The indented dump writes an empty array as [] on one line, so the general path, which opens
    // a new line, would give a different text.
    if (RowCount(AGrid) == 0) {
        AOut += "[]";
        return;
    }
    AOut += "[\n";
    for (int r = 0; r < RowCount(AGrid); ++r) {
        AOut += "    ";
        const std::int8_t s = ASel.At(AGrid, r);
        if (s < 0)
            AOut += "null";
        else
            AValid = AppendJsonString(AOut, ValueList(AGrid, r)[static_cast<std::size_t>(s)].Name) && AValid;
        AOut += r + 1 < RowCount(AGrid) ? ",\n" : "\n";
    }
    AOut += "  ]";
}

} // namespace

std::string QuestionnaireDocumentText(const TQuestionnaireSession& ASession) {
    // DumpJson(QuestionnaireDocumentJson(ASession), true) written directly, without a JSON value between:
    // the attachment of every PDF, many times faster for long texts. A text that is not valid UTF-8
    // goes through the dump itself.
    const TQuestionnaireFields& fields = ASession.Fields();
    const TSelections& sel = ASession.Selections();
    std::string out;
    // The sum is an estimate that saves reallocations, not a limit: escaped characters take more
    // room than the source text, and the string then grows as usual.
    out.reserve(512 + fields.Organisation.size() + fields.Address.size() + fields.Contact.size() +
                fields.Notes.size());
    // Each text's result is joined with the earlier ones, so one bad text keeps this false to the
    // end. The hand-written output is then dropped as a whole and the ordinary dump is returned.
    bool valid = true;
    // Keys are written without escaping, which holds because the constants passed here are plain
    // Latin words.
    const auto key = [&out](std::string_view AKey) {
        out += "  \"";
        out += AKey;
        out += "\": ";
    };
    out += "{\n";
    key(OrganisationKey);
    valid = AppendJsonString(out, fields.Organisation) && valid;
    out += ",\n";
    key(AddressKey);
    valid = AppendJsonString(out, fields.Address) && valid;
    out += ",\n";
    key(ContactKey);
    valid = AppendJsonString(out, fields.Contact) && valid;
    out += ",\n";
    key(QuantityKey);
    out += std::to_string(fields.Quantity);
    out += ",\n";
    key(NotesKey);
    valid = AppendJsonString(out, fields.Notes) && valid;
    out += ",\n";
    key(BreakerKey);
    AppendDumpedRowTexts(out, sel, TGrid::Breaker, valid);
    out += ",\n";
    key(AccessoriesKey);
    AppendDumpedRowTexts(out, sel, TGrid::Accessory, valid);
    out += ",\n";
    key(ModelKey);
    // Must follow the same condition as the model entry in QuestionnaireDocumentJson; otherwise
    // the text would depend on which of the two paths produced it.
    out += ASession.Model() > 0 || ASession.Complete() ? std::to_string(ASession.Model()) : "null";
    out += "\n}\n";
    if (!valid)
        return DumpJson(QuestionnaireDocumentJson(ASession), true);
    return out;
}

// Looks at the first five bytes alone. Input with so much as a space before the signature counts
// as plain text and goes on to the JSON reading.
bool IsPdfDocument(std::string_view AInput) {
    return AInput.starts_with("%PDF-");
}

// Gives the document text of either kind of input. What is not a PDF is returned unchanged and
// unchecked; from a PDF the named attachment is read, up to MaxDocumentBytes. AWhat is a Russian
// noun phrase placed inside the messages.
TExpected<std::string> DocumentTextOf(std::string_view AInput, std::string_view AAttachmentName,
                                      std::string_view AWhat) {
    if (!IsPdfDocument(AInput))
        return std::string(AInput);
    TExpected<std::string, TPdfAttachmentError> attached =
        ReadPdfAttachment(AInput, AAttachmentName, MaxDocumentBytes);
    if (attached)
        return std::move(*attached);
    const TPdfAttachmentError& e = attached.error();
    const std::string what(AWhat);
    // Each fault gets a message that tells the user whether the file is unreadable, lacks the
    // document or is damaged. TooLarge leaves the switch for the return below it, which also gives
    // the function a result on every path.
    switch (e.Fault) {
    case TPdfAttachmentFault::NotReadable:
        return TError{"Файл PDF не записан программой RK38 или повреждён (" + e.Detail + "): " + what +
                      " из него не прочитать."};
    case TPdfAttachmentFault::Missing:
        return TError{"В файле PDF нет документа RK38 (" + e.Detail + "): " + what +
                      " открывается только из PDF, который сохранила RK38."};
    case TPdfAttachmentFault::Damaged:
        return TError{"Файл PDF повреждён: " + e.Detail + ", " + what + " из него не прочитать."};
    case TPdfAttachmentFault::TooLarge:
        break;
    }
    return TError{"Файл PDF несёт документ больше " + std::to_string(MaxDocumentBytes / 1024) + " КиБ (" +
                  std::to_string(MaxDocumentBytes) + " байт): такой документ не читается."};
}

// Extracts the text and parses it. A parse error in an attachment gets a lead-in saying that the
// questionnaire inside the PDF is at fault, since its line and position refer to the attached text
// and not to the file the user sees.
TExpected<TJson> ParseQuestionnaireDocument(std::string_view AInput) {
    const TExpected<std::string> text = DocumentTextOf(AInput, QuestionnaireAttachmentName, "опросный лист");
    if (!text)
        return text.error();
    TExpected<TJson> doc = ParseJsonDocument(*text);
    if (!doc && IsPdfDocument(AInput))
        return TError{"Опросный лист, приложенный к файлу PDF, повреждён: " + doc.error().Message};
    return doc;
}

// Writes JSON with a final line break, indented by two spaces or on one line. When the plain
// writer declines, the library's dump replaces whatever it had put in text. The replace handler
// matters: by default the library throws on invalid UTF-8, while here such bytes become
// replacement characters.
std::string DumpJson(const TJson& AJson, bool APretty) {
    std::string text;
    if (!WritePlainJson(AJson, APretty, text))
        text = AJson.dump(APretty ? 2 : -1, ' ', false, TJson::error_handler_t::replace);
    return text + "\n";
}

} // namespace rk38
