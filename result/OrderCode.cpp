#include "result/OrderCode.h"

#include "platform/text/Cp1251.h"
#include "platform/text/TextRules.h"
#include "platform/text/Utf8.h"
#include "result/Result.h"
#include "result/TextOps.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <span>
#include <stdexcept>

namespace rk38 {

namespace {

namespace B = BreakerRow;
namespace A = AccessoryRow;

// ---- Encoding ----------------------------------------------------------------------------------------

// A shunt trip wins, numbered by its position 1..19; an undervoltage release follows as 20..37, or as
// 38..55 with the time-delay block, which counts only beside it; neither gives 0.
constexpr int ReleaseNumber(const TSelections& ASel) {
    const int shunt = ASel.Breaker[B::ShuntTrip];
    const int undervoltage = ASel.Breaker[B::Undervoltage];
    if (shunt > 0)
        return shunt;
    if (undervoltage > 0 && ASel.Breaker[B::UvrDelay] > 0)
        return undervoltage + 37;
    if (undervoltage > 0)
        return undervoltage + 19;
    return 0;
}

// A motor drive wins over a handle, the standard handle over the remote one.
constexpr char HandleOrMotorLetter(const TSelections& ASel) {
    const int motor = ASel.Accessory[A::MotorDrive];
    if (motor > 0)
        return MotorDriveCodeLetters[static_cast<std::size_t>(motor - 1)];
    if (ASel.Accessory[A::StdHandle] > 0)
        return StdHandleCodeLetter;
    if (ASel.Accessory[A::RemoteHandle] > 0)
        return RemoteHandleCodeLetter;
    return NoHandleCodeLetter;
}

// The text of one field: at most the model's code, seven characters of up to two bytes.
struct TFieldText {
    std::array<char, 16> Bytes{};
    std::size_t Size = 0;

    constexpr void Append(std::string_view AText) {
        for (char c : AText)
            Bytes[Size++] = c;
    }
    constexpr void Append(char AChar) { Bytes[Size++] = AChar; }
    constexpr std::string_view View() const { return {Bytes.data(), Size}; }
};

// The text of field AId, which reads only the rows the field table names for it (and the model). The
// decoder's tables are made from it at compile time.
constexpr TFieldText FieldText(TCodeFieldId AId, const TSelections& ASel, int AModel) {
    const auto b = [&ASel](int ARow) {
        return static_cast<std::size_t>(ASel.Breaker[static_cast<std::size_t>(ARow)]);
    };
    const auto a = [&ASel](int ARow) { return ASel.Accessory[static_cast<std::size_t>(ARow)]; };
    TFieldText text;
    switch (AId) {
    case TCodeFieldId::Model:
        text.Append(Models[static_cast<std::size_t>(AModel)].Code);
        break;
    case TCodeFieldId::RatedCurrent:
        text.Append(CurrentCodes[b(B::RatedCurrent)]);
        break;
    case TCodeFieldId::Poles:
        text.Append(PolesCodeLetters[b(B::Poles)]);
        break;
    case TCodeFieldId::Execution:
        text.Append(ExecutionCodeDigits[b(B::Execution)]);
        break;
    case TCodeFieldId::TripUnitSubtype:
        text.Append(TripSubtypeCodes[b(B::TripUnitSubtype)]);
        break;
    case TCodeFieldId::AuxContacts:
        text.Append(AuxContactsCodeLetters[b(B::AuxContacts)]);
        break;
    case TCodeFieldId::ReleaseNumber:
        text.Append(std::string_view(TwoDigitsOf(ReleaseNumber(ASel)).data(), 2));
        break;
    case TCodeFieldId::TerminalCovers:
        text.Append(TerminalCoversCodeLetters[static_cast<std::size_t>(a(A::TerminalCovers))]);
        break;
    case TCodeFieldId::HandleOrMotor:
        text.Append(HandleOrMotorLetter(ASel));
        break;
    case TCodeFieldId::PhaseBarriers:
        text.Append(PhaseBarriersCodeLetters[static_cast<std::size_t>(a(A::PhaseBarriers))]);
        break;
    case TCodeFieldId::NeutralCt:
        text.Append(NeutralCtCodeLetters[static_cast<std::size_t>(a(A::NeutralCt))]);
        break;
    }
    return text;
}

// ---- Decoding ----------------------------------------------------------------------------------------

constexpr std::array<std::size_t, FillRowCount> FieldOfRow = [] {
    std::array<std::size_t, FillRowCount> fields{};
    for (std::size_t k = 0; k < OrderCodeFields.size(); ++k)
        for (int i = 0; i < OrderCodeFields[k].RowCount; ++i)
            fields[static_cast<std::size_t>(
                FillIndex(OrderCodeFields[k].Rows[static_cast<std::size_t>(i)]))] = k;
    return fields;
}();

// True for the last row of each field in fill order: once it is placed, the field is matched.
constexpr std::array<bool, FillRowCount> EndsField = [] {
    std::array<bool, FillRowCount> ends{};
    for (const TCodeField& f : OrderCodeFields)
        ends[static_cast<std::size_t>(FillIndex(f.Rows[static_cast<std::size_t>(f.RowCount - 1)]))] = true;
    return ends;
}();

// Decodes AText into code points; AOffsets[i] is the byte offset of code point i, and one more entry
// holds the end of the last one stored. A byte that starts no valid sequence counts as one U+FFFD.
// Returns the total number of code points, also beyond the capacity of AOut.
constexpr std::size_t DecodeCodePoints(std::string_view AText, std::span<char32_t> AOut,
                                       std::span<std::size_t> AOffsets) {
    std::size_t count = 0, i = 0;
    while (i < AText.size()) {
        const TUtf8Char c = DecodeUtf8Char(AText, i);
        const char32_t cp = c.Valid ? c.Code : U'\uFFFD';
        const std::size_t len = c.Length;
        if (count < AOut.size()) {
            AOut[count] = cp;
            AOffsets[count] = i;
        }
        i += len;
        ++count;
        if (count <= AOut.size())
            AOffsets[count] = i;
    }
    return count;
}

// The most texts that one field has (the release number's 56), with room to spare.
constexpr std::size_t MaxFieldTexts = 64;

// What the texts of one field (other than the model) say about its rows. Each text's row values form a
// product of one mask per row, found by running the field's encoder over every combination of values.
struct TFieldReader {
    std::size_t Width = 0; // characters, 1 or 2, all ASCII
    std::size_t Count = 0; // texts
    std::array<std::array<char, 2>, MaxFieldTexts> Texts{};
    std::array<std::array<std::uint32_t, 3>, MaxFieldTexts> RowMasks{}; // per text, per row of the field

