/*
 * Turns the catalogue's bit masks into the positions each grid row offers, and applies picks to a
 * TSelections. In both grids a row's value picks the mask of the row below it, and the last
 * breaker row governs the first accessory row, so the seventeen rows form one chain. EditList
 * looks up the table and unpacks the mask into positions; Pick stores a value and clears what
 * depended on it. The code keeps no state of its own: everything is read from the selections
 * passed in and from constant tables.
 */
#include "cascade/Cascade.h"

#include <algorithm>
#include <bit>
#include <tuple>
#include <type_traits>

namespace rk38 {

namespace {

namespace B = BreakerRow;
namespace A = AccessoryRow;

template <class TList> constexpr int LengthOf() {
    return static_cast<int>(std::tuple_size_v<std::remove_cvref_t<TList>>);
}

// Indexed by row number, so the entries must stand in the order of the breaker rows. A missing
// entry would be zero, and InList would then reject every position of that row.
constexpr std::array<int, BreakerRowCount> BreakerListLengths = {
    LengthOf<decltype(SeriesItems)>(),           LengthOf<decltype(RatedCurrentItems)>(),
    LengthOf<decltype(BreakingCapacityItems)>(), LengthOf<decltype(PolesItems)>(),
    LengthOf<decltype(ExecutionItems)>(),        LengthOf<decltype(TripUnitTypeItems)>(),
    LengthOf<decltype(TripUnitSubtypeItems)>(),  LengthOf<decltype(AuxContactsItems)>(),
    LengthOf<decltype(ShuntTripItems)>(),        LengthOf<decltype(UndervoltageItems)>(),
    LengthOf<decltype(UvrDelayItems)>(),
};

constexpr std::array<int, AccessoryRowCount> AccessoryListLengths = {
    LengthOf<decltype(TerminalCoversItems)>(), LengthOf<decltype(StdHandleItems)>(),
    LengthOf<decltype(RemoteHandleItems)>(),   LengthOf<decltype(MotorDriveItems)>(),
    LengthOf<decltype(PhaseBarriersItems)>(),  LengthOf<decltype(NeutralCtItems)>(),
};

// Does no range check of its own; Pick calls it only after InGrid has accepted the row.
int LengthOf(TGrid AGrid, int ARow) {
    return AGrid == TGrid::Breaker ? BreakerListLengths[static_cast<std::size_t>(ARow)]
                                   : AccessoryListLengths[static_cast<std::size_t>(ARow)];
}

// The masks index their governing value by these bounds; a longer list would break the table layout.
constexpr int BreakerMaskWidth =
    static_cast<int>(std::tuple_size_v<decltype(TCatalogTable{}.BreakerMasks)::value_type>);
constexpr int AccessoryMaskWidth =
    static_cast<int>(std::tuple_size_v<decltype(TCatalogTable{}.AccessoryMasks)::value_type>);
// The check starts at the breaking capacity because the two rows above it never index
// BreakerMasks: the series selects a mask in SeriesItems, and the rated current helps to find the
// table.
static_assert(*std::max_element(BreakerListLengths.begin() + B::BreakingCapacity, BreakerListLengths.end()) <=
              BreakerMaskWidth);
static_assert(*std::max_element(AccessoryListLengths.begin(), AccessoryListLengths.end()) <=
              AccessoryMaskWidth);
// The last breaker row indexes the first block of AccessoryMasks, so its list must fit that width
// too.
static_assert(BreakerListLengths[B::UvrDelay] <= AccessoryMaskWidth);

// Bits 0..ALength-1: a mask bit past the end of the list it governs offers nothing.
constexpr std::uint32_t ListBits(int ALength) {
    // Shifting a 32-bit value by 32 is undefined, hence the separate case. A length of 3 gives
    // 0b111.
    return ALength >= 32 ? ~0u : (1u << ALength) - 1u;
}

bool InList(int APosition, int ALength) {
    return APosition >= 0 && APosition < ALength;
}

bool InGrid(TGrid AGrid, int ARow) {
    return ARow >= 0 && ARow < RowCount(AGrid);
}

// The mask that offers the absence of the part alone.
constexpr std::uint32_t OnlyAbsent = 1u << Absent;

std::vector<std::int8_t> ItemsOf(std::uint32_t AMask) {
    std::vector<std::int8_t> items;
    items.reserve(static_cast<std::size_t>(std::popcount(AMask)));
    // Each turn takes the lowest set bit and then clears it, so positions come out ascending:
    // 0b1010 gives 1, then 3. A zero mask gives an empty list.
    for (; AMask != 0; AMask &= AMask - 1)
        items.push_back(static_cast<std::int8_t>(std::countr_zero(AMask)));
    return items;
}

// Clears the rows of AGrid from AFirst on, noting each one that was set in ACleared; true when any was.
bool ClearFrom(TSelections& ASel, TGrid AGrid, int AFirst, std::vector<int>* ACleared) {
    bool any = false;
    const std::span<std::int8_t> rows = ASel.Of(AGrid);
    for (int j = AFirst; j < RowCount(AGrid); ++j) {
        std::int8_t& cell = rows[static_cast<std::size_t>(j)];
        if (cell >= 0) {
            cell = -1;
            any = true;
            if (ACleared)
                ACleared->push_back(j);
        }
    }
    return any;
}

} // namespace

namespace detail {

std::uint32_t BreakerOfferMask(const TSelections& ASel, int ARow, int ATablePos) {
    if (ARow < 0 || ARow >= BreakerRowCount)
        return 0;
    if (ARow == B::Series)
        return ListBits(BreakerListLengths[B::Series]);
    if (ARow == B::RatedCurrent) {
        const int series = ASel.Breaker[B::Series];
        return InList(series, BreakerListLengths[B::Series])
                   ? SeriesItems[static_cast<std::size_t>(series)].Mask &
                         ListBits(BreakerListLengths[B::RatedCurrent])
                   : 0u;
    }
    // Tested only after the first two rows have been answered, since no table can be found until
    // both of them are set.
    if (!InList(ATablePos, CatalogTableCount))
        return 0;
    const TCatalogTable& table = CatalogTables[static_cast<std::size_t>(ATablePos)];
    const std::uint32_t bits = ListBits(BreakerListLengths[static_cast<std::size_t>(ARow)]);
    if (ARow == B::BreakingCapacity)
        return table.CapacityMask & bits;
    const int above = ASel.Breaker[static_cast<std::size_t>(ARow - 1)];
    if (!InList(above, BreakerListLengths[static_cast<std::size_t>(ARow - 1)]))
        return 0;
    // The mask blocks begin at the poles row: poles read block 0, with the breaking capacity
    // choosing the mask inside it.
    return table.BreakerMasks[static_cast<std::size_t>(ARow - B::Poles)][static_cast<std::size_t>(above)] &
           bits;
}

std::uint32_t AccessoryOfferMask(const TSelections& ASel, int ARow, int ATablePos) {
    if (ARow < 0 || ARow >= AccessoryRowCount || !AllSelected(ASel.Breaker, BreakerRowCount - 1) ||
        !InList(ATablePos, CatalogTableCount))
        return 0;
    const TCatalogTable& table = CatalogTables[static_cast<std::size_t>(ATablePos)];
    const std::uint32_t bits = ListBits(AccessoryListLengths[static_cast<std::size_t>(ARow)]);
    // The first accessory row is governed by the last breaker row.
    const bool first = ARow == A::TerminalCovers;
    const int above = first ? ASel.Breaker[B::UvrDelay] : ASel.Accessory[static_cast<std::size_t>(ARow - 1)];
    const int aboveLength =
        first ? BreakerListLengths[B::UvrDelay] : AccessoryListLengths[static_cast<std::size_t>(ARow - 1)];
    if (!InList(above, aboveLength))
        return 0;
    std::uint32_t mask =
        table.AccessoryMasks[static_cast<std::size_t>(ARow)][static_cast<std::size_t>(above)];
    // These rules look at rows further up the chain than the governing one, which the table's
    // masks cannot express. They replace the mask instead of intersecting it, so a restricted row
    // offers absence alone.
    switch (ARow) {
    case A::TerminalCovers:
        // A withdrawable breaker of the large frame takes no short terminal covers.
        if (ATablePos == LargeFrameTablePos && ASel.Breaker[B::Execution] >= FirstWithdrawableExecution &&
            mask == (OnlyAbsent | 1u << ShortTerminalCovers))
            mask = OnlyAbsent;
        break;
    case A::MotorDrive:
        // A rotary handle of either kind leaves no room for a motor drive.
        if (ASel.Accessory[A::StdHandle] == Present || ASel.Accessory[A::RemoteHandle] == Present)
            mask = OnlyAbsent;
        break;
    // Relies on list order: short terminal covers and every position after them exclude the
    // barriers.
    case A::PhaseBarriers:
        if (ASel.Accessory[A::TerminalCovers] >= ShortTerminalCovers)
            mask = OnlyAbsent;
        break;
    case A::NeutralCt:
        if (ASel.Breaker[B::Poles] != ThreePoles ||
            !NeutralCtSubtypes.Contains(ASel.Breaker[B::TripUnitSubtype]))
            mask = OnlyAbsent;
        break;
    default:
        break;
    }
    return mask & bits;
}

} // namespace detail

// Only -1 counts as unset; a position past the end of its list still passes. AllRowsInLists is the
// stricter test.
bool AllSelected(std::span<const std::int8_t> ASel, int ALast) {
    const int last = std::min(ALast, static_cast<int>(ASel.size()) - 1);
    for (int i = 0; i <= last; ++i)
        if (ASel[static_cast<std::size_t>(i)] == -1)
            return false;
    return true;
}

bool AllRowsSelected(const TSelections& ASel) {
    return AllSelected(ASel.Breaker, BreakerRowCount - 1) &&
           AllSelected(ASel.Accessory, AccessoryRowCount - 1);
}

bool AllRowsInLists(const TSelections& ASel) {
    for (int r = 0; r < BreakerRowCount; ++r)
        if (!InList(ASel.Breaker[static_cast<std::size_t>(r)],
                    BreakerListLengths[static_cast<std::size_t>(r)]))
            return false;
    for (int r = 0; r < AccessoryRowCount; ++r)
        if (!InList(ASel.Accessory[static_cast<std::size_t>(r)],
                    AccessoryListLengths[static_cast<std::size_t>(r)]))
            return false;
    return true;
}

int TableOf(const TSelections& ASel) {
    return FindCatalogTable(ASel.Breaker[B::Series], ASel.Breaker[B::RatedCurrent]);
}

TEditList EditList(const TSelections& ASel, TGrid AGrid, int ARow) {
    TEditList list;
    if (!InGrid(AGrid, ARow))
        return list;
    if (AGrid == TGrid::Accessory && !AllSelected(ASel.Breaker, BreakerRowCount - 1))
        return list;
    if (AGrid == TGrid::Accessory || ARow >= B::BreakingCapacity) {
        list.TablePos = TableOf(ASel);
        if (list.TablePos < 0)
            return list;
    }
    list.Items = ItemsOf(OfferMask(ASel, AGrid, ARow, list.TablePos));
    return list;
}

TPick Pick(TSelections& ASel, TGrid AGrid, int ARow, int APosition,
           std::span<const TParamItem> ARatedCurrents) {
    TPick pick;
    if (!InGrid(AGrid, ARow))
        return pick;
    ASel.Of(AGrid)[static_cast<std::size_t>(ARow)] =
        InList(APosition, LengthOf(AGrid, ARow)) ? static_cast<std::int8_t>(APosition) : std::int8_t{-1};
    // Clearing must come before the subtype is fixed, or it would erase it again. Picking a
    // flagged rated current in row 1 clears rows 2 to 10 and then sets the subtype, while the rows
    // between stay unset. Picking a series clears the rated current as well, so no flag applies
    // and the subtype stays unset.
    ClearFrom(ASel, AGrid, ARow + 1, &pick.ClearedRows);
    if (AGrid == TGrid::Breaker) {
        if (const int fixed = FixedPosition(ASel, TGrid::Breaker, B::TripUnitSubtype, ARatedCurrents);
            fixed >= 0) {
            // Also overrides a pick made in the subtype row itself while the flag holds.
            ASel.Breaker[B::TripUnitSubtype] = static_cast<std::int8_t>(fixed);
            pick.SubtypeFixed = true;
        }
        // The accessory offers depend on the breaker rows, so none of the old choices may outlast
        // a breaker pick. Callers learn only whether something was cleared, not which rows.
        pick.AccessoryCleared = ClearFrom(ASel, TGrid::Accessory, 0, nullptr);
    }
    // A breaker pick has just emptied the accessory grid, so only an accessory pick can complete
    // the selections.
    pick.Complete = AllRowsSelected(ASel);
    return pick;
}

} // namespace rk38
