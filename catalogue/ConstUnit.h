#pragma once
// The compiled-in product catalogue: row captions, value lists, catalogue tables, models and model
// rules, and the code fragments of the result texts. Everything here is constant; nothing writes to it
// while the program runs. Texts are UTF-8; every Latin or Cyrillic look-alike letter is significant.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace rk38 {

// The two grids of the questionnaire: eleven breaker rows above six accessory rows.
enum class TGrid : std::uint8_t { Breaker, Accessory };

inline constexpr int BreakerRowCount = 11;
inline constexpr int AccessoryRowCount = 6;

constexpr int RowCount(TGrid AGrid) {
    return AGrid == TGrid::Breaker ? BreakerRowCount : AccessoryRowCount;
}

// The rows of the breaker grid, numbered from 0 top-down as selections, masks and messages number them.
namespace BreakerRow {
inline constexpr int Series = 0;           // 1.1 Серия выключателя
inline constexpr int RatedCurrent = 1;     // 1.2 Номинальный ток
inline constexpr int BreakingCapacity = 2; // 1.3 Номинальная предельная наибольшая отключающая способность
inline constexpr int Poles = 3;            // 1.4 Количество полюсов
inline constexpr int Execution = 4;        // 1.5 Исполнение
inline constexpr int TripUnitType = 5;     // 1.6 Тип максимального расцепителя
inline constexpr int TripUnitSubtype = 6;  // 1.7 Подтип расцепителя
inline constexpr int AuxContacts = 7;      // 1.8 Вспомогательные контакты
inline constexpr int ShuntTrip = 8;        // 1.9 Независимый расцепитель
inline constexpr int Undervoltage = 9; // 1.10 Расцепитель минимального напряжения
inline constexpr int UvrDelay = 10; // 1.11 Блок выдержки времени расцепителя минимального напряжения
} // namespace BreakerRow

// The rows of the accessory grid, numbered from 0 top-down.
namespace AccessoryRow {
inline constexpr int TerminalCovers = 0; // 2.1 Крышки выводов
inline constexpr int StdHandle = 1;      // 2.2 Стандартная поворотная рукоятка
inline constexpr int RemoteHandle = 2;   // 2.3 Выносная поворотная рукоятка
inline constexpr int MotorDrive = 3;     // 2.4 Моторный привод
inline constexpr int PhaseBarriers = 4; // 2.5 Межполюсные перегородки (стандартные)
inline constexpr int NeutralCt = 5; // 2.6 Трансформатор тока для нейтрали
} // namespace AccessoryRow

// One row of either grid.
struct TGridRow {
    TGrid Grid = TGrid::Breaker;
    int Row = 0;
};

// The seventeen rows in fill order, the order in which a user fills them in: the breaker rows top-down,
// then the accessory rows. The order code's fields and the walks over the catalogue follow it.
inline constexpr int FillRowCount = BreakerRowCount + AccessoryRowCount;

// The place of ARow in fill order, 0 to 16.
constexpr int FillIndex(TGridRow ARow) {
    return ARow.Grid == TGrid::Breaker ? ARow.Row : BreakerRowCount + ARow.Row;
}

// The row at place AIndex (0 to 16) of fill order.
constexpr TGridRow FillRow(int AIndex) {
    return AIndex < BreakerRowCount ? TGridRow{TGrid::Breaker, AIndex}
                                    : TGridRow{TGrid::Accessory, AIndex - BreakerRowCount};
}

// One value of a value list: the text shown and a 32-bit mask or flag whose meaning depends on the list.
struct TParamItem {
    std::string_view Name;
    std::uint32_t Mask = 0;
};

// A set of the values 0..255; value i is bit (i mod 8) of byte (i div 8). A negative value is a member of
// no set.
struct TByteSet {
    std::array<std::uint8_t, 32> Bytes{};

    constexpr bool Contains(int v) const { return v >= 0 && v < 256 && (Bytes[v / 8] >> (v % 8)) & 1u; }

    // Builds a set from closed ranges {first, last}; a single value is {v, v}.
    static constexpr TByteSet Of(std::initializer_list<std::array<int, 2>> ranges) {
        TByteSet s;
        for (const auto& r : ranges)
            for (int v = r[0]; v <= r[1]; ++v)
                s.Bytes[v / 8] = static_cast<std::uint8_t>(s.Bytes[v / 8] | (1u << (v % 8)));
        return s;
    }
};