    // The text whose characters stand at AChars, or -1.
    constexpr int Find(const char32_t* AChars) const {
        for (std::size_t i = 0; i < Width; ++i)
            if (AChars[i] >= 0x80)
                return -1;
        for (std::size_t t = 0; t < Count; ++t)
            if (static_cast<char32_t>(Texts[t][0]) == AChars[0] &&
                (Width == 1 || static_cast<char32_t>(Texts[t][1]) == AChars[1]))
                return static_cast<int>(t);
        return -1;
    }
};

// Any failure here stops the compilation: the readers are constants.
constexpr TFieldReader MakeFieldReader(const TCodeField& AField) {
    TFieldReader reader;
    reader.Width = static_cast<std::size_t>(AField.Last - AField.First + 1);
    std::array<std::size_t, MaxFieldTexts> tuples{}; // per text: the combinations that give it
    const auto count = static_cast<std::size_t>(AField.RowCount);
    std::array<int, 3> value{};
    TSelections sel;
    for (;;) {
        for (std::size_t i = 0; i < count; ++i) {
            const TGridRow row = AField.Rows[i];
            sel.Of(row.Grid)[static_cast<std::size_t>(row.Row)] = static_cast<std::int8_t>(value[i]);
        }
        const TFieldText text = FieldText(AField.Id, sel, 0);
        if (text.Size != reader.Width)
            throw std::logic_error("an order-code field is not as wide as its positions");
        std::array<char32_t, 2> chars{};
        for (std::size_t i = 0; i < text.Size; ++i) {
            if ((text.Bytes[i] & 0x80) != 0)
                throw std::logic_error("an order-code field other than the model is not ASCII");
            chars[i] = static_cast<char32_t>(text.Bytes[i]);
        }
        int t = reader.Find(chars.data());
        if (t < 0) {
            if (reader.Count == MaxFieldTexts)
                throw std::logic_error("an order-code field has more than MaxFieldTexts texts");
            t = static_cast<int>(reader.Count++);
            reader.Texts[static_cast<std::size_t>(t)] = {text.Bytes[0], text.Bytes[1]};
        }
        for (std::size_t i = 0; i < count; ++i)
            reader.RowMasks[static_cast<std::size_t>(t)][i] |= 1u << value[i];
        ++tuples[static_cast<std::size_t>(t)];
        // The next combination, the last row fastest.
        std::size_t i = count;
        while (i > 0 && ++value[i - 1] ==
                            static_cast<int>(ValueListSize(AField.Rows[i - 1].Grid, AField.Rows[i - 1].Row)))
            value[--i] = 0;
        if (i == 0)
            break;
    }
    // A text read back as one mask per row must stand for every combination of those masks.
    for (std::size_t t = 0; t < reader.Count; ++t) {
        std::size_t product = 1;
        for (std::size_t i = 0; i < count; ++i)
            product *= static_cast<std::size_t>(std::popcount(reader.RowMasks[t][i]));
        if (product != tuples[t])
            throw std::logic_error(
                "a text of an order-code field stands for values that are not one mask per row");
    }
    return reader;
}

// The readers of the code's fields and what the model rules say about series and capacity, made at
// compile time from the field table, the encoder and the catalogue.
struct TReverseMaps {
    std::array<std::array<char32_t, 7>, ModelCount> ModelCodes{};
    // Per model, series and rated current: the capacities of the rules that admit the model there.
    std::array<std::array<std::array<std::uint32_t, 32>, SeriesItems.size()>, ModelCount> Capacities{};
    std::array<std::uint32_t, ModelCount> Series{}; // the series of the rules that admit the model
    std::array<TFieldReader, OrderCodeFields.size()> Readers{}; // per field; the model's entry is empty
};

constexpr TReverseMaps MakeReverseMaps() {
    TReverseMaps maps;
    for (std::size_t m = 0; m < ModelCount; ++m) {
        std::array<std::size_t, 8> offsets{};
        if (DecodeCodePoints(Models[m].Code, maps.ModelCodes[m], offsets) != maps.ModelCodes[m].size())
            throw std::logic_error("a model code is not seven characters");
    }
    for (const TModelRule& rule : ModelRules) {
        std::uint32_t capacities = 0;
        for (int k = 0; k < static_cast<int>(BreakingCapacityItems.size()); ++k)
            if (rule.Capacities.Contains(k))
                capacities |= 1u << k;
        for (int m = 1; m < ModelCount; ++m) {
            if (!rule.ModelSet.Contains(m))
                continue;
            for (int s = 0; s < static_cast<int>(SeriesItems.size()); ++s) {
                if (!rule.Series.Contains(s))
                    continue;
                maps.Series[static_cast<std::size_t>(m)] |= 1u << s;
                for (int c = 0; c < static_cast<int>(RatedCurrentItems.size()); ++c)
                    if (rule.Currents.Contains(c))
                        maps.Capacities[static_cast<std::size_t>(m)][static_cast<std::size_t>(s)]
                                       [static_cast<std::size_t>(c)] |= capacities;
            }
        }
    }
    for (std::size_t k = 0; k < OrderCodeFields.size(); ++k)
        if (OrderCodeFields[k].Id != TCodeFieldId::Model)
            maps.Readers[k] = MakeFieldReader(OrderCodeFields[k]);
    return maps;
}

constexpr TReverseMaps Maps = MakeReverseMaps();

enum class TFieldState { Missing, Unknown, Known };

// What the code's characters say about each row: a mask of the positions that give those characters.
struct TCodeFields {
    std::array<TFieldState, OrderCodeFields.size()> State{};
    std::array<std::uint32_t, FillRowCount> Allowed{};
    int Model = 0;
};

// Reads fields AFirst and later; the fields before it stay Missing and allow nothing.
TCodeFields ReadFields(std::span<const char32_t> AChars, std::size_t ACount, std::size_t AFirst = 0) {
    const TReverseMaps& maps = Maps;
    TCodeFields f;
    for (std::size_t k = AFirst; k < OrderCodeFields.size(); ++k) {
        const TCodeField& field = OrderCodeFields[k];
        if (static_cast<std::size_t>(field.Last) > ACount) {
            f.State[k] = TFieldState::Missing;
            continue;
        }
        const auto at = static_cast<std::size_t>(field.First - 1);
        bool known = false;
        if (field.Id == TCodeFieldId::Model) {
            for (int m = 1; m < ModelCount && !known; ++m)
                if (std::equal(maps.ModelCodes[static_cast<std::size_t>(m)].begin(),
                               maps.ModelCodes[static_cast<std::size_t>(m)].end(),
                               AChars.begin() + static_cast<std::ptrdiff_t>(at)))
                    known = true, f.Model = m;
            if (known)
                f.Allowed[B::Series] = maps.Series[static_cast<std::size_t>(f.Model)];
        } else {
            const int text = maps.Readers[k].Find(AChars.data() + at);
            known = text >= 0;
            if (known)
                for (int i = 0; i < field.RowCount; ++i)
                    f.Allowed[static_cast<std::size_t>(FillIndex(field.Rows[static_cast<std::size_t>(i)]))] =
                        maps.Readers[k].RowMasks[static_cast<std::size_t>(text)][static_cast<std::size_t>(i)];
        }
        f.State[k] = known ? TFieldState::Known : TFieldState::Unknown;
    }
    return f;
}

// A depth-first search over the drop-downs, each row narrowed to the positions its field allows.
class TCodeSearch {
public:
    explicit TCodeSearch(const TCodeFields& AFields) : FFields(AFields) {}

