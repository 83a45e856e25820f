#pragma once
// The 20-character order code: its layout as one table of fields, and the decoder, the inverse of
// BuildOrderCode (result/Result.h). The encoder writes each field from the rows the table names; the
// decoder reads a code back by asking the same field encoder which row values give each field's text,
// so the letter and number rules of every field are written once, in OrderCode.cpp.

#include "cascade/Cascade.h"
#include "platform/base/Expected.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace rk38 {

inline constexpr int OrderCodeLength = 20;

enum class TCodeFieldId : std::uint8_t {
    Model,
    RatedCurrent,
    Poles,
    Execution,
    TripUnitSubtype,
    AuxContacts,
    ReleaseNumber,
    TerminalCovers,
    HandleOrMotor,
    PhaseBarriers,
    NeutralCt,
};

// One field of the order code: its name in messages, its first and last character positions (from 1),
// and the rows it stands for, in fill order. A row that is not written into the code belongs to the field
// that decides it when a code is read: the series and the breaking capacity follow from the model (with
// the rated current), the trip-unit type from the subtype.
struct TCodeField {
    TCodeFieldId Id;
    std::string_view Name;
    int First;
    int Last;
    int RowCount;
    std::array<TGridRow, 3> Rows;
};

// The fields in the code's order, one line each: id, name, first and last position, row count, rows.
// clang-format off
inline constexpr std::array<TCodeField, 11> OrderCodeFields{{
    {TCodeFieldId::Model,           "модель",                          1,  7,  1, {{{TGrid::Breaker, BreakerRow::Series}}}},
    {TCodeFieldId::RatedCurrent,    "номинальный ток",                 8,  9,  2, {{{TGrid::Breaker, BreakerRow::RatedCurrent}, {TGrid::Breaker, BreakerRow::BreakingCapacity}}}},
    {TCodeFieldId::Poles,           "количество полюсов",              10, 10, 1, {{{TGrid::Breaker, BreakerRow::Poles}}}},
    {TCodeFieldId::Execution,       "исполнение",                      11, 11, 1, {{{TGrid::Breaker, BreakerRow::Execution}}}},
    {TCodeFieldId::TripUnitSubtype, "подтип расцепителя",              12, 13, 2, {{{TGrid::Breaker, BreakerRow::TripUnitType}, {TGrid::Breaker, BreakerRow::TripUnitSubtype}}}},
    {TCodeFieldId::AuxContacts,     "вспомогательные контакты",        14, 14, 1, {{{TGrid::Breaker, BreakerRow::AuxContacts}}}},
    {TCodeFieldId::ReleaseNumber,   "номер расцепителя",               15, 16, 3, {{{TGrid::Breaker, BreakerRow::ShuntTrip}, {TGrid::Breaker, BreakerRow::Undervoltage}, {TGrid::Breaker, BreakerRow::UvrDelay}}}},
    {TCodeFieldId::TerminalCovers,  "крышки выводов",                  17, 17, 1, {{{TGrid::Accessory, AccessoryRow::TerminalCovers}}}},
    {TCodeFieldId::HandleOrMotor,   "рукоятка или моторный привод",    18, 18, 3, {{{TGrid::Accessory, AccessoryRow::StdHandle}, {TGrid::Accessory, AccessoryRow::RemoteHandle}, {TGrid::Accessory, AccessoryRow::MotorDrive}}}},
    {TCodeFieldId::PhaseBarriers,   "межполюсные перегородки",         19, 19, 1, {{{TGrid::Accessory, AccessoryRow::PhaseBarriers}}}},
    {TCodeFieldId::NeutralCt,       "трансформатор тока для нейтрали", 20, 20, 1, {{{TGrid::Accessory, AccessoryRow::NeutralCt}}}},
}};
// clang-format on

// The fields follow each other without a gap and end at the code's length; their rows, taken in table
// order, are all seventeen rows in fill order (breaker rows, then accessory rows).
constexpr bool FieldsCoverCodeAndRows() {
    int next = 1;
    int fill = 0;
    for (const TCodeField& f : OrderCodeFields) {
        if (f.First != next || f.Last < f.First)
            return false;
        next = f.Last + 1;
        for (int i = 0; i < f.RowCount; ++i, ++fill) {
            if (FillIndex(f.Rows[static_cast<std::size_t>(i)]) != fill)
                return false;
        }
    }
    return next == OrderCodeLength + 1 && fill == FillRowCount;
}
static_assert(FieldsCoverCodeAndRows());

struct TDecodedCode {
    TSelections Selections; // all seventeen rows set
    int Model = 0;          // a candidate model of the configuration, 1..19

    friend bool operator==(const TDecodedCode&, const TDecodedCode&) = default;
};

// The index in OrderCodeFields of the first field of the accessory rows: the fields before it are
// written from the breaker rows (and the model) only.
inline constexpr std::size_t FirstAccessoryCodeField = [] {
    std::size_t k = 0;
    while (OrderCodeFields[k].Rows[0].Grid == TGrid::Breaker)
        ++k;
    return k;
}();

// Appends the texts of fields AFirst up to (not including) ALast of OrderCodeFields, for a configuration
// whose rows those fields read are all in their lists and a model 1..19. BuildOrderCode (result/Result.h)
// is every field in turn, after the checks.
void AppendOrderCodeFields(std::string& ACode, const TSelections& ASel, int AModel, std::size_t AFirst,
                           std::size_t ALast);

// The complete configuration, reachable through the drop-downs, and its candidate model whose order
// code is ACode (UTF-8). The series and the breaking capacity are not in the code; they follow from the
// model, the rated current and the rows below. When no reachable configuration gives ACode the error
// names the first field, in the code's order, that cannot be matched with the fields before it.
// Thread-safe; allocates only for the model check and the message.
TExpected<TDecodedCode> DecodeOrderCode(std::string_view ACode);

// DecodeOrderCode for one code after another, the same answers: it keeps the breaker rows that the search
// reached first for the last code's breaker fields, and for a code with the same breaker fields searches
// only the accessory rows below them again (all of the search when they lead to no answer). For a walk
// over many configurations, whose last rows change fastest. Not thread-safe: one decoder per thread.
class TOrderCodeDecoder {
public:
    TExpected<TDecodedCode> Decode(std::string_view ACode);

private:
    std::string FBreakerFields;    // the bytes of the last code's breaker fields, empty when none is kept
    TSelections FFirstBreakerRows; // the breaker rows reached first for them, accessory rows -1
    int FModel = 0;
    int FTablePos = -1;
};

} // namespace rk38
