#include "cascade/Cascade.h"

#include <algorithm>
#include <bit>

namespace rk38 {

namespace {

namespace B = BreakerRow;
namespace A = AccessoryRow;

constexpr int LengthOf(TGrid AGrid, int ARow) {
    constexpr std::array<int, BreakerRowCount> breaker = {
        SeriesItems.size(),          RatedCurrentItems.size(), BreakingCapacityItems.size(),
        PolesItems.size(),           ExecutionItems.size(),    TripUnitTypeItems.size(),
        TripUnitSubtypeItems.size(), AuxContactsItems.size(),  ShuntTripItems.size(),
        UndervoltageItems.size(),    UvrDelayItems.size(),
    };
    constexpr std::array<int, AccessoryRowCount> accessory = {
        TerminalCoversItems.size(), StdHandleItems.size(),     RemoteHandleItems.size(),
        MotorDriveItems.size(),     PhaseBarriersItems.size(), NeutralCtItems.size(),
    };
    return AGrid == TGrid::Breaker ? breaker[static_cast<std::size_t>(ARow)]
                                   : accessory[static_cast<std::size_t>(ARow)];
}

// The masks index their governing value by these bounds; a longer list would break the table layout.
constexpr int BreakerMaskWidth =
    static_cast<int>(std::tuple_size_v<decltype(TCatalogTable{}.BreakerMasks)::value_type>);
constexpr int AccessoryMaskWidth =
    static_cast<int>(std::tuple_size_v<decltype(TCatalogTable{}.AccessoryMasks)::value_type>);
constexpr bool GoverningListsFit() {
    for (int r = B::BreakingCapacity; r < BreakerRowCount; ++r)
        if (LengthOf(TGrid::Breaker, r) > BreakerMaskWidth)
            return false;
    for (int r = 0; r < AccessoryRowCount; ++r)
        if (LengthOf(TGrid::Accessory, r) > AccessoryMaskWidth)
            return false;
    return LengthOf(TGrid::Breaker, B::UvrDelay) <= AccessoryMaskWidth;
}
static_assert(GoverningListsFit());

// Bits 0..ALength-1: a mask bit past the end of the list it governs offers nothing.
constexpr std::uint32_t ListBits(int ALength) {
    return ALength >= 32 ? ~0u : (1u << ALength) - 1u;
}

bool InList(int APosition, int ALength) {
    return APosition >= 0 && APosition < ALength;
}

bool InGrid(TGrid AGrid, int ARow) {
    return ARow >= 0 && ARow < RowCount(AGrid);
}

// The subtypes with which a three-pole breaker may carry a neutral current transformer.
constexpr TByteSet NeutralCtSubtypes = TByteSet::Of({{11, 11}, {13, 13}, {18, 19}});

constexpr int WithdrawableTablePos = 10;
constexpr int FirstWithdrawableExecution = 7;
// The subtype that a rated current with the flag 1 sets.
constexpr std::int8_t FlaggedSubtype = 3;

std::vector<std::int8_t> ItemsOf(std::uint32_t AMask) {
    std::vector<std::int8_t> items;
    items.reserve(static_cast<std::size_t>(std::popcount(AMask)));
    for (; AMask != 0; AMask &= AMask - 1)
        items.push_back(static_cast<std::int8_t>(std::countr_zero(AMask)));
    return items;
}

std::uint32_t BreakerOfferMask(const TSelections& ASel, int ARow, int ATablePos) {
    if (ARow == B::Series)
        return ListBits(LengthOf(TGrid::Breaker, B::Series));
    if (ARow == B::RatedCurrent) {
        const int series = ASel.Breaker[B::Series];
        return InList(series, LengthOf(TGrid::Breaker, B::Series))
                   ? SeriesItems[static_cast<std::size_t>(series)].Mask &
                         ListBits(LengthOf(TGrid::Breaker, B::RatedCurrent))
                   : 0u;
    }
    if (!InList(ATablePos, CatalogTableCount))
        return 0;
    const TCatalogTable& table = CatalogTables[static_cast<std::size_t>(ATablePos)];
    const std::uint32_t bits = ListBits(LengthOf(TGrid::Breaker, ARow));
    if (ARow == B::BreakingCapacity)
        return table.CapacityMask & bits;
    const int above = ASel.Breaker[static_cast<std::size_t>(ARow - 1)];
    if (!InList(above, LengthOf(TGrid::Breaker, ARow - 1)))
        return 0;
    return table.BreakerMasks[static_cast<std::size_t>(ARow - B::Poles)][static_cast<std::size_t>(above)] &
           bits;
}

std::uint32_t AccessoryOfferMask(const TSelections& ASel, int ARow, int ATablePos) {
    if (!AllSelected(ASel.Breaker, BreakerRowCount - 1) || !InList(ATablePos, CatalogTableCount))
        return 0;
    const TCatalogTable& table = CatalogTables[static_cast<std::size_t>(ATablePos)];
    const std::uint32_t bits = ListBits(LengthOf(TGrid::Accessory, ARow));
    // The first accessory row is governed by the last breaker row.
    const TGrid aboveGrid = ARow == 0 ? TGrid::Breaker : TGrid::Accessory;
    const int aboveRow = ARow == 0 ? B::UvrDelay : ARow - 1;
    const int above = ASel.At(aboveGrid, aboveRow);
    if (!InList(above, LengthOf(aboveGrid, aboveRow)))
        return 0;
    std::uint32_t mask =
        table.AccessoryMasks[static_cast<std::size_t>(ARow)][static_cast<std::size_t>(above)];
    switch (ARow) {
    case A::TerminalCovers:
        // A withdrawable breaker of the large frame takes no short terminal covers.
        if (ATablePos == WithdrawableTablePos && ASel.Breaker[B::Execution] >= FirstWithdrawableExecution &&
            mask == 3)
            mask = 1;
        break;
    case A::MotorDrive:
        // A rotary handle of either kind leaves no room for a motor drive.
        if (ASel.Accessory[A::StdHandle] == 1 || ASel.Accessory[A::RemoteHandle] == 1)
            mask = 1;
        break;
    case A::PhaseBarriers:
        if (ASel.Accessory[A::TerminalCovers] >= 1)
            mask = 1;
        break;
    case A::NeutralCt:
        if (ASel.Breaker[B::Poles] != 0 || !NeutralCtSubtypes.Contains(ASel.Breaker[B::TripUnitSubtype]))
            mask = 1;
        break;
    default:
        break;
    }
    return mask & bits;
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

int TableOf(const TSelections& ASel) {
    return FindCatalogTable(ASel.Breaker[B::Series], ASel.Breaker[B::RatedCurrent]);
}

std::uint32_t OfferMask(const TSelections& ASel, TGrid AGrid, int ARow, int ATablePos) {
    if (!InGrid(AGrid, ARow))
        return 0;
    return AGrid == TGrid::Breaker ? BreakerOfferMask(ASel, ARow, ATablePos)
                                   : AccessoryOfferMask(ASel, ARow, ATablePos);
}

int FixedPosition(const TSelections& ASel, TGrid AGrid, int ARow,
                  std::span<const TParamItem> ARatedCurrents) {
    if (AGrid != TGrid::Breaker || ARow != B::TripUnitSubtype)
        return -1;
    // The rated current fixes the trip subtype.
    const int current = ASel.Breaker[B::RatedCurrent];
    const bool flagged = current >= 0 && static_cast<std::size_t>(current) < ARatedCurrents.size() &&
                         ARatedCurrents[static_cast<std::size_t>(current)].Mask == 1;
    return flagged ? FlaggedSubtype : -1;
}

std::uint32_t ReachableMask(const TSelections& ASel, TGrid AGrid, int ARow, int ATablePos) {
    const int fixed = FixedPosition(ASel, AGrid, ARow);
    return fixed >= 0 ? 1u << fixed : OfferMask(ASel, AGrid, ARow, ATablePos);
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
    ClearFrom(ASel, AGrid, ARow + 1, &pick.ClearedRows);
    if (AGrid == TGrid::Breaker) {
        if (const int fixed = FixedPosition(ASel, TGrid::Breaker, B::TripUnitSubtype, ARatedCurrents);
            fixed >= 0) {
            ASel.Breaker[B::TripUnitSubtype] = static_cast<std::int8_t>(fixed);
            pick.SubtypeFixed = true;
        }
        pick.AccessoryCleared = ClearFrom(ASel, TGrid::Accessory, 0, nullptr);
    }
    pick.Complete = AllRowsSelected(ASel);
    return pick;
}

} // namespace rk38