// Builds a value mask from closed ranges of bit positions {first, last}.
constexpr std::uint32_t MaskOf(std::initializer_list<std::array<int, 2>> ranges) {
    std::uint32_t m = 0;
    for (const auto& r : ranges)
        for (int v = r[0]; v <= r[1]; ++v)
            m |= 1u << v;
    return m;
}

// ---- Value lists and captions ----------------------------------------------------------------------

extern const std::array<TParamItem, 5> SeriesItems;
extern const std::array<TParamItem, 24> RatedCurrentItems;
extern const std::array<TParamItem, 9> BreakingCapacityItems;
extern const std::array<TParamItem, 2> PolesItems;
extern const std::array<TParamItem, 9> ExecutionItems;
extern const std::array<TParamItem, 3> TripUnitTypeItems;
extern const std::array<TParamItem, 27> TripUnitSubtypeItems;
extern const std::array<TParamItem, 10> AuxContactsItems;
extern const std::array<TParamItem, 20> ShuntTripItems;
extern const std::array<TParamItem, 19> UndervoltageItems;
extern const std::array<TParamItem, 2> UvrDelayItems;

extern const std::array<TParamItem, 3> TerminalCoversItems;
extern const std::array<TParamItem, 2> StdHandleItems;
extern const std::array<TParamItem, 2> RemoteHandleItems;
extern const std::array<TParamItem, 16> MotorDriveItems;
extern const std::array<TParamItem, 2> PhaseBarriersItems;
extern const std::array<TParamItem, 2> NeutralCtItems;

extern const std::array<std::string_view, BreakerRowCount> BreakerRowCaptions;
extern const std::array<std::string_view, AccessoryRowCount> AccessoryRowCaptions;

// A run of positions of a value list, or of indices of ModelRules, both ends included.
struct TPositionRange {
    int First = 0;
    int Last = -1;

    constexpr bool Contains(int v) const { return v >= First && v <= Last; }
};

// ---- Positions that the rules name -----------------------------------------------------------------
// The rules of the grids and of the result texts are written against these names, never against a bare
// position; tests/catalogue checks each against the text of the value it names.

// SeriesItems.
inline constexpr int DirectCurrentSeries = 0; // "Серия РК38-02, РК38-06 для постоянного тока"
inline constexpr int DistributionSeries = 1; // "Серия РК38-02, РК38-06 для защиты распределительных сетей"
// RatedCurrentItems: the current at which series 1 has tables and model rules of both frames.
inline constexpr int RatedCurrent250A = 13; // "250 А"
// PolesItems.
inline constexpr int ThreePoles = 0; // "3"
// ExecutionItems: "Выдвижное (переднее присоединение)"; every later execution is withdrawable too.
inline constexpr int FirstWithdrawableExecution = 7;
// TripUnitTypeItems.
inline constexpr int ElectronicTripType = 2; // "Электронный"
// TripUnitSubtypeItems: the subtype that a rated current with the flag 1 (its Mask) fixes.
inline constexpr std::int8_t FlaggedSubtype = 3; // "Электромагнитный расцепитель ТМР-DC 400 (1)"
// TripUnitSubtypeItems: the electronic units of the smaller frame (TYPE 2 to TYPE 6-2) and of the larger
// one (TYPE 1-3 to TYPE 6-3); series 1 at 250 А is told apart by them.
inline constexpr TPositionRange SmallFrameElectronicSubtypes{8, 13};
inline constexpr TPositionRange LargeFrameElectronicSubtypes{14, 19};
// TripUnitSubtypeItems: the subtypes with which a three-pole breaker may carry a neutral current
// transformer: TYPE 6, TYPE 6-2, TYPE 6-1 and TYPE 6-3.
inline constexpr TByteSet NeutralCtSubtypes = TByteSet::Of({{11, 11}, {13, 13}, {18, 19}});
// The lists of the optional parts (auxiliary contacts, releases, time-delay block, every accessory) begin
// with their absence; in the lists of two values the second is the part's presence.
inline constexpr int Absent = 0;  // "Отсутствует", "Отсутствуют"
inline constexpr int Present = 1; // "Имеется", "Имеются"
// TerminalCoversItems.
inline constexpr int ShortTerminalCovers = 1;    // "Стандартные короткие"
inline constexpr int ExtendedTerminalCovers = 2; // "Удлиненные"

