// The thirteen catalogue tables: for a (series, rated current) pair, which value every later row allows
// after the value of the row above it. Each table is written whole below, one aggregate per table: its
// head (series, rated currents, breaking capacities) and one rule per row, top-down. CatalogTables, the
// layout the drop-downs read (TCatalogTable), is expanded from these aggregates at compile time.

#include "catalogue/ConstUnit.h"

#include <cstddef>
#include <tuple>

namespace rk38 {
namespace {

template <typename T> constexpr int LengthOf = static_cast<int>(std::tuple_size_v<T>);

// One line of a row's rule: the values of the governing row (the row above) named by When, except those
// an earlier line of the rule names, allow the values of Allows. A value no line names allows nothing.
struct TLine {
    std::uint32_t When = 0;
    std::uint32_t Allows = 0;
};
using TRowRule = std::array<TLine, 2>;

// Every value of the governing row (after the earlier lines of the rule: every other value).
constexpr std::uint32_t Any = ~0u;

constexpr TRowRule Always(std::uint32_t AAllows) {
    return {{{Any, AAllows}}};
}
constexpr TRowRule When(std::uint32_t AWhen, std::uint32_t AAllows) {
    return {{{AWhen, AAllows}}};
}
constexpr TRowRule When(std::uint32_t AWhen, std::uint32_t AAllows, std::uint32_t AWhen2,
                        std::uint32_t AAllows2) {
    return {{{AWhen, AAllows}, {AWhen2, AAllows2}}};
}

constexpr std::uint32_t Only(int APosition) {
    return MaskOf({{APosition, APosition}});
}

// One catalogue table as the catalogue lists it; positions are those of the value lists.
struct TTableSource {
    int No;
    std::uint32_t Series;     // SeriesItems
    std::uint32_t Currents;   // RatedCurrentItems
    std::uint32_t Capacities; // BreakingCapacityItems, offered by breaker row 2
    // Breaker rows 3 (poles) to 10 (time-delay block), each by the breaker row above it.
    std::array<TRowRule, 8> Breaker;
    // Accessory rows 0 (terminal covers) to 5 (neutral current transformer), row 0 by breaker row 10,
    // every other by the accessory row above it.
    std::array<TRowRule, 6> Accessory;
};

// ---- The values the rules name -----------------------------------------------------------------------

// Breaking capacities (BreakingCapacityItems).
constexpr std::uint32_t CapacitiesAc = MaskOf({{0, 6}});   // 15 kA to 150 kA AC
constexpr std::uint32_t CapacitiesAc36 = MaskOf({{2, 6}}); // 36 kA to 150 kA AC
constexpr std::uint32_t CapacitiesAc36To70 = MaskOf({{2, 4}});
constexpr std::uint32_t CapacitiesDc = MaskOf({{7, 8}}); // 36 kA and 70 kA DC
// Poles (PolesItems).
constexpr std::uint32_t BothPoles = MaskOf({{0, 1}});
constexpr std::uint32_t ThreePolesOnly = Only(0);
// Executions (ExecutionItems): all but the fixed one with rear connection (position 3), and the large
// frame's own.
constexpr std::uint32_t ExecutionsButFixedRear = MaskOf({{0, 2}, {4, 8}});
constexpr std::uint32_t ExecutionsLargeFrame = MaskOf({{0, 3}, {7, 8}});
// Trip-unit types (TripUnitTypeItems).
constexpr std::uint32_t Thermomagnetic = Only(0);
constexpr std::uint32_t Electromagnetic = Only(1);
constexpr std::uint32_t Electronic = Only(2);
constexpr std::uint32_t ThermomagneticOrElectronic = MaskOf({{0, 0}, {2, 2}});
// Trip-unit subtypes (TripUnitSubtypeItems).
constexpr std::uint32_t SubtypeTmr = Only(0);
constexpr std::uint32_t SubtypeTmrDc = Only(1);
constexpr std::uint32_t SubtypeTm1 = Only(2);
constexpr std::uint32_t SubtypesDcElectromagnetic = MaskOf({{3, 7}});
constexpr std::uint32_t SubtypesSmallFrameElectronic =
    MaskOf({{SmallFrameElectronicSubtypes.First, SmallFrameElectronicSubtypes.Last}});
constexpr std::uint32_t SubtypesLargeFrameElectronic =
    MaskOf({{LargeFrameElectronicSubtypes.First, LargeFrameElectronicSubtypes.Last}});
constexpr std::uint32_t SubtypesBothFramesElectronic =
    SubtypesSmallFrameElectronic | SubtypesLargeFrameElectronic;
constexpr std::uint32_t SubtypesRk3816 = MaskOf({{20, 23}});
constexpr std::uint32_t SubtypeMotorSmall = Only(24);
constexpr std::uint32_t SubtypeMotorLarge = Only(25);
constexpr std::uint32_t SubtypeGenerator = Only(26);
// Auxiliary contacts (AuxContactsItems).
constexpr std::uint32_t ContactsUpToTwo = MaskOf({{0, 2}, {5, 7}});
constexpr std::uint32_t ContactsAll = MaskOf({{0, 9}});
constexpr std::uint32_t ContactsRk3816 = MaskOf({{0, 3}, {5, 8}});
constexpr std::uint32_t ContactsButThreeOrFour = MaskOf({{0, 2}, {5, 9}});
// Shunt trips, undervoltage releases and motor drives: table 11 (the РК38-16 frame) takes its own coil
// and drive voltages.
constexpr std::uint32_t ShuntTripsStandard = MaskOf({{0, 2}, {4, 5}, {7, 7}, {9, 9}, {11, 15}, {18, 18}});
constexpr std::uint32_t ShuntTripsLarge =
    MaskOf({{0, 1}, {3, 3}, {6, 6}, {8, 8}, {10, 10}, {12, 14}, {16, 17}, {19, 19}});
constexpr std::uint32_t UndervoltageStandard = MaskOf({{0, 2}, {4, 5}, {7, 7}, {9, 9}, {11, 15}, {17, 17}});
constexpr std::uint32_t UndervoltageLarge =
    MaskOf({{0, 0}, {3, 3}, {6, 6}, {8, 8}, {10, 10}, {12, 14}, {16, 16}, {18, 18}});
constexpr std::uint32_t MotorDrivesStandard = MaskOf({{0, 2}, {4, 4}, {6, 7}, {10, 10}, {12, 12}, {15, 15}});
constexpr std::uint32_t MotorDrivesLarge = MaskOf({{0, 3}, {5, 5}, {8, 9}, {11, 11}, {13, 14}});
// The optional parts' absence alone, and in the two-value lists absence or presence.
constexpr std::uint32_t OnlyAbsent = Only(Absent);
constexpr std::uint32_t AbsentOrPresent = MaskOf({{Absent, Present}});

// ---- The rows every table shares, and the accessory rows by frame -------------------------------------

// Breaker row 9 by row 8: no undervoltage release beside a shunt trip.
constexpr TRowRule UndervoltageStandardUnlessShunt = When(OnlyAbsent, UndervoltageStandard, Any, OnlyAbsent);
constexpr TRowRule UndervoltageLargeUnlessShunt = When(OnlyAbsent, UndervoltageLarge, Any, OnlyAbsent);
// Breaker row 10 by row 9: a time-delay block only with an undervoltage release.
constexpr TRowRule DelayWithUndervoltage = When(OnlyAbsent, OnlyAbsent, Any, AbsentOrPresent);

// Accessory rows: one rotary handle at most, no motor drive with a remote handle.
constexpr std::array<TRowRule, 6> AccessoriesStandard = {{
    Always(MaskOf({{0, 2}})),                               // terminal covers: none, short, extended
    Always(AbsentOrPresent),                                // standard rotary handle
    When(OnlyAbsent, AbsentOrPresent, Any, OnlyAbsent),     // remote rotary handle
    When(OnlyAbsent, MotorDrivesStandard, Any, OnlyAbsent), // motor drive
    Always(AbsentOrPresent),                                // phase barriers
    Always(AbsentOrPresent),                                // neutral current transformer
}};
// The motor-protection tables take no neutral current transformer.
constexpr std::array<TRowRule, 6> AccessoriesMotorProtection = {{
    AccessoriesStandard[0],
    AccessoriesStandard[1],
    AccessoriesStandard[2],
    AccessoriesStandard[3],
    AccessoriesStandard[4],
    Always(OnlyAbsent),
}};
// The РК38-16 frame: no extended terminal covers, its own drive voltages, no neutral current transformer.
constexpr std::array<TRowRule, 6> AccessoriesLargeFrame = {{
    Always(MaskOf({{0, 1}})),
    AccessoriesStandard[1],
    AccessoriesStandard[2],
    When(OnlyAbsent, MotorDrivesLarge, Any, OnlyAbsent),
    AccessoriesStandard[4],
    Always(OnlyAbsent),
}};

// ---- The tables -------------------------------------------------------------------------------------
// Breaker rules in row order: poles by capacity, execution by poles, trip-unit type by execution, subtype
// by type, auxiliary contacts by subtype, shunt trip by contacts, undervoltage release by shunt trip,
// time-delay block by undervoltage release.

// clang-format off
constexpr std::array<TTableSource, CatalogTableCount> Sources = {{
    // 1.1 (1): direct current, 16 А to 250 А.
    {1, Only(0), MaskOf({{0, 8}, {10, 11}, {13, 13}}), CapacitiesDc,
     {When(CapacitiesDc, BothPoles),
      Always(ExecutionsButFixedRear),
      When(ExecutionsButFixedRear, Thermomagnetic),
      When(Thermomagnetic, SubtypeTmrDc),
      When(SubtypeTmrDc, ContactsUpToTwo),
      When(ContactsUpToTwo, ShuntTripsStandard),
      UndervoltageStandardUnlessShunt, DelayWithUndervoltage},
     AccessoriesStandard},
    // 1.2 (2): direct current, 400 А and 550 А.
    {2, Only(0), MaskOf({{15, 15}, {17, 17}}), CapacitiesDc,
     {When(CapacitiesDc, BothPoles),
      Always(ExecutionsButFixedRear),
      When(ExecutionsButFixedRear, Electromagnetic),
      When(Electromagnetic, SubtypesDcElectromagnetic),
      When(SubtypesDcElectromagnetic, ContactsAll),
      Always(ShuntTripsStandard),
      UndervoltageStandardUnlessShunt, DelayWithUndervoltage},
     AccessoriesStandard},
    // 2.1 (3): distribution networks, the smaller frame's thermomagnetic currents.
    {3, Only(1), MaskOf({{0, 2}, {4, 6}, {8, 8}, {11, 11}}), CapacitiesAc36,
     {When(CapacitiesAc, BothPoles),
      Always(ExecutionsButFixedRear),
      When(ExecutionsButFixedRear, Thermomagnetic),
      When(Thermomagnetic, SubtypeTmr),
      When(SubtypeTmr, ContactsUpToTwo),
      When(ContactsUpToTwo, ShuntTripsStandard),
      UndervoltageStandardUnlessShunt, DelayWithUndervoltage},
     AccessoriesStandard},
    // 2.1+2.2 (4): distribution networks, 40 А, 100 А and 160 А, also electronic.
    {4, Only(1), MaskOf({{3, 3}, {7, 7}, {10, 10}}), CapacitiesAc36,
     {When(CapacitiesAc, BothPoles),
      Always(ExecutionsButFixedRear),
      When(ExecutionsButFixedRear, ThermomagneticOrElectronic),
      When(Thermomagnetic, SubtypeTmr, Electronic, SubtypesSmallFrameElectronic),
      When(SubtypeTmr | SubtypesSmallFrameElectronic, ContactsUpToTwo),
      When(ContactsUpToTwo, ShuntTripsStandard),
      UndervoltageStandardUnlessShunt, DelayWithUndervoltage},
     AccessoriesStandard},
    // 2.3 (5): distribution networks, the larger frame's thermomagnetic currents.
    {5, Only(1), MaskOf({{14, 14}, {16, 16}, {18, 18}}), CapacitiesAc36,
     {When(CapacitiesAc, BothPoles),
      Always(ExecutionsButFixedRear),
      When(ExecutionsButFixedRear, Thermomagnetic),
      When(Thermomagnetic, SubtypeTmr),
      When(SubtypeTmr, ContactsAll),
      Always(ShuntTripsStandard),
      UndervoltageStandardUnlessShunt, DelayWithUndervoltage},
     AccessoriesStandard},
    // 2.4 (6): distribution networks, 630 А, electronic only.
    {6, Only(1), Only(19), CapacitiesAc36,
     {When(CapacitiesAc, BothPoles),
      Always(ExecutionsButFixedRear),
      When(ExecutionsButFixedRear, Electronic),
      When(Electronic, SubtypesLargeFrameElectronic),
      When(SubtypesLargeFrameElectronic, ContactsAll),
      Always(ShuntTripsStandard),
      UndervoltageStandardUnlessShunt, DelayWithUndervoltage},
     AccessoriesStandard},
    // 2.1--2.4 для 250А (7): distribution networks, 250 А, in both frames.
    {7, Only(1), Only(13), CapacitiesAc36,
     {When(CapacitiesAc, BothPoles),
      Always(ExecutionsButFixedRear),
      When(ExecutionsButFixedRear, ThermomagneticOrElectronic),
      When(Thermomagnetic, SubtypeTmr, Electronic, SubtypesBothFramesElectronic),
      When(SubtypeTmr | SubtypesLargeFrameElectronic, ContactsAll, SubtypesSmallFrameElectronic, ContactsUpToTwo),
      Always(ShuntTripsStandard),
      UndervoltageStandardUnlessShunt, DelayWithUndervoltage},
     AccessoriesStandard},
    // 2.3+2.4 для 400А (8): distribution networks, 400 А.
    {8, Only(1), Only(15), CapacitiesAc36,
     {When(CapacitiesAc, BothPoles),
      Always(ExecutionsButFixedRear),
      When(ExecutionsButFixedRear, ThermomagneticOrElectronic),
      When(Thermomagnetic, SubtypeTmr, Electronic, SubtypesLargeFrameElectronic),
      When(SubtypeTmr | SubtypesLargeFrameElectronic, ContactsAll),
      Always(ShuntTripsStandard),
      UndervoltageStandardUnlessShunt, DelayWithUndervoltage},
     AccessoriesStandard},
    // 3.1 (9): motor protection, the smaller frame; three poles only.
    {9, Only(2), MaskOf({{1, 1}, {4, 4}, {7, 7}, {9, 9}, {12, 12}}), CapacitiesAc36,
     {When(CapacitiesAc, ThreePolesOnly),
      When(ThreePolesOnly, ExecutionsButFixedRear),
      When(ExecutionsButFixedRear, Electronic),
      When(Electronic, SubtypeMotorSmall),
      When(SubtypeMotorSmall, ContactsUpToTwo),
      When(ContactsButThreeOrFour, ShuntTripsStandard),
      UndervoltageStandardUnlessShunt, DelayWithUndervoltage},
     AccessoriesMotorProtection},
    // 3.2 (10): motor protection, the larger frame; three poles only.
    {10, Only(2), MaskOf({{14, 14}, {16, 16}}), CapacitiesAc36,
     {When(CapacitiesAc, ThreePolesOnly),
      When(ThreePolesOnly, ExecutionsButFixedRear),
      When(ExecutionsButFixedRear, Electronic),
      When(Electronic, SubtypeMotorLarge),
      When(SubtypeMotorLarge, ContactsAll),
      Always(ShuntTripsStandard),
      UndervoltageStandardUnlessShunt, DelayWithUndervoltage},
     AccessoriesMotorProtection},
    // 4  (11): the РК38-16 frame, 630 А to 1600 А, electronic only.
    {11, Only(3), MaskOf({{19, 23}}), CapacitiesAc36To70,
     {When(CapacitiesAc, BothPoles),
      Always(ExecutionsLargeFrame),
      Always(Electronic),
      When(Electronic, SubtypesRk3816),
      When(SubtypesRk3816, ContactsRk3816),
      Always(ShuntTripsLarge),
      UndervoltageLargeUnlessShunt, DelayWithUndervoltage},
     AccessoriesLargeFrame},
    // 5.1 (12): generator protection, thermomagnetic.
    {12, Only(4), MaskOf({{0, 1}, {5, 6}, {8, 8}, {11, 11}}), CapacitiesAc36,
     {When(CapacitiesAc, BothPoles),
      Always(ExecutionsButFixedRear),
      When(ExecutionsButFixedRear, Thermomagnetic),
      When(Thermomagnetic, SubtypeTm1),
      When(SubtypeTm1, ContactsUpToTwo),
      When(ContactsUpToTwo, ShuntTripsStandard),
      UndervoltageStandardUnlessShunt, DelayWithUndervoltage},
     AccessoriesStandard},
    // 5.2 (13): generator protection, also electronic.
    {13, Only(4), MaskOf({{3, 3}, {7, 7}, {10, 10}, {13, 13}}), CapacitiesAc36,
     {When(CapacitiesAc, BothPoles),
      Always(ExecutionsButFixedRear),
      When(ExecutionsButFixedRear, ThermomagneticOrElectronic),
      When(Thermomagnetic, SubtypeTm1, Electronic, SubtypeGenerator),
      When(SubtypeTm1 | SubtypeGenerator, ContactsUpToTwo),
      When(ContactsUpToTwo, ShuntTripsStandard),
      UndervoltageStandardUnlessShunt, DelayWithUndervoltage},
     AccessoriesStandard},
}};
// clang-format on

// ---- Expansion into TCatalogTable ---------------------------------------------------------------------

// The lengths of the governing lists of breaker rows 3..10 and of accessory rows 0..5.
constexpr std::array<int, 8> BreakerGoverningLengths = {
    LengthOf<decltype(BreakingCapacityItems)>, LengthOf<decltype(PolesItems)>,
    LengthOf<decltype(ExecutionItems)>,        LengthOf<decltype(TripUnitTypeItems)>,
    LengthOf<decltype(TripUnitSubtypeItems)>,  LengthOf<decltype(AuxContactsItems)>,
    LengthOf<decltype(ShuntTripItems)>,        LengthOf<decltype(UndervoltageItems)>,
};
constexpr std::array<int, 6> AccessoryGoverningLengths = {
    LengthOf<decltype(UvrDelayItems)>,   LengthOf<decltype(TerminalCoversItems)>,
    LengthOf<decltype(StdHandleItems)>,  LengthOf<decltype(RemoteHandleItems)>,
    LengthOf<decltype(MotorDriveItems)>, LengthOf<decltype(PhaseBarriersItems)>,
};

// The masks of one row by the values of its governing list; entries past the list's end stay 0.
template <std::size_t N>
constexpr std::array<std::uint32_t, N> Expand(const TRowRule& ARule, int AGoverningLength) {
    std::array<std::uint32_t, N> masks{};
    std::uint32_t named = 0;
    for (const TLine& line : ARule)
        for (int v = 0; v < AGoverningLength; ++v)
            if (((line.When >> v) & 1u) && !((named >> v) & 1u)) {
                masks[static_cast<std::size_t>(v)] = line.Allows;
                named |= 1u << v;
            }
    return masks;
}

constexpr TByteSet SetOf(std::uint32_t AMask) {
    TByteSet s;
    for (int v = 0; v < 32; ++v)
        if ((AMask >> v) & 1u)
            s.Bytes[static_cast<std::size_t>(v / 8)] =
                static_cast<std::uint8_t>(s.Bytes[static_cast<std::size_t>(v / 8)] | (1u << (v % 8)));
    return s;
}

constexpr TCatalogTable Expand(const TTableSource& ASource) {
    TCatalogTable t;
    t.Series = SetOf(ASource.Series);
    t.Currents = SetOf(ASource.Currents);
    t.CapacityMask = ASource.Capacities;
    t.TableNo = static_cast<std::int8_t>(ASource.No);
    for (std::size_t r = 0; r < t.BreakerMasks.size(); ++r)
        t.BreakerMasks[r] = Expand<27>(ASource.Breaker[r], BreakerGoverningLengths[r]);
    for (std::size_t a = 0; a < t.AccessoryMasks.size(); ++a)
        t.AccessoryMasks[a] = Expand<16>(ASource.Accessory[a], AccessoryGoverningLengths[a]);
    return t;
}

constexpr bool NumberedInOrder() {
    for (std::size_t p = 0; p < Sources.size(); ++p)
        if (Sources[p].No != static_cast<int>(p) + 1)
            return false;
    return true;
}
static_assert(NumberedInOrder(), "position p holds table p + 1");

} // namespace

constinit const std::array<TCatalogTable, CatalogTableCount> CatalogTables = [] {
    std::array<TCatalogTable, CatalogTableCount> tables{};
    for (std::size_t p = 0; p < tables.size(); ++p)
        tables[p] = Expand(Sources[p]);
    return tables;
}();

} // namespace rk38