    bool Run() { return Place(0); }
    // The search of the accessory rows alone, below the breaker rows ABreakerRows (of catalogue table
    // ATablePos), as the whole search makes it once it has reached them.
    bool RunBelow(const TSelections& ABreakerRows, int ATablePos) {
        FSel = ABreakerRows;
        FTablePos = ATablePos;
        return Place(BreakerRowCount);
    }
    const TSelections& Selections() const { return FSel; }
    // The breaker rows that the search reached first, whether or not the accessory rows then matched,
    // and their catalogue table; empty when it reached none.
    const std::optional<TSelections>& FirstBreakerRows() const { return FFirstBreakerRows; }
    int FirstTablePos() const { return FFirstTablePos; }
    // The number of leading fields that some reachable partial configuration matches.
    std::size_t MatchedFields() const { return FMatched; }

private:
    std::uint32_t Candidates(int AFill) const {
        const TGridRow row = FillRow(AFill);
        std::uint32_t candidates = ReachableMask(FSel, row.Grid, row.Row, FTablePos) &
                                   FFields.Allowed[static_cast<std::size_t>(AFill)];
        // The breaking capacity is not in the code: the model's rules admit it with the series and current.
        if (AFill == FillIndex({TGrid::Breaker, B::BreakingCapacity}))
            candidates &= Maps.Capacities[static_cast<std::size_t>(FFields.Model)][static_cast<std::size_t>(
                FSel.Breaker[B::Series])][static_cast<std::size_t>(FSel.Breaker[B::RatedCurrent])];
        return candidates;
    }

