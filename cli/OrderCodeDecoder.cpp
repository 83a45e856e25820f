/*
 * Turns an order code back into the positions chosen in the catalogue's drop-down rows, plus the
 * model. The text is decoded to code points, and the characters of each field become bit masks of
 * the positions they allow in its rows, through reverse maps built once from the catalogue. Since
 * one code can leave some rows open, a depth-first search then fills the rows in order,
 * intersecting each mask with what is offered after the rows above it. The first complete filling
 * is the result; if there is none, the number of leading fields matched tells which field the
 * error message names.
 */
#include "cli/OrderCodeDecoder.h"

#include "result/Result.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <span>

namespace rk38 {

namespace {

constexpr std::size_t CodeLength = 20;
constexpr int RowCount = BreakerRowCount + AccessoryRowCount;
// Masks hold one bit per drop-down position, so a row can have at most 32 positions. AnyValue
// leaves a row open, AnyButFirst rules out position 0 only, and a mask of 0 stops the search at
// that row.
constexpr std::uint32_t AnyValue = ~0u;
constexpr std::uint32_t AnyButFirst = ~1u;

constexpr std::uint32_t Bit(int APosition) {
    return 1u << APosition;
}

// The fields of the order code with their character positions (from 1).
struct TField {
    std::string_view Name;
    std::size_t First, Last;
};

// The order is significant: ReadFields switches on the index, FieldOfRow refers to it, and
// MatchedFields is used as an index into this table. The last position must equal CodeLength.
constexpr std::array<TField, 11> Fields{{
    {"модель", 1, 7},
    {"номинальный ток", 8, 9},
    {"количество полюсов", 10, 10},
    {"исполнение", 11, 11},
    {"подтип расцепителя", 12, 13},
    {"вспомогательные контакты", 14, 14},
    {"номер расцепителя", 15, 16},
    {"крышки выводов", 17, 17},
    {"рукоятка или моторный привод", 18, 18},
    {"межполюсные перегородки", 19, 19},
    {"трансформатор тока для нейтрали", 20, 20},
}};

// Rows in fill order: breaker rows 0..10, then accessory rows 0..5 as 11..16. The fields follow the rows
// in this order, so a row can be checked against the code as soon as the rows above it are placed. The
// breaking capacity (row 2) comes from the model and is first checked together with the rated current.
constexpr std::array<std::size_t, RowCount> FieldOfRow{0, 1, 1, 2, 3, 4, 4, 5, 6, 6, 6, 7, 8, 8, 8, 9, 10};
// True at the last row of each field. Only there does a field count as matched: the rated current
// needs both row 1 and row 2, so a current with no fitting capacity is still reported as the field
// at fault.
constexpr std::array<bool, RowCount> EndsField{true,  false, true, true,  true,  false, true, true, false,
                                               false, true,  true, false, false, true,  true, true};

// Missing: the code ends before the field's last character. Unknown: the characters are there but
// stand for no value. Known: they stand for a value, which may still clash with the fields before
// it.
enum class TFieldState { Missing, Unknown, Known };

// The reverse maps of the code fragments, built once from the catalogue.
struct TReverseMaps {
    std::array<std::array<char32_t, 7>, ModelCount> ModelCodes{};
    // Per model, series and rated current: the capacities of the rules that admit the model there.
    std::array<std::array<std::array<std::uint32_t, 32>, SeriesItems.size()>, ModelCount> Capacities{};
    std::array<std::uint32_t, ModelCount> Series{}; // the series of the rules that admit the model
    // Indexed by the two ASCII characters as first * 128 + second; the entry is the position in
    // the drop-down, or -1 where no value has that code.
    std::array<std::int8_t, 128 * 128> Current, Subtype;
    std::array<std::int8_t, 128> Poles, Execution, Aux, Covers, Motor, Barriers, NeutralCt;