// The full value list of row ARow of AGrid, in catalogue order; empty for a row the grid does not have.
std::span<const TParamItem> ValueList(TGrid AGrid, int ARow);
// The length of that list, known at compile time.
constexpr std::size_t ValueListSize(TGrid AGrid, int ARow) {
    constexpr std::array<std::size_t, BreakerRowCount> breaker{
        SeriesItems.size(),          RatedCurrentItems.size(), BreakingCapacityItems.size(),
        PolesItems.size(),           ExecutionItems.size(),    TripUnitTypeItems.size(),
        TripUnitSubtypeItems.size(), AuxContactsItems.size(),  ShuntTripItems.size(),
        UndervoltageItems.size(),    UvrDelayItems.size()};
    constexpr std::array<std::size_t, AccessoryRowCount> accessory{
        TerminalCoversItems.size(), StdHandleItems.size(),     RemoteHandleItems.size(),
        MotorDriveItems.size(),     PhaseBarriersItems.size(), NeutralCtItems.size()};
    if (ARow < 0 || ARow >= RowCount(AGrid))
        return 0;
    const auto row = static_cast<std::size_t>(ARow);
    return AGrid == TGrid::Breaker ? breaker[row] : accessory[row];
}
// The caption of row ARow of AGrid ("1.1 Серия выключателя"); empty for a row the grid does not have.
std::string_view Caption(TGrid AGrid, int ARow);

// ---- Catalogue tables ------------------------------------------------------------------------------

struct TCatalogTable {
    TByteSet Series;
    TByteSet Currents;
    std::uint32_t CapacityMask = 0;
    std::int8_t TableNo = 0;
    // Breaker rows 3..10 at index row - 3; entry [row - 3][v] applies when breaker row row - 1 holds v.
    std::array<std::array<std::uint32_t, 27>, 8> BreakerMasks{};
    // Accessory rows 0..5; entry [a][v] applies when the governing row (breaker row 10 for a = 0,
    // accessory row a - 1 otherwise) holds v.
    std::array<std::array<std::uint32_t, 16>, 6> AccessoryMasks{};
};

inline constexpr int CatalogTableCount = 13;
extern const std::array<TCatalogTable, CatalogTableCount> CatalogTables;

// The position in CatalogTables of the table of the РК38-16 frame (TableNo 11), whose withdrawable
// executions take no short terminal covers.
inline constexpr int LargeFrameTablePos = 10;

// The position (0..12) of the table covering the series and rated-current selections, or -1 when none
// does (also when either selection is negative).
int FindCatalogTable(std::int8_t ASeries, std::int8_t ACurrent);

// The caption that shows table number n in the hidden table label ("2.1 (3)", "4  (11)", ...).
std::string TableLabel(int n);

// ---- Models and model rules ------------------------------------------------------------------------

struct TModelEntry {
    std::string_view Name;
    std::string_view Code;
};

struct TModelRule {
    TByteSet Series;
    TByteSet Currents;
    TByteSet Capacities;
    TByteSet ModelSet;
};

inline constexpr int ModelCount = 20;
inline constexpr int ModelRuleCount = 37;
// Models and ModelRules: catalogue/Models.h, included below.

// The rules of series 1 (distribution networks) for the smaller frame (РК38-02) and for the larger one
// (РК38-06): both admit 250 А, where with an electronic trip unit only the rules of the frame
// whose electronic subtypes (SmallFrameElectronicSubtypes, LargeFrameElectronicSubtypes) hold the chosen
// subtype count.
inline constexpr TPositionRange SmallFrameRules{4, 10};
inline constexpr TPositionRange LargeFrameRules{11, 17};

// ---- Code fragments and phrases --------------------------------------------------------------------

// ExecutionPhrases, CurrentCodes, the code letters and the structure names: catalogue/Fragments.h,
// included below.
// Position 18 of the order code when no motor drive is fitted: the standard rotary handle's letter, else
// the remote one's, else the letter of neither.
inline constexpr char StdHandleCodeLetter = 'B';
inline constexpr char RemoteHandleCodeLetter = 'C';
inline constexpr char NoHandleCodeLetter = 'A';

} // namespace rk38

// The constant data that the result texts and the order code's decoder read at compile time.
#include "catalogue/Fragments.h"
#include "catalogue/Models.h"
