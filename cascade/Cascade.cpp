#include "cascade/Cascade.h"

#include <algorithm>
#include <bit>
#include <tuple>
#include <type_traits>

namespace rk38 {

namespace {

template <class TList> constexpr int LengthOf() {
    return static_cast<int>(std::tuple_size_v<std::remove_cvref_t<TList>>);
}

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

// The masks index their governing value by these bounds; a longer list would break the table layout.
constexpr int BreakerMaskWidth =
    static_cast<int>(std::tuple_size_v<decltype(TCatalogTable{}.BreakerMasks)::value_type>);
constexpr int AccessoryMaskWidth =
    static_cast<int>(std::tuple_size_v<decltype(TCatalogTable{}.AccessoryMasks)::value_type>);
static_assert(*std::max_element(BreakerListLengths.begin() + 2, BreakerListLengths.end()) <=
              BreakerMaskWidth);
static_assert(*std::max_element(AccessoryListLengths.begin(), AccessoryListLengths.end()) <=
              AccessoryMaskWidth);
static_assert(BreakerListLengths[10] <= AccessoryMaskWidth);

// Bits 0..ALength-1: a mask bit past the end of the list it governs offers nothing.
constexpr std::uint32_t ListBits(int ALength) {
    return ALength >= 32 ? ~0u : (1u << ALength) - 1u;
}

bool InList(int APosition, int ALength) {
    return APosition >= 0 && APosition < ALength;
}

// The subtypes with which a three-pole breaker may carry a neutral current transformer.
constexpr TByteSet NeutralCtSubtypes = TByteSet::Of({{11, 11}, {13, 13}, {18, 19}});

constexpr int WithdrawableTablePos = 10;
constexpr int FirstWithdrawableExecution = 7;
constexpr std::int8_t FlaggedSubtype = 3;

std::vector<std::int8_t> ItemsOf(std::uint32_t AMask) {
    std::vector<std::int8_t> items;
    items.reserve(static_cast<std::size_t>(std::popcount(AMask)));
    for (; AMask != 0; AMask &= AMask - 1)
        items.push_back(static_cast<std::int8_t>(std::countr_zero(AMask)));
    return items;
}

std::int8_t StoredPosition(int APosition, int ALength) {
    return InList(APosition, ALength) ? static_cast<std::int8_t>(APosition) : std::int8_t{-1};
}

} // namespace

bool AllSelected(std::span<const std::int8_t> ASel, int ALast) {
    const int last = std::min(ALast, static_cast<int>(ASel.size()) - 1);
    for (int i = 0; i <= last; ++i)
        if (ASel[i] == -1)
            return false;
    return true;
}

std::uint32_t BreakerOfferMask(const TSelections& ASel, int ARow, int ATablePos) {
    if (ARow == 0)
        return ListBits(BreakerListLengths[0]);
    if (ARow == 1) {
        const int series = ASel.Breaker[0];
        return InList(series, BreakerListLengths[0])
                   ? SeriesItems[series].Mask & ListBits(BreakerListLengths[1])
                   : 0u;
    }
    if (ARow < 2 || ARow >= BreakerRowCount || !InList(ATablePos, CatalogTableCount))
        return 0;
    const TCatalogTable& table = CatalogTables[ATablePos];
    const std::uint32_t bits = ListBits(BreakerListLengths[ARow]);
    if (ARow == 2)
        return table.CapacityMask & bits;
    const int above = ASel.Breaker[ARow - 1];
    if (!InList(above, BreakerListLengths[ARow - 1]))
        return 0;
    return table.BreakerMasks[ARow - 3][above] & bits;
}

std::uint32_t AccessoryOfferMask(const TSelections& ASel, int ARow, int ATablePos) {
    if (ARow < 0 || ARow >= AccessoryRowCount || !AllSelected(ASel.Breaker, BreakerRowCount - 1) ||
        !InList(ATablePos, CatalogTableCount))
        return 0;
    const TCatalogTable& table = CatalogTables[ATablePos];
    const std::uint32_t bits = ListBits(AccessoryListLengths[ARow]);
    const int above = ARow == 0 ? ASel.Breaker[BreakerRowCount - 1] : ASel.Accessory[ARow - 1];
    const int aboveLength =
        ARow == 0 ? BreakerListLengths[BreakerRowCount - 1] : AccessoryListLengths[ARow - 1];
    if (!InList(above, aboveLength))
        return 0;
    std::uint32_t mask = table.AccessoryMasks[ARow][above];
    switch (ARow) {
    case 0:
        // A withdrawable breaker of the large frame takes no short terminal covers.
        if (ATablePos == WithdrawableTablePos && ASel.Breaker[4] >= FirstWithdrawableExecution && mask == 3)
            mask = 1;
        break;
    case 3:
        // A rotary handle of either kind leaves no room for a motor drive.
        if (ASel.Accessory[1] == 1 || ASel.Accessory[2] == 1)
            mask = 1;
        break;
    case 4:
        if (ASel.Accessory[0] >= 1)
            mask = 1;
        break;
    case 5:
        if (ASel.Breaker[3] != 0 || !NeutralCtSubtypes.Contains(ASel.Breaker[6]))
            mask = 1;
        break;
    default:
        break;
    }
    return mask & bits;
}

TEditList BreakerEditList(const TSelections& ASel, int ARow) {
    TEditList list;
    if (ARow < 0 || ARow >= BreakerRowCount)
        return list;
    if (ARow >= 2) {
        list.TablePos = FindCatalogTable(ASel.Breaker[0], ASel.Breaker[1]);
        if (list.TablePos < 0)
            return list;
    }
    list.Items = ItemsOf(BreakerOfferMask(ASel, ARow, list.TablePos));
    return list;
}

TEditList AccessoryEditList(const TSelections& ASel, int ARow) {
    TEditList list;
    if (ARow < 0 || ARow >= AccessoryRowCount || !AllSelected(ASel.Breaker, BreakerRowCount - 1))
        return list;
    list.TablePos = FindCatalogTable(ASel.Breaker[0], ASel.Breaker[1]);
    if (list.TablePos < 0)
        return list;
    list.Items = ItemsOf(AccessoryOfferMask(ASel, ARow, list.TablePos));
    return list;
}

bool SubtypeFixedByCurrent(const TSelections& ASel, std::span<const TParamItem> ARatedCurrents) {
    const int current = ASel.Breaker[1];
    return current >= 0 && static_cast<std::size_t>(current) < ARatedCurrents.size() &&
           ARatedCurrents[static_cast<std::size_t>(current)].Mask == 1;
}

TBreakerPick PickBreaker(TSelections& ASel, int ARow, int APosition,
                         std::span<const TParamItem> ARatedCurrents) {
    TBreakerPick pick;
    if (ARow < 0 || ARow >= BreakerRowCount)
        return pick;
    ASel.Breaker[ARow] = StoredPosition(APosition, BreakerListLengths[ARow]);
    for (int j = ARow + 1; j < BreakerRowCount; ++j) {
        if (ASel.Breaker[j] >= 0) {
            ASel.Breaker[j] = -1;
            pick.ClearedBreakerRows.push_back(j);
        }
    }
    if (SubtypeFixedByCurrent(ASel, ARatedCurrents)) {
        ASel.Breaker[6] = FlaggedSubtype;
        pick.SubtypeFixed = true;
    }
    for (std::int8_t& accessory : ASel.Accessory) {
        if (accessory >= 0) {
            accessory = -1;
            pick.AccessoryCleared = true;
        }
    }
    return pick;
}

TAccessoryPick PickAccessory(TSelections& ASel, int ARow, int APosition) {
    TAccessoryPick pick;
    if (ARow < 0 || ARow >= AccessoryRowCount)
        return pick;
    ASel.Accessory[ARow] = StoredPosition(APosition, AccessoryListLengths[ARow]);
    for (int j = ARow + 1; j < AccessoryRowCount; ++j) {
        if (ASel.Accessory[j] >= 0) {
            ASel.Accessory[j] = -1;
            pick.ClearedAccessoryRows.push_back(j);
        }
    }
    pick.Complete =
        AllSelected(ASel.Breaker, BreakerRowCount - 1) && AllSelected(ASel.Accessory, AccessoryRowCount - 1);
    return pick;
}

} // namespace rk38
