// The thirteen catalogue tables: for a (series, rated current) pair, which value every later row allows
// after the value of the row above it. Each block below fills one row for all tables; within a block,
// tables are picked by their number and the governing values are named as the catalogue names them.

#include "catalogue/ConstUnit.h"

#include <cstddef>
#include <tuple>

namespace rk38 {
namespace {

template <typename T> constexpr int LengthOf = static_cast<int>(std::tuple_size_v<T>);

constexpr int CapacityCount = LengthOf<decltype(BreakingCapacityItems)>;
constexpr int PolesCount = LengthOf<decltype(PolesItems)>;
constexpr int ExecutionCount = LengthOf<decltype(ExecutionItems)>;
constexpr int TripTypeCount = LengthOf<decltype(TripUnitTypeItems)>;
constexpr int TripSubtypeCount = LengthOf<decltype(TripUnitSubtypeItems)>;
constexpr int AuxContactsCount = LengthOf<decltype(AuxContactsItems)>;
constexpr int ShuntTripCount = LengthOf<decltype(ShuntTripItems)>;
constexpr int UndervoltageCount = LengthOf<decltype(UndervoltageItems)>;
constexpr int UvrDelayCount = LengthOf<decltype(UvrDelayItems)>;
constexpr int TerminalCoversCount = LengthOf<decltype(TerminalCoversItems)>;
constexpr int StdHandleCount = LengthOf<decltype(StdHandleItems)>;
constexpr int RemoteHandleCount = LengthOf<decltype(RemoteHandleItems)>;
constexpr int MotorDriveCount = LengthOf<decltype(MotorDriveItems)>;
constexpr int PhaseBarriersCount = LengthOf<decltype(PhaseBarriersItems)>;

using TRanges = std::initializer_list<std::array<int, 2>>;

constexpr std::uint32_t None = 0;

// Executions other than the fixed one with rear connection (position 3).
constexpr std::uint32_t ExecutionsButFixedRear = MaskOf({{0, 2}, {4, 8}});
constexpr std::uint32_t ContactsUpToTwo = MaskOf({{0, 2}, {5, 7}});
constexpr std::uint32_t ContactsAll = MaskOf({{0, 9}});
// Table 11 (the РК38-16 frame) takes its own coil and drive voltages.
constexpr std::uint32_t ShuntTripsStandard = MaskOf({{0, 2}, {4, 5}, {7, 7}, {9, 9}, {11, 15}, {18, 18}});
constexpr std::uint32_t ShuntTripsLarge =
    MaskOf({{0, 1}, {3, 3}, {6, 6}, {8, 8}, {10, 10}, {12, 14}, {16, 17}, {19, 19}});
constexpr std::uint32_t UndervoltageStandard = MaskOf({{0, 2}, {4, 5}, {7, 7}, {9, 9}, {11, 15}, {17, 17}});
constexpr std::uint32_t UndervoltageLarge =
    MaskOf({{0, 0}, {3, 3}, {6, 6}, {8, 8}, {10, 10}, {12, 14}, {16, 16}, {18, 18}});
constexpr std::uint32_t MotorDrivesStandard = MaskOf({{0, 2}, {4, 4}, {6, 7}, {10, 10}, {12, 12}, {15, 15}});
constexpr std::uint32_t MotorDrivesLarge = MaskOf({{0, 3}, {5, 5}, {8, 9}, {11, 11}, {13, 14}});

// Fills the masks of one row of one table by the values of its governing row. Values never named
// keep the mask 0 (the row then allows nothing), and so do entries past the governing list's end.
template <std::size_t N> class TRowFill {
public:
    constexpr TRowFill(std::array<std::uint32_t, N>& AMasks, int AGoverningCount)
        : FMasks(AMasks), FCount(AGoverningCount) {}

    // The governing values named by AValues allow AAllowed.
    constexpr void When(TRanges AValues, std::uint32_t AAllowed) {
        for (const auto& r : AValues)
            for (int v = r[0]; v <= r[1]; ++v) {
                FMasks[static_cast<std::size_t>(v)] = AAllowed;
                FNamed |= 1u << v;
            }
    }

    // Every governing value not named by an earlier When allows AAllowed.
    constexpr void Otherwise(std::uint32_t AAllowed) {
        for (int v = 0; v < FCount; ++v)
            if (!((FNamed >> v) & 1u))
                FMasks[static_cast<std::size_t>(v)] = AAllowed;
    }

    // Every governing value allows AAllowed.
    constexpr void Always(std::uint32_t AAllowed) {
        for (int v = 0; v < FCount; ++v)
            FMasks[static_cast<std::size_t>(v)] = AAllowed;
    }

private:
    std::array<std::uint32_t, N>& FMasks;
    int FCount;
    std::uint32_t FNamed = 0;
};

constexpr TCatalogTable MakeTable(int ANo, TRanges ASeries, TRanges ACurrents, std::uint32_t ACapacities) {
    TCatalogTable t;
    t.Series = TByteSet::Of(ASeries);
    t.Currents = TByteSet::Of(ACurrents);
    t.CapacityMask = ACapacities;
    t.TableNo = static_cast<std::int8_t>(ANo);

    // True when this table's number is among ANos.
    const auto tables = [ANo](TRanges ANos) { return TByteSet::Of(ANos).Contains(ANo); };
    auto& breaker = t.BreakerMasks;
    auto& accessory = t.AccessoryMasks;

    { // Breaker row 3 (poles) by breaker row 2 (breaking capacity).
        TRowFill row(breaker[0], CapacityCount);
        if (tables({{1, 2}})) {
            row.When({{7, 8}}, MaskOf({{0, 1}}));
            row.Otherwise(None);
        }
        if (tables({{3, 8}, {11, 13}})) {
            row.When({{0, 6}}, MaskOf({{0, 1}}));
            row.Otherwise(None);
        }
        if (tables({{9, 10}})) {
            row.When({{0, 6}}, MaskOf({{0, 0}}));
            row.Otherwise(None);
        }
    }
    { // Breaker row 4 (execution) by breaker row 3 (poles).
        TRowFill row(breaker[1], PolesCount);
        if (tables({{1, 8}, {12, 13}}))
            row.Always(ExecutionsButFixedRear);
        if (tables({{9, 10}})) {
            row.When({{0, 0}}, ExecutionsButFixedRear);
            row.Otherwise(None);
        }
        if (tables({{11, 11}}))
            row.Always(MaskOf({{0, 3}, {7, 8}}));
    }
    { // Breaker row 5 (trip unit type) by breaker row 4 (execution).
        TRowFill row(breaker[2], ExecutionCount);
        const auto byExecution = [&row](std::uint32_t AAllowed) {
            row.When({{0, 2}, {4, 8}}, AAllowed);
            row.Otherwise(None);
        };
        if (tables({{1, 1}, {3, 3}, {5, 5}, {12, 12}}))
            byExecution(MaskOf({{0, 0}}));
        if (tables({{2, 2}}))
            byExecution(MaskOf({{1, 1}}));
        if (tables({{4, 4}, {7, 8}, {13, 13}}))
            byExecution(MaskOf({{0, 0}, {2, 2}}));
        if (tables({{6, 6}, {9, 10}}))
            byExecution(MaskOf({{2, 2}}));
        if (tables({{11, 11}}))
            row.Always(MaskOf({{2, 2}}));
    }
    { // Breaker row 6 (trip unit subtype) by breaker row 5 (trip unit type).
        TRowFill row(breaker[3], TripTypeCount);
        const TRanges thermomagnetic = {{0, 0}};
        const TRanges electromagnetic = {{1, 1}};
        const TRanges electronic = {{2, 2}};
        switch (ANo) {
        case 1:
            row.When(thermomagnetic, MaskOf({{1, 1}}));
            break;
        case 2:
            row.When(electromagnetic, MaskOf({{3, 7}}));
            break;
        case 3:
        case 5:
            row.When(thermomagnetic, MaskOf({{0, 0}}));
            break;
        case 4:
            row.When(thermomagnetic, MaskOf({{0, 0}}));
            row.When(electronic, MaskOf({{8, 13}}));
            break;
        case 6:
            row.When(electronic, MaskOf({{14, 19}}));
            break;
        case 7:
            row.When(thermomagnetic, MaskOf({{0, 0}}));
            row.When(electronic, MaskOf({{8, 19}}));
            break;
        case 8:
            row.When(thermomagnetic, MaskOf({{0, 0}}));
            row.When(electronic, MaskOf({{14, 19}}));
            break;
        case 9:
            row.When(electronic, MaskOf({{24, 24}}));
            break;
        case 10:
            row.When(electronic, MaskOf({{25, 25}}));
            break;
        case 11:
            row.When(electronic, MaskOf({{20, 23}}));
            break;
        case 12:
            row.When(thermomagnetic, MaskOf({{2, 2}}));
            break;
        case 13:
            row.When(thermomagnetic, MaskOf({{2, 2}}));
            row.When(electronic, MaskOf({{26, 26}}));
            break;
        default:
            break;
        }
        row.Otherwise(None);
    }
    { // Breaker row 7 (auxiliary contacts) by breaker row 6 (trip unit subtype).
        TRowFill row(breaker[4], TripSubtypeCount);
        switch (ANo) {
        case 1:
            row.When({{1, 1}}, ContactsUpToTwo);
            break;
        case 2:
            row.When({{3, 7}}, ContactsAll);
            break;
        case 3:
            row.When({{0, 0}}, ContactsUpToTwo);
            break;
        case 4:
            row.When({{0, 0}, {8, 13}}, ContactsUpToTwo);
            break;
        case 5:
            row.When({{0, 0}}, ContactsAll);
            break;
        case 6:
            row.When({{14, 19}}, ContactsAll);
            break;
        case 7:
            row.When({{0, 0}, {14, 19}}, ContactsAll);
            row.When({{8, 13}}, ContactsUpToTwo);
            break;
        case 8:
            row.When({{0, 0}, {14, 19}}, ContactsAll);
            break;
        case 9:
            row.When({{24, 24}}, ContactsUpToTwo);
            break;
        case 10:
            row.When({{25, 25}}, ContactsAll);
            break;
        case 11:
            row.When({{20, 23}}, MaskOf({{0, 3}, {5, 8}}));
            break;
        case 12:
            row.When({{2, 2}}, ContactsUpToTwo);
            break;
        case 13:
            row.When({{2, 2}, {26, 26}}, ContactsUpToTwo);
            break;
        default:
            break;
        }
        row.Otherwise(None);
    }
    { // Breaker row 8 (shunt trip) by breaker row 7 (auxiliary contacts).
        TRowFill row(breaker[5], AuxContactsCount);
        if (tables({{1, 1}, {3, 4}, {12, 13}})) {
            row.When({{0, 2}, {5, 7}}, ShuntTripsStandard);
            row.Otherwise(None);
        }
        if (tables({{2, 2}, {5, 8}, {10, 10}}))
            row.Always(ShuntTripsStandard);
        if (tables({{9, 9}})) {
            row.When({{0, 2}, {5, 9}}, ShuntTripsStandard);
            row.Otherwise(None);
        }
        if (tables({{11, 11}}))
            row.Always(ShuntTripsLarge);
    }
    { // Breaker row 9 (undervoltage release) by breaker row 8 (shunt trip): not both at once.
        TRowFill row(breaker[6], ShuntTripCount);
        row.When({{0, 0}}, tables({{11, 11}}) ? UndervoltageLarge : UndervoltageStandard);
        row.When({{1, 19}}, MaskOf({{0, 0}}));
    }
    { // Breaker row 10 (time-delay block) by breaker row 9: only with an undervoltage release.
        TRowFill row(breaker[7], UndervoltageCount);
        row.When({{0, 0}}, MaskOf({{0, 0}}));
        row.When({{1, 18}}, MaskOf({{0, 1}}));
    }
    { // Accessory row 0 (terminal covers) by breaker row 10 (time-delay block).
        TRowFill row(accessory[0], UvrDelayCount);
        row.Always(tables({{11, 11}}) ? MaskOf({{0, 1}}) : MaskOf({{0, 2}}));
    }
    { // Accessory row 1 (standard rotary handle) by accessory row 0 (terminal covers).
        TRowFill row(accessory[1], TerminalCoversCount);
        row.Always(MaskOf({{0, 1}}));
    }
    { // Accessory row 2 (remote rotary handle) by accessory row 1: one handle at most.
        TRowFill row(accessory[2], StdHandleCount);
        row.When({{0, 0}}, MaskOf({{0, 1}}));
        row.When({{1, 1}}, MaskOf({{0, 0}}));
    }
    { // Accessory row 3 (motor drive) by accessory row 2: no drive with a remote handle.
        TRowFill row(accessory[3], RemoteHandleCount);
        row.When({{0, 0}}, tables({{11, 11}}) ? MotorDrivesLarge : MotorDrivesStandard);
        row.When({{1, 1}}, MaskOf({{0, 0}}));
    }
    { // Accessory row 4 (phase barriers) by accessory row 3 (motor drive).
        TRowFill row(accessory[4], MotorDriveCount);
        row.Always(MaskOf({{0, 1}}));
    }
    { // Accessory row 5 (neutral current transformer) by accessory row 4 (phase barriers).
        TRowFill row(accessory[5], PhaseBarriersCount);
        row.Always(tables({{9, 11}}) ? MaskOf({{0, 0}}) : MaskOf({{0, 1}}));
    }
    return t;
}

// Breaking capacities 2..6 (36 kA to 150 kA AC), offered by most tables.
constexpr std::uint32_t CapacitiesAc = MaskOf({{2, 6}});

} // namespace

constinit const std::array<TCatalogTable, CatalogTableCount> CatalogTables = {{
    MakeTable(1, {{0, 0}}, {{0, 8}, {10, 11}, {13, 13}}, MaskOf({{7, 8}})),
    MakeTable(2, {{0, 0}}, {{15, 15}, {17, 17}}, MaskOf({{7, 8}})),
    MakeTable(3, {{1, 1}}, {{0, 2}, {4, 6}, {8, 8}, {11, 11}}, CapacitiesAc),
    MakeTable(4, {{1, 1}}, {{3, 3}, {7, 7}, {10, 10}}, CapacitiesAc),
    MakeTable(5, {{1, 1}}, {{14, 14}, {16, 16}, {18, 18}}, CapacitiesAc),
    MakeTable(6, {{1, 1}}, {{19, 19}}, CapacitiesAc),
    MakeTable(7, {{1, 1}}, {{13, 13}}, CapacitiesAc),
    MakeTable(8, {{1, 1}}, {{15, 15}}, CapacitiesAc),
    MakeTable(9, {{2, 2}}, {{1, 1}, {4, 4}, {7, 7}, {9, 9}, {12, 12}}, CapacitiesAc),
    MakeTable(10, {{2, 2}}, {{14, 14}, {16, 16}}, CapacitiesAc),
    MakeTable(11, {{3, 3}}, {{19, 23}}, MaskOf({{2, 4}})),
    MakeTable(12, {{4, 4}}, {{0, 1}, {5, 6}, {8, 8}, {11, 11}}, CapacitiesAc),
    MakeTable(13, {{4, 4}}, {{3, 3}, {7, 7}, {10, 10}, {13, 13}}, CapacitiesAc),
}};

} // namespace rk38