    bool ModelFits() const { return (ModelCandidateMask(FSel) >> FFields.Model) & 1u; }

    bool Place(int AFill) {
        if (AFill == FillIndex({TGrid::Accessory, A::TerminalCovers}) && !FFirstBreakerRows) {
            FFirstBreakerRows = FSel;
            FFirstTablePos = FTablePos;
        }
        if (AFill == FillRowCount)
            return true;
        const TGridRow row = FillRow(AFill);
        std::int8_t& cell = FSel.Of(row.Grid)[static_cast<std::size_t>(row.Row)];
        for (std::uint32_t m = Candidates(AFill); m != 0; m &= m - 1) {
            cell = static_cast<std::int8_t>(std::countr_zero(m));
            if (AFill == B::RatedCurrent)
                FTablePos = TableOf(FSel);
            // Model resolution reads the rows up to the subtype; the model must be one of its candidates.
            if (AFill == B::TripUnitSubtype && !ModelFits())
                continue;
            const auto fill = static_cast<std::size_t>(AFill);
            if (EndsField[fill])
                FMatched = std::max(FMatched, FieldOfRow[fill] + 1);
            if (Place(AFill + 1))
                return true;
        }
        cell = -1;
        if (AFill == B::RatedCurrent)
            FTablePos = -1;
        return false;
    }