    TReverseMaps();
};

// Decodes AText into code points; AOffsets[i] is the byte offset of code point i, and one more entry
// holds the end of the last one stored. A byte that starts no valid sequence counts as one U+FFFD.
// Returns the total number of code points, also beyond the capacity of AOut.
std::size_t DecodeCodePoints(std::string_view AText, std::span<char32_t> AOut,
                             std::span<std::size_t> AOffsets) {
    // Counting goes on after AOut is full, so that the caller can tell an overlong text from one
    // that just fits. AOffsets must have one entry more than AOut for the final end offset.
    std::size_t count = 0, i = 0;
    while (i < AText.size()) {
        const auto b0 = static_cast<unsigned char>(AText[i]);
        std::size_t len = 1;
        char32_t cp = 0xFFFD;
        if (b0 < 0x80) {
            cp = b0;
        } else {
            // The lead byte gives the sequence length; 0 (a stray continuation byte, or C0 and C1)
            // keeps the defaults of U+FFFD and one byte.
            const std::size_t need = b0 >= 0xF0 && b0 < 0xF5   ? 4
                                     : b0 >= 0xE0              ? 3
                                     : b0 >= 0xC2 && b0 < 0xE0 ? 2
                                                               : 0;
            // A sequence cut off by the end of the text is not read past it: its lead byte alone
            // becomes U+FFFD and decoding resumes at the next byte.
            if (need > 0 && i + need <= AText.size()) {
                // The shift leaves the payload bits of the lead byte. For D0 90 need is 2, the
                // mask is 1F and v starts as 10 hex; the second byte makes it (10 << 6) | 10 = 410
                // hex, the Cyrillic «А».
                char32_t v = b0 & (0x7F >> need);
                bool ok = true;
                for (std::size_t k = 1; k < need && ok; ++k) {
                    const auto b = static_cast<unsigned char>(AText[i + k]);
                    ok = (b & 0xC0) == 0x80;
                    v = (v << 6) | (b & 0x3F);
                }
                if (ok) {
                    cp = v;
                    len = need;
                }
            }
        }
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

TReverseMaps::TReverseMaps() {
    // Position 0 is a real value, so the maps have to start at -1; a zero fill would make every
    // unlisted character look like the first item.
    Current.fill(-1);
    Subtype.fill(-1);
    for (auto* m : {&Poles, &Execution, &Aux, &Covers, &Motor, &Barriers, &NeutralCt})
        m->fill(-1);

    for (std::size_t m = 0; m < ModelCount; ++m) {
        std::array<std::size_t, 8> offsets{};
        DecodeCodePoints(Models[m].Code, ModelCodes[m], offsets);
    }
    // Model 0 is skipped here and in ReadFields, where it stands for no model found. Masks of
    // several rules are joined with OR, but current and capacity are tested within one rule, so
    // that a current from one rule is never paired with a capacity that only another rule admits.
    // A rule with series 1, currents 0 and 1 and capacity 2 sets bit 2 in [m][1][0] and [m][1][1].
    for (const TModelRule& rule : ModelRules)
        for (int m = 1; m < ModelCount; ++m) {
            if (!rule.ModelSet.Contains(m))
                continue;
            for (int s = 0; s < static_cast<int>(SeriesItems.size()); ++s) {
                if (!rule.Series.Contains(s))
                    continue;
                Series[static_cast<std::size_t>(m)] |= Bit(s);
                for (int c = 0; c < static_cast<int>(RatedCurrentItems.size()); ++c)
                    for (int k = 0; k < static_cast<int>(BreakingCapacityItems.size()); ++k)
                        if (rule.Currents.Contains(c) && rule.Capacities.Contains(k))
                            Capacities[static_cast<std::size_t>(m)][static_cast<std::size_t>(s)]
                                      [static_cast<std::size_t>(c)] |= Bit(k);
            }
        }

    // Both characters must be ASCII, or the index would leave the table. "A1" gives 65 * 128 + 49
    // = 8369, the same formula as in the lookup of ReadFields.
    const auto pair = [](std::string_view ATwo) {
        return static_cast<std::size_t>(static_cast<unsigned char>(ATwo[0])) * 128 +
               static_cast<unsigned char>(ATwo[1]);
    };
    for (std::size_t p = 0; p < CurrentCodes.size(); ++p)
        Current[pair(CurrentCodes[p])] = static_cast<std::int8_t>(p);
    for (std::size_t p = 0; p < TripSubtypeCodes.size(); ++p)
        Subtype[pair(TripSubtypeCodes[p])] = static_cast<std::int8_t>(p);
    const auto letters = [](std::array<std::int8_t, 128>& AMap, std::span<const char> ALetters, int AFirst) {
        for (std::size_t p = 0; p < ALetters.size(); ++p)
            AMap[static_cast<unsigned char>(ALetters[p])] =
                static_cast<std::int8_t>(static_cast<int>(p) + AFirst);
    };
    letters(Poles, PolesCodeLetters, 0);
    letters(Execution, ExecutionCodeDigits, 0);
    letters(Aux, AuxContactsCodeLetters, 0);
    letters(Covers, TerminalCoversCodeLetters, 0);
    // The motor letters start at position 1, because position 0 has no letter of its own in this
    // list; ReadFields therefore takes only results above 0 as a motor drive.
    letters(Motor, MotorDriveCodeLetters, 1);
    // The letters run backwards here: position 0 is 'B' and position 1 is 'A', whereas for the
    // neutral transformer below position 0 is 'A'.
    for (int v = 0; v < static_cast<int>(PhaseBarriersItems.size()); ++v)
        Barriers[static_cast<std::size_t>('B' - v)] = static_cast<std::int8_t>(v);
    for (int v = 0; v < static_cast<int>(NeutralCtItems.size()); ++v)
        NeutralCt[static_cast<std::size_t>('A' + v)] = static_cast<std::int8_t>(v);
}

// Built on the first call and constant afterwards. C++ initialises a local static once even when
// several threads arrive together, so concurrent decoding needs no lock.
const TReverseMaps& Maps() {
    static const TReverseMaps maps;
    return maps;
}

// What the code's characters say about each row: a mask of the positions that give those characters.
struct TCodeFields {
    std::array<TFieldState, Fields.size()> State{};
    std::array<std::uint32_t, RowCount> Allowed{};
    int Model = 0;
};

// ACount must not exceed the length of AChars. Fields are read independently of one another;
// whether their values go together is left to TCodeSearch.
TCodeFields ReadFields(std::span<const char32_t> AChars, std::size_t ACount) {
    const TReverseMaps& maps = Maps();
    TCodeFields f;
    // Anything outside ASCII gives -1 and so an unknown field: a Cyrillic «А» (U+0410) is not
    // accepted for a Latin A, and no table is indexed beyond 127.
    const auto ascii = [&](std::size_t AIndex) -> int {
        const char32_t c = AChars[AIndex];
        return c < 128 ? static_cast<int>(c) : -1;
    };
    const auto one = [&](const std::array<std::int8_t, 128>& AMap, std::size_t AIndex) -> int {
        const int c = ascii(AIndex);
        return c < 0 ? -1 : AMap[static_cast<std::size_t>(c)];
    };
    const auto two = [&](const std::array<std::int8_t, 128 * 128>& AMap, std::size_t AIndex) -> int {
        const int a = ascii(AIndex), b = ascii(AIndex + 1);
        return a < 0 || b < 0 ? -1 : AMap[static_cast<std::size_t>(a) * 128 + static_cast<std::size_t>(b)];
    };

    for (std::size_t k = 0; k < Fields.size(); ++k) {
        const TField& field = Fields[k];
        // A field cut in half counts as missing too: with 8 characters, the rated current at 8–9
        // is not read. Its masks stay 0, so the search cannot get past it.
        if (field.Last > ACount) {
            f.State[k] = TFieldState::Missing;
            continue;
        }
        const std::size_t at = field.First - 1;
        std::array<std::uint32_t, RowCount>& allowed = f.Allowed;
        bool known = true;
        switch (k) {
        case 0: {
            known = false;
            // The model is compared by code points over all seven positions, not through the ASCII
            // maps. The first match ends the loop.
            for (int m = 1; m < ModelCount && !known; ++m)
                if (std::equal(maps.ModelCodes[static_cast<std::size_t>(m)].begin(),
                               maps.ModelCodes[static_cast<std::size_t>(m)].end(), AChars.begin()))
                    known = true, f.Model = m;
            if (known) {
                allowed[0] = maps.Series[static_cast<std::size_t>(f.Model)];
                allowed[2] = AnyValue; // narrowed by the model's rules once series and current are placed
            }
            break;
        }
        case 1: {
            const int p = two(maps.Current, at);
            known = p >= 0;
            allowed[1] = known ? Bit(p) : 0;
            break;
        }
        case 2:
        case 3:
        case 5:
        case 7: {
            const auto& map = k == 2 ? maps.Poles : k == 3 ? maps.Execution : k == 5 ? maps.Aux : maps.Covers;
            // These row numbers must agree with FieldOfRow, which the clearing step after the
            // switch and the search's error position rely on.
            const std::size_t row = k == 2 ? 3 : k == 3 ? 4 : k == 5 ? 7 : 11;
            const int p = one(map, at);
            known = p >= 0;
            allowed[row] = known ? Bit(p) : 0;
            break;
        }
        case 4: {
            const int p = two(maps.Subtype, at);
            known = p >= 0;
            // The trip-unit type is not in the code: any type under which the table offers the subtype.
            allowed[5] = known ? AnyValue : 0;
            allowed[6] = known ? Bit(p) : 0;
            break;
        }
        case 6: {
            // The release number: a shunt trip 01..19 (the undervoltage rows are then not encoded), an
            // undervoltage release without the delay block 20..37, with it 38..55, neither 00.
            const int a = ascii(at), b = ascii(at + 1);
            known = a >= '0' && a <= '9' && b >= '0' && b <= '9';
            const int n = known ? (a - '0') * 10 + (b - '0') : -1;
            // Position 0 of both lists has no number of its own, hence size minus one. A number
            // beyond the end of its list falls through to unknown. The ranges stay apart only
            // while shuntLast is at most 19 and uvLast at most 18.
            const int shuntLast = static_cast<int>(ShuntTripItems.size()) - 1;
            const int uvLast = static_cast<int>(UndervoltageItems.size()) - 1;
            if (n == 0) {
                allowed[8] = Bit(0), allowed[9] = Bit(0), allowed[10] = AnyValue;
            } else if (n >= 1 && n <= shuntLast) {
                allowed[8] = Bit(n), allowed[9] = AnyValue, allowed[10] = AnyValue;
            } else if (n >= 20 && n <= 19 + uvLast) {
                // For example 25 gives position 25 - 19 = 6 in row 9 with row 10 at its first
                // position, while 40 below gives 40 - 37 = 3 with row 10 at any position but the
                // first.
                allowed[8] = Bit(0), allowed[9] = Bit(n - 19), allowed[10] = Bit(0);
            } else if (n >= 38 && n <= 37 + uvLast) {
                allowed[8] = Bit(0), allowed[9] = Bit(n - 37), allowed[10] = AnyButFirst;
            } else {
                known = false;
            }
            break;
        }
        case 8: {
            // A motor drive wins over a handle, the standard handle over the remote one.
            const int c = ascii(at);
            // A, B and C are tested before this result is used. B leaves row 13 open and a motor
            // letter leaves rows 12 and 13 open, because the code does not tell what was chosen
            // there.
            const int motor = one(maps.Motor, at);
            if (c == 'A')
                allowed[12] = Bit(0), allowed[13] = Bit(0), allowed[14] = Bit(0);
            else if (c == 'B')
                allowed[12] = AnyButFirst, allowed[13] = AnyValue, allowed[14] = Bit(0);
            else if (c == 'C')
                allowed[12] = Bit(0), allowed[13] = AnyButFirst, allowed[14] = Bit(0);
            else if (motor > 0)
                allowed[12] = AnyValue, allowed[13] = AnyValue, allowed[14] = Bit(motor);
            else
                known = false;
            break;
        }
        case 9:
        case 10: {
            const int p = one(k == 9 ? maps.Barriers : maps.NeutralCt, at);
            known = p >= 0;
            allowed[k == 9 ? 15 : 16] = known ? Bit(p) : 0;
            break;
        }
        default:
            break;
        }
        // An unknown field ends with all of its rows at 0. The search then fails at that field at
        // the latest, and the message can quote its characters.
        f.State[k] = known ? TFieldState::Known : TFieldState::Unknown;
        if (!known)
            for (std::size_t r = 0; r < RowCount; ++r)
                if (FieldOfRow[r] == k)
                    allowed[r] = 0;
    }
    return f;
}

// A depth-first search over the drop-downs, each row narrowed to the positions its field allows.
class TCodeSearch {
public:
    // Keeps a reference only: the fields must outlive the search.
    explicit TCodeSearch(const TCodeFields& AFields) : FFields(AFields) {}

    bool Run() { return Place(0); }
    const TSelections& Selections() const { return FSel; }
    // The number of leading fields that some reachable partial configuration matches.
    std::size_t MatchedFields() const { return FMatched; }

private:
    std::int8_t& Cell(int ARow) {
        return ARow < BreakerRowCount ? FSel.Breaker[static_cast<std::size_t>(ARow)]
                                      : FSel.Accessory[static_cast<std::size_t>(ARow - BreakerRowCount)];
    }

    std::uint32_t Candidates(int ARow) const {
        const std::uint32_t offered =
            ARow < BreakerRowCount ? ReachableMask(FSel, TGrid::Breaker, ARow, FTablePos)
                                   : ReachableMask(FSel, TGrid::Accessory, ARow - BreakerRowCount, FTablePos);
        // The capacity is not written in the code, so it is looked up by model, series and
        // current. Rows 0 and 1 are already placed here, and the model is not 0, since an unknown
        // model leaves row 0 without candidates.
        if (ARow == 2)
            return offered &
                   Maps().Capacities[static_cast<std::size_t>(FFields.Model)][static_cast<std::size_t>(
                       FSel.Breaker[0])][static_cast<std::size_t>(FSel.Breaker[1])];
        return offered & FFields.Allowed[static_cast<std::size_t>(ARow)];
    }

    bool ModelFits() const {
        const std::vector<int> candidates = ModelCandidates(FSel);
        return std::find(candidates.begin(), candidates.end(), FFields.Model) != candidates.end();
    }

    // Fills ARow and everything below it. On success the cells keep their values; on failure this
    // row is cleared and the caller tries its next position.
    bool Place(int ARow) {
        if (ARow == RowCount)
            return true;
        std::int8_t& cell = Cell(ARow);
        // Takes the set bits from the lowest up: 10100 binary tries position 2, then 4. Where
        // several configurations share a code, the one with the lower position in the earliest
        // differing row is therefore returned.
        for (std::uint32_t m = Candidates(ARow); m != 0; m &= m - 1) {
            cell = static_cast<std::int8_t>(std::countr_zero(m));
            // The table depends on the rows placed so far, so it is found again for each current
            // tried; the rows below pass it to ReachableMask.
            if (ARow == 1)
                FTablePos = TableOf(FSel);
            // Model resolution reads the rows up to the subtype; the model must be one of its candidates.
            if (ARow == 6 && !ModelFits())
                continue;
            const std::size_t row = static_cast<std::size_t>(ARow);
            // The maximum survives backtracking, so it records the furthest field reached on any
            // branch. A subtype whose model does not fit was skipped above and does not count.
            if (EndsField[row])
                FMatched = std::max(FMatched, FieldOfRow[row] + 1);
            if (Place(ARow + 1))
                return true;
        }
        // FSel is passed whole to the catalogue functions, so a value left over from a failed
        // branch must not be visible when a row above tries its next position.
        cell = -1;
        if (ARow == 1)
            FTablePos = -1;
        return false;
    }

    const TCodeFields& FFields;
    TSelections FSel;
    int FTablePos = -1;
    std::size_t FMatched = 0;
};

std::string Quoted(std::string_view AText) {
    std::string s = "«";
    s.append(AText).append("»");
    return s;
}

// ACount is the length of the whole code in characters, not bytes, and appears only in the message
// for a missing field; AText is used only by the other two.
std::string FieldMessage(const TField& AField, TFieldState AState, std::string_view AText,
                         std::size_t ACount) {
    std::string s = "Код для заказа: поле " + Quoted(AField.Name) + " (";
    s += AField.First == AField.Last
             ? "позиция " + std::to_string(AField.First)
             : "позиции " + std::to_string(AField.First) + "–" + std::to_string(AField.Last);
    s += ") ";
    switch (AState) {
    case TFieldState::Missing:
        s += "отсутствует: в коде " + std::to_string(ACount) + " символов, а нужно " +
             std::to_string(CodeLength);
        break;
    case TFieldState::Unknown:
        s += Quoted(AText) + " не соответствует ни одному значению";
        break;
    case TFieldState::Known:
        s += Quoted(AText) + " не сочетается с предыдущими полями кода";
        break;
    }
    return s + ".";
}

} // namespace

// Writes AError only on failure, and the caller may pass null if it does not need the reason.
std::optional<TDecodedCode> DecodeOrderCode(std::string_view ACode, std::string* AError) {
    std::array<char32_t, CodeLength + 1> chars{};
    std::array<std::size_t, CodeLength + 2> offsets{};
    const std::size_t count = DecodeCodePoints(ACode, chars, offsets);
    const auto fail = [&](std::string AMessage) -> std::optional<TDecodedCode> {
        if (AError)
            *AError = std::move(AMessage);
        return std::nullopt;
    };
    if (count == 0)
        return fail("Код для заказа пуст.");

    // The count can exceed the array, as decoding counts characters it does not store; only the
    // first 20 are read as fields.
    const TCodeFields fields = ReadFields(chars, std::min(count, CodeLength));
    TCodeSearch search(fields);
    if (!search.Run()) {
        // Always a valid index after a failed search: matching the eleventh field means that the
        // last row was placed, and then Run succeeds.
        const std::size_t k = search.MatchedFields();
        const TField& field = Fields[k];
        // Field positions are in characters but substr needs bytes, so the offsets translate them:
        // positions 8–9 span offsets[7] to offsets[9]. A missing field has no such offsets and
        // gets an empty text.
        const std::string_view text =
            fields.State[k] == TFieldState::Missing
                ? std::string_view()
                : ACode.substr(offsets[field.First - 1], offsets[field.Last] - offsets[field.First - 1]);
        return fail(FieldMessage(field, fields.State[k], text, count));
    }
    // Checked after the search, so that a wrong field within the first 20 characters is reported
    // in preference to the excess length.
    if (count > CodeLength)
        return fail("Код для заказа длиннее " + std::to_string(CodeLength) + " символов: после позиции " +
                    std::to_string(CodeLength) + " стоит " + Quoted(ACode.substr(offsets[CodeLength])) + ".");
    // The model is returned from the code itself, as the selections alone may leave more than one
    // candidate.
    return TDecodedCode{search.Selections(), fields.Model};
}

} // namespace rk38
