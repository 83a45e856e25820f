// The positions and letters that the rules of the grids and of the result texts name, each checked
// against the catalogue text or entry it stands for: a list reordered or a name moved shows here.

#include "catalogue/ConstUnit.h"
#include "tests/catalogue/TextChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rk38 {
namespace {

// The span is indexed without a bounds check, and a negative position would turn into a huge index
// in the cast, so callers must pass positions that exist in the list.
std::string_view NameAt(std::span<const TParamItem> AList, int APosition) {
    return AList[static_cast<std::size_t>(APosition)].Name;
}

// Each constant is looked up in the list it belongs to and the text found there is compared
// exactly. Absent appears once for each of several lists, because reordering one of them would
// leave the others matching.
TEST(CatalogFactsTest, NamedPositionsHoldTheirTexts) {
    // Fact serves only as the failure message, so a mismatch names the constant that moved rather
    // than a bare position.
    struct TCase {
        const char* Fact;
        std::span<const TParamItem> List;
        int Position;
        std::string_view Text;
    };
    const std::vector<TCase> cases = {
        {"DirectCurrentSeries", SeriesItems, DirectCurrentSeries,
         "Серия РК38-02, РК38-06 для постоянного тока"},
        {"DistributionSeries", SeriesItems, DistributionSeries,
         "Серия РК38-02, РК38-06 для защиты распределительных сетей"},
        {"RatedCurrent250A", RatedCurrentItems, RatedCurrent250A, "250 \u0410"},
        {"ThreePoles", PolesItems, ThreePoles, "3"},
        {"FirstWithdrawableExecution", ExecutionItems, FirstWithdrawableExecution,
         "Выдвижное (переднее присоединение)"},
        {"ElectronicTripType", TripUnitTypeItems, ElectronicTripType, "Электронный"},
        {"FlaggedSubtype", TripUnitSubtypeItems, FlaggedSubtype,
         "Электромагнитный расцепитель \u0422\u041C\u0420-DC 400 (1)"},
        {"SmallFrameElectronicSubtypes.First", TripUnitSubtypeItems, SmallFrameElectronicSubtypes.First,
         "Электронный расцепитель TYPE 2"},
        {"SmallFrameElectronicSubtypes.Last", TripUnitSubtypeItems, SmallFrameElectronicSubtypes.Last,
         "Электронный расцепитель TYPE 6-2"},
        {"LargeFrameElectronicSubtypes.First", TripUnitSubtypeItems, LargeFrameElectronicSubtypes.First,
         "Электронный расцепитель TYPE 1-3"},
        {"LargeFrameElectronicSubtypes.Last", TripUnitSubtypeItems, LargeFrameElectronicSubtypes.Last,
         "Электронный расцепитель TYPE 6-3"},
        {"ShortTerminalCovers", TerminalCoversItems, ShortTerminalCovers, "Стандартные короткие"},
        {"ExtendedTerminalCovers", TerminalCoversItems, ExtendedTerminalCovers, "Удлиненные"},
        {"Absent (terminal covers)", TerminalCoversItems, Absent, "Отсутствуют"},
        {"Absent (motor drive)", MotorDriveItems, Absent, "Отсутствует"},
        {"Absent (auxiliary contacts)", AuxContactsItems, Absent, "Отсутствуют"},
        {"Absent (shunt trip)", ShuntTripItems, Absent, "Отсутствует"},
        {"Absent (undervoltage release)", UndervoltageItems, Absent, "Отсутствует"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(NameAt(c.List, c.Position), c.Text) << c.Fact;
    // Every part of two values is absent, then present.
    for (std::span<const TParamItem> list :
         {std::span<const TParamItem>(UvrDelayItems), std::span<const TParamItem>(StdHandleItems),
          std::span<const TParamItem>(RemoteHandleItems), std::span<const TParamItem>(NeutralCtItems)}) {
        EXPECT_EQ(NameAt(list, Absent), "Отсутствует");
        EXPECT_EQ(NameAt(list, Present), "Имеется");
    }
    // Phase barriers also have two values, but their texts are in the plural, so they cannot join
    // the loop above.
    EXPECT_EQ(NameAt(PhaseBarriersItems, Absent), "Отсутствуют");
    EXPECT_EQ(NameAt(PhaseBarriersItems, Present), "Имеются");
    // Only the withdrawable executions follow the first of them.
    for (int e = 0; e < static_cast<int>(ExecutionItems.size()); ++e)
        EXPECT_EQ(NameAt(ExecutionItems, e).starts_with("Выдвижное"), e >= FirstWithdrawableExecution) << e;
}

// Members are collected in ascending position, so the expected names follow the order of the
// subtype list, not that of their suffixes: 6-2 comes before 6-1.
TEST(CatalogFactsTest, NeutralTransformerSubtypesAreTheType6Units) {
    std::vector<std::string_view> names;
    // The set is probed over a fixed range instead of the list's length. Each member found is then
    // used as an index, so it has to be a valid position in TripUnitSubtypeItems.
    for (int s = 0; s < 256; ++s)
        if (NeutralCtSubtypes.Contains(s))
            names.push_back(NameAt(TripUnitSubtypeItems, s));
    EXPECT_EQ(names, (std::vector<std::string_view>{
                         "Электронный расцепитель TYPE 6", "Электронный расцепитель TYPE 6-2",
                         "Электронный расцепитель TYPE 6-1", "Электронный расцепитель TYPE 6-3"}));
}

// Both ranges include their Last position, hence the <= in the loop.
TEST(CatalogFactsTest, FrameSubtypesAreElectronicAndApart) {
    for (const TPositionRange& range : {SmallFrameElectronicSubtypes, LargeFrameElectronicSubtypes})
        for (int s = range.First; s <= range.Last; ++s)
            EXPECT_TRUE(NameAt(TripUnitSubtypeItems, s).starts_with("Электронный")) << s;
    // The large-frame range must start right after the small-frame one, so that no subtype falls
    // into both ranges or into a gap between them.
    EXPECT_EQ(SmallFrameElectronicSubtypes.Last + 1, LargeFrameElectronicSubtypes.First);
}

// A table's position counts from zero while its TableNo is the printed number. The offers test
// pairs them as position = number - 1, so number 11 goes with position 10.
TEST(CatalogFactsTest, LargeFrameTableIsTheRk3816Table) {
    const TCatalogTable& table = CatalogTables[static_cast<std::size_t>(LargeFrameTablePos)];
    EXPECT_EQ(table.TableNo, 11);
    EXPECT_EQ(TableLabel(table.TableNo), "4  (11)");
    // Comparing two truth values checks both directions: the named series must be in the table's
    // set, and each other series must be missing from it.
    for (int s = 0; s < static_cast<int>(SeriesItems.size()); ++s)
        EXPECT_EQ(table.Series.Contains(s),
                  NameAt(SeriesItems, s) == "Серия РК38-16 для защиты распределительных сетей")
            << s;
    // Its terminal covers are none and short, which the withdrawable rule narrows to none.
    EXPECT_EQ(table.AccessoryMasks[AccessoryRow::TerminalCovers][0],
              (1u << Absent) | (1u << ShortTerminalCovers));
}

// The rules of each frame of series 1 are consecutive, name models of that frame only, and are the only
// rules of series 1 that admit 250 А.
TEST(CatalogFactsTest, FrameRulesOfTheDistributionSeries) {
    // Rules holds inclusive positions in ModelRules, and ModelName is the name that every model
    // admitted by those rules must carry.
    struct TFrame {
        TPositionRange Rules;
        std::string_view ModelName;
    };
    for (const TFrame& frame : {TFrame{SmallFrameRules, "РК38-02"}, TFrame{LargeFrameRules, "РК38-06"}}) {
        // The messages below give only a rule or model index, so the trace adds the frame that was
        // being checked.
        SCOPED_TRACE(std::string(frame.ModelName));
        // With both ends included the count is Last - First + 1: a range from 3 to 9 would hold 7
        // rules. It also keeps an empty range from passing, as the loop below would then check
        // nothing.
        EXPECT_EQ(frame.Rules.Last - frame.Rules.First + 1, 7);
        for (int r = frame.Rules.First; r <= frame.Rules.Last; ++r) {
            const TModelRule& rule = ModelRules[static_cast<std::size_t>(r)];
            EXPECT_TRUE(rule.Series.Contains(DistributionSeries)) << r;
            EXPECT_TRUE(rule.Currents.Contains(RatedCurrent250A)) << r;
            // Models are compared by name, not by index, so a rule may admit several positions in
            // Models as long as they share the frame's name.
            for (int m = 0; m < ModelCount; ++m) {
                if (rule.ModelSet.Contains(m)) {
                    EXPECT_EQ(Models[static_cast<std::size_t>(m)].Name, frame.ModelName)
                        << r << ", model " << m;
                }
            }
        }
    }
    // This is the converse of the loop above: a rule outside both ranges that admits this series
    // and current together fails. Rules matching just one of the two conditions are skipped.
    for (int r = 0; r < ModelRuleCount; ++r) {
        const TModelRule& rule = ModelRules[static_cast<std::size_t>(r)];
        if (rule.Series.Contains(DistributionSeries) && rule.Currents.Contains(RatedCurrent250A)) {
            EXPECT_TRUE(SmallFrameRules.Contains(r) || LargeFrameRules.Contains(r)) << r;
        }
    }
}

// The letters of order-code positions 18 to 20 are Latin capitals, pinned by code point.
TEST(CatalogFactsTest, HandleBarrierAndTransformerCodeLetters) {
    // Comparing numbers instead of characters exposes a look-alike letter, since Cyrillic А and В
    // cannot be told from Latin A and B by eye.
    EXPECT_EQ(static_cast<int>(NoHandleCodeLetter), 0x41);     // A
    EXPECT_EQ(static_cast<int>(StdHandleCodeLetter), 0x42);    // B
    EXPECT_EQ(static_cast<int>(RemoteHandleCodeLetter), 0x43); // C
    // The barrier letters run opposite to the transformer letters below: absent barriers give B
    // and present ones A, while an absent transformer gives A and a present one B. Giving both
    // arrays the same order would break one of the two code positions.
    EXPECT_EQ(static_cast<int>(PhaseBarriersCodeLetters[Absent]), 0x42);
    EXPECT_EQ(static_cast<int>(PhaseBarriersCodeLetters[Present]), 0x41);
    EXPECT_EQ(static_cast<int>(NeutralCtCodeLetters[Absent]), 0x41);
    EXPECT_EQ(static_cast<int>(NeutralCtCodeLetters[Present]), 0x42);
    // No motor-drive letter is one of the handle letters, so position 18 reads back unambiguously.
    for (char c : MotorDriveCodeLetters)
        for (char handle : {NoHandleCodeLetter, StdHandleCodeLetter, RemoteHandleCodeLetter})
            EXPECT_NE(c, handle);
}

} // namespace
} // namespace rk38