    const TCodeFields& FFields;
    TSelections FSel;
    int FTablePos = -1;
    std::size_t FMatched = 0;
    std::optional<TSelections> FFirstBreakerRows;
    int FFirstTablePos = -1;
};

// Which letters of a field look right but are of the wrong script: the model's code is one of the
// models' codes, with their Cyrillic letters; every other letter of the code is a Latin capital.
std::string LookAlikeHintOfField(const TCodeField& AField, std::string_view AText) {
    if (AField.First == 1) {
        for (const TModelEntry& model : Models)
            if (std::string hint = LookAlikeHint(AText, model.Code); !hint.empty())
                return hint;
        return {};
    }
    std::u32string latin = DecodeUtf8(AText);
    for (char32_t& c : latin)
        c = FoldLookAlike(c);
    return LookAlikeHint(AText, EncodeUtf8(latin));
}

std::string FieldMessage(const TCodeField& AField, TFieldState AState, std::string_view AText,
                         std::size_t ACount) {
    std::string s = "Код для заказа: поле " + Quoted(AField.Name) + " (";
    s += AField.First == AField.Last
             ? "позиция " + std::to_string(AField.First)
             : "позиции " + std::to_string(AField.First) + "–" + std::to_string(AField.Last);
    s += ") ";
    switch (AState) {
    case TFieldState::Missing:
        s += "отсутствует: в коде " + CountText(ACount, "символ", "символа", "символов") + ", а нужно " +
             std::to_string(OrderCodeLength);
        break;
    case TFieldState::Unknown:
        s += Quoted(AText) + " не соответствует ни одному значению";
        if (const std::string hint = LookAlikeHintOfField(AField, AText); !hint.empty())
            s += " (" + hint + ")";
        break;
    case TFieldState::Known:
        s += Quoted(AText) + " не сочетается с предыдущими полями кода";
        break;
    }
    return s + ".";
}

} // namespace

void AppendOrderCodeFields(std::string& ACode, const TSelections& ASel, int AModel, std::size_t AFirst,
                           std::size_t ALast) {
    for (std::size_t k = AFirst; k < ALast; ++k)
        ACode.append(FieldText(OrderCodeFields[k].Id, ASel, AModel).View());
}

std::string BuildOrderCode(const TSelections& ASel, int AModel) {
    if (!AllRowsInLists(ASel) || AModel <= 0 || AModel >= ModelCount)
        return {};
    std::string code;
    code.reserve(32);
    AppendOrderCodeFields(code, ASel, AModel, 0, OrderCodeFields.size());
    return code;
}

TExpected<TDecodedCode> TOrderCodeDecoder::Decode(std::string_view ACode) {
    constexpr auto length = static_cast<std::size_t>(OrderCodeLength);
    constexpr auto accessoryAt = static_cast<std::size_t>(OrderCodeFields[FirstAccessoryCodeField].First - 1);
    std::array<char32_t, length + 1> chars{};
    std::array<std::size_t, length + 2> offsets{};
    if (!FBreakerFields.empty() && ACode.starts_with(FBreakerFields)) {
        // The breaker fields of the last code: the whole search reaches the same breaker rows first, and
        // what it finds below them is its answer.
        const std::size_t rest =
            DecodeCodePoints(ACode.substr(FBreakerFields.size()), std::span(chars).subspan(accessoryAt),
                             std::span(offsets).subspan(accessoryAt));
        if (rest == length - accessoryAt) {
            const TCodeFields fields = ReadFields(chars, length, FirstAccessoryCodeField);
            TCodeSearch search(fields);
            if (search.RunBelow(FFirstBreakerRows, FTablePos))
                return TDecodedCode{search.Selections(), FModel};
        }
        return DecodeOrderCode(ACode);
    }

    const std::size_t count = DecodeCodePoints(ACode, chars, offsets);
    if (count != length) // every code that decodes has exactly this length
        return DecodeOrderCode(ACode);
    const TCodeFields fields = ReadFields(chars, count);
    TCodeSearch search(fields);
    const bool found = search.Run();
    FBreakerFields.clear();
    if (search.FirstBreakerRows()) {
        FBreakerFields.assign(ACode.substr(0, offsets[accessoryAt]));
        FFirstBreakerRows = *search.FirstBreakerRows();
        FModel = fields.Model;
        FTablePos = search.FirstTablePos();
    }
    if (found)
        return TDecodedCode{search.Selections(), fields.Model};
    return DecodeOrderCode(ACode);
}

TExpected<TDecodedCode> DecodeOrderCode(std::string_view ACode) {
    constexpr auto length = static_cast<std::size_t>(OrderCodeLength);
    std::array<char32_t, length + 1> chars{};
    std::array<std::size_t, length + 2> offsets{};
    const std::size_t count = DecodeCodePoints(ACode, chars, offsets);
    const auto fail = [](std::string AMessage) {
        return TExpected<TDecodedCode>(TError{std::move(AMessage)});
    };
    if (count == 0)
        return fail("Код для заказа пуст.");

    const TCodeFields fields = ReadFields(chars, std::min(count, length));
    TCodeSearch search(fields);
    if (!search.Run()) {
        const std::size_t k = search.MatchedFields();
        const TCodeField& field = OrderCodeFields[k];
        const auto first = static_cast<std::size_t>(field.First - 1);
        const auto last = static_cast<std::size_t>(field.Last);
        const std::string_view text = fields.State[k] == TFieldState::Missing
                                          ? std::string_view()
                                          : ACode.substr(offsets[first], offsets[last] - offsets[first]);
        return fail(FieldMessage(field, fields.State[k], text, count));
    }
    if (count > length)
        return fail("Код для заказа длиннее " + std::to_string(length) + " символов: после позиции " +
                    std::to_string(length) + " стоит " + Quoted(ACode.substr(offsets[length])) + ".");
    return TDecodedCode{search.Selections(), fields.Model};
}

} // namespace rk38
