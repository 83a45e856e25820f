// The value lists and row captions of both grids. A value's position in its list is its identity
// everywhere (selections, masks, code tables), so the order of every list is fixed.
//
// Several texts mix Latin letters into Cyrillic ones that look the same: "12 B DC" is all Latin while
// "30 В DC" has a Cyrillic В, "48 В DС" also a Cyrillic С, and the ampere "А" is Cyrillic throughout.
// Every such letter is significant; edit these texts only byte by byte.

#include "catalogue/ConstUnit.h"

namespace rk38 {

// Each series mask lists the rated-current positions the series offers.
const std::array<TParamItem, 5> SeriesItems = {{
    {"Серия РК38-02, РК38-06 для постоянного тока", MaskOf({{0, 8}, {10, 11}, {13, 13}, {15, 15}, {17, 17}})},
    {"Серия РК38-02, РК38-06 для защиты распределительных сетей",
     MaskOf({{0, 8}, {10, 11}, {13, 16}, {18, 19}})},
    {"Серия РК38-02, РК38-06 для защиты электродвигателей",
     MaskOf({{1, 1}, {4, 4}, {7, 7}, {9, 9}, {12, 12}, {14, 14}, {16, 16}})},
    {"Серия РК38-16 для защиты распределительных сетей", MaskOf({{19, 23}})},
    {"Серия РК38-02 для защиты генераторов", MaskOf({{0, 1}, {3, 3}, {5, 8}, {10, 11}, {13, 13}})},
}};

// A mask of 1 would fix the trip-unit subtype; no current of this catalogue carries it.
const std::array<TParamItem, 24> RatedCurrentItems = {{
    {"16 А"},  {"25 А"},  {"32 А"},  {"40 А"},  {"50 А"},  {"63 А"},   {"80 А"},   {"100 А"},
    {"125 А"}, {"150 А"}, {"160 А"}, {"200 А"}, {"220 А"}, {"250 А"},  {"320 А"},  {"400 А"},
    {"500 А"}, {"550 А"}, {"600 А"}, {"630 А"}, {"800 А"}, {"1000 А"}, {"1250 А"}, {"1600 А"},
}};

// Positions 0 to 6 are the AC capacities and 7 and 8 the DC ones, and the model rules name
// capacities by these numbers. A rule for series 0 accepts capacity 7 or 8 only, so at 16 А the
// value "36 кА при DС 250 В" at position 7 leads to model 3. Inserting a value before the DC pair
// would shift them away from their rules.
const std::array<TParamItem, 9> BreakingCapacityItems = {{
    {"15 кА при АС 415 В, 4 кА при АС 690 В"},
    {"25 кА при АС 415 В, 6 кА при АС 690 В"},
    {"36 кА при АС 415 В, 8 кА при АС 690 В"},
    {"50 кА при АС 415 В, 10 кА при АС 690 В"},
    {"70 кА при АС 415 В, 10 кА при АС 690 В"},
    {"100 кА при АС 415 В, 10 кА при АС 690 В"},
    {"150 кА при АС 415 В, 20 кА при АС 690 В"},
    {"36 кА при DС 250 В, 36 кА при DC 500 В"},
    {"70 кА при DС 250 В, 70 кА при DC 500 В"},
}};

// The position is not the number of poles: "3" is position 0 and "4" is position 1, which
// PolesCodeLetters turns into B and C.
const std::array<TParamItem, 2> PolesItems = {{
    {"3"},
    {"4"},
}};

// Runs parallel to ExecutionPhrases, ExecutionCodeDigits and ExecutionStructureLetters. Positions
// 0 to 3 are fixed, 4 to 6 plug-in and 7 and 8 withdrawable, so position 5 gives the digit 6 and
// the letter P. A reordering here has to be made in all three tables.
const std::array<TParamItem, 9> ExecutionItems = {{
    {"Стационарное (винтовые зажимы)"},
    {"Стационарное (удлиненные выводы)"},
    {"Стационарное (туннельные зажимы)"},
    {"Стационарное (заднее присоединение)"},
    {"Втычное (с монтажным основанием, переднее присоединение)"},
    {"Втычное (с монтажным основанием, заднее присоединение)"},
    {"Втычное (без монтажного основания, ЗИП)"},
    {"Выдвижное (переднее присоединение)"},
    {"Выдвижное (заднее присоединение)"},
}};

// The order agrees with the blocks of the subtype list below: its positions 0 to 2 are
// thermomagnetic, 3 to 7 electromagnetic and 8 to 26 electronic.
const std::array<TParamItem, 3> TripUnitTypeItems = {{
    {"Термомагнитный"},
    {"Электромагнитный"},
    {"Электронный"},
}};

// The electronic subtypes are not sorted by number, and both subtype tables in Fragments.h follow
// this same order. "TYPE 5-2" at position 12, for example, has the code F2 and the structure name
// TYPE52. Sorting this list alone would give valid-looking but wrong codes.
const std::array<TParamItem, 27> TripUnitSubtypeItems = {{
    {"Термомагнитный расцепитель ТМР"},
    {"Термомагнитный расцепитель ТМР-DC"},
    {"Термомагнитный расцепитель ТМ-1"},
    {"Электромагнитный расцепитель ТМР-DC 400 (1)"},
    {"Электромагнитный расцепитель ТМР-DC 400 (2)"},
    {"Электромагнитный расцепитель ТМР-DC 550 (1)"},
    {"Электромагнитный расцепитель ТМР-DC 550 (2)"},
    {"Электромагнитный расцепитель ТМР-DC 550 (3)"},
    {"Электронный расцепитель TYPE 2"},
    {"Электронный расцепитель TYPE 3"},
    {"Электронный расцепитель TYPE 5"},
    {"Электронный расцепитель TYPE 6"},
    {"Электронный расцепитель TYPE 5-2"},
    {"Электронный расцепитель TYPE 6-2"},
    {"Электронный расцепитель TYPE 1-3"},
    {"Электронный расцепитель TYPE 4"},
    {"Электронный расцепитель TYPE 5-1"},
    {"Электронный расцепитель TYPE 5-3"},
    {"Электронный расцепитель TYPE 6-1"},
    {"Электронный расцепитель TYPE 6-3"},
    {"Электронный расцепитель TYPE 7"},
    {"Электронный расцепитель TYPE 8"},
    {"Электронный расцепитель TYPE 7-1"},
    {"Электронный расцепитель TYPE 8-1"},
    {"Электронный расцепитель TYPE 1-2M"},
    {"Электронный расцепитель TYPE 1-3M"},
    {"Электронный расцепитель TYPE 1-2G"},
}};

// Positions 0 to 4 are that many auxiliary contacts; 5 to 9 repeat the count, less five, with one
// trip signalling contact added. Position 7 is therefore two auxiliary contacts and one signalling
// contact, and its code character is 7.
const std::array<TParamItem, 10> AuxContactsItems = {{
    {"Отсутствуют"},
    {"Один вспомогательный контакт"},
    {"Два вспомогательных контакта"},
    {"Три вспомогательных контакта"},
    {"Четыре вспомогательных контакта"},
    {"Один контакт сигнализации срабатывания расцепителя"},
    {"Один вспомогательный контакт, один контакт сигнализации срабатывания расцепителя"},
    {"Два вспомогательных контакта, один контакт сигнализации срабатывания расцепителя"},
    {"Три вспомогательных контакта, один контакт сигнализации срабатывания расцепителя"},
    {"Четыре вспомогательных контакта, один контакт сигнализации срабатывания расцепителя"},
}};

// Equal voltage figures do not make equal values: "48 В DС" at position 5 and "48 B AC" at
// position 13 differ in the kind of current, and single voltages stand beside ranges that include
// them.
const std::array<TParamItem, 20> ShuntTripItems = {{
    {"Отсутствует"},  {"12 B DC"},      {"24 B DC"},  {"24/30 B DC"},   {"30 В DC"},
    {"48 В DС"},      {"48/60 B DC"},   {"60 В DС"},  {"100/130 B DC"}, {"125 В DC"},
    {"200/250 B DC"}, {"250 В DC"},     {"24 B AC"},  {"48 B AC"},      {"100/130 B AC"},
    {"200/240 B AC"}, {"200/250 B AC"}, {"277 B AC"}, {"380/415 В AС"}, {"380/480 B AC"},
}};

// Matches the shunt trip list up to position 16 but has no 277 V value, so from there on the
// positions differ: 17 is "380/415 В AС" here and "277 B AC" there. A position must not be carried
// from one row to the other.
const std::array<TParamItem, 19> UndervoltageItems = {{
    {"Отсутствует"},  {"12 B DC"},      {"24 B DC"},      {"24/30 B DC"},   {"30 В DC"},
    {"48 В DС"},      {"48/60 B DC"},   {"60 В DС"},      {"100/130 B DC"}, {"125 В DC"},
    {"200/250 B DC"}, {"250 В DC"},     {"24 B AC"},      {"48 B AC"},      {"100/130 B AC"},
    {"200/240 B AC"}, {"200/250 B AC"}, {"380/415 В AС"}, {"380/480 B AC"},
}};

const std::array<TParamItem, 2> UvrDelayItems = {{
    {"Отсутствует"},
    {"Имеется"},
}};

// Position 0 stands for absence here, as in the other rows for optional equipment, and it still
// has a code letter, A.
const std::array<TParamItem, 3> TerminalCoversItems = {{
    {"Отсутствуют"},
    {"Стандартные короткие"},
    {"Удлиненные"},
}};

const std::array<TParamItem, 2> StdHandleItems = {{
    {"Отсутствует"},
    {"Имеется"},
}};

const std::array<TParamItem, 2> RemoteHandleItems = {{
    {"Отсутствует"},
    {"Имеется"},
}};

// MotorDriveCodeLetters has 15 letters for these 16 values, so a position cannot index it
// unshifted: position 15, "380/440 B AC", would lie past its end.
const std::array<TParamItem, 16> MotorDriveItems = {{
    {"Отсутствует"},
    {"24/30 B DC"},
    {"48/60 B DC"},
    {"100/125 B DC"},
    {"110/130 B DC"},
    {"200/250 B DC"},
    {"250 В DC"},
    {"48 B AC"},
    {"48/60 B AC"},
    {"100/130 B AC"},
    {"110/130 B AC"},
    {"200/240 B AC"},
    {"220/240 B AC"},
    {"277 B AC"},
    {"380/415 В AС"},
    {"380/440 B AC"},
}};

const std::array<TParamItem, 2> PhaseBarriersItems = {{
    {"Отсутствуют"},
    {"Имеются"},
}};

const std::array<TParamItem, 2> NeutralCtItems = {{
    {"Отсутствует"},
    {"Имеется"},
}};

// The index is the row number counted from 0, while the number in the text counts from 1: row 6 is
// "1.7 Подтип расцепителя". The order has to be that of BreakerLists, or a caption would stand
// over another row's values.
const std::array<std::string_view, BreakerRowCount> BreakerRowCaptions = {
    "1.1 Серия выключателя",
    "1.2 Номинальный ток",
    "1.3 Номинальная предельная наибольшая отключающая способность (Icu), кА (действ.)",
    "1.4 Количество полюсов",
    "1.5 Исполнение",
    "1.6 Тип максимального расцепителя",
    "1.7 Подтип расцепителя",
    "1.8 Вспомогательные контакты",
    "1.9 Независимый расцепитель",
    "1.10 Расцепитель минимального напряжения",
    "1.11 Блок выдержки времени расцепителя минимального напряжения",
};

// Reads line by line from left to right, so row 3 is "2.4 Моторный привод". The order has to be
// that of AccessoryLists.
const std::array<std::string_view, AccessoryRowCount> AccessoryRowCaptions = {
    "2.1 Крышки выводов",  "2.2 Стандартная поворотная рукоятка",       "2.3 Выносная поворотная рукоятка",
    "2.4 Моторный привод", "2.5 Межполюсные перегородки (стандартные)", "2.6 Трансформатор тока для нейтрали",
};

namespace {

// Spans let lists of different lengths, from 2 to 27 values, share one table. They copy nothing
// and refer to the arrays above, which live as long as the program.
constexpr std::array<std::span<const TParamItem>, BreakerRowCount> BreakerLists = {
    SeriesItems,    RatedCurrentItems, BreakingCapacityItems, PolesItems,
    ExecutionItems, TripUnitTypeItems, TripUnitSubtypeItems,  AuxContactsItems,
    ShuntTripItems, UndervoltageItems, UvrDelayItems,
};

constexpr std::array<std::span<const TParamItem>, AccessoryRowCount> AccessoryLists = {
    TerminalCoversItems, StdHandleItems,     RemoteHandleItems,
    MotorDriveItems,     PhaseBarriersItems, NeutralCtItems,
};

} // namespace

// Gives the values a row can take, or an empty span when the grid has no such row. A caller can
// loop over the result without testing the row first.
std::span<const TParamItem> ValueList(TGrid AGrid, int ARow) {
    // The limit depends on the grid: row 6 is the trip-unit subtype among the breaker rows but
    // lies past the six accessory lists. The test has to come before the cast below, which would
    // turn -1 into a huge index.
    if (ARow < 0 || ARow >= RowCount(AGrid))
        return {};
    const auto row = static_cast<std::size_t>(ARow);
    return AGrid == TGrid::Breaker ? BreakerLists[row] : AccessoryLists[row];
}

// Follows the same bounds rule as ValueList, with an empty text for a row outside the grid. The
// views refer to string literals, so they can be kept without copying.
std::string_view Caption(TGrid AGrid, int ARow) {
    if (ARow < 0 || ARow >= RowCount(AGrid))
        return {};
    const auto row = static_cast<std::size_t>(ARow);
    return AGrid == TGrid::Breaker ? BreakerRowCaptions[row] : AccessoryRowCaptions[row];
}

} // namespace rk38
