// What every row of both grids offers, table by table, for each value of the row that governs it. Each
// line reads like a line of the catalogue: tables, values of the governing row, values offered.

#include "CascadeTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace rk38 {
namespace {

// "0-2,4-8" -> {0, 1, 2, 4, 5, 6, 7, 8}; "" -> {}.
std::vector<int> Values(const std::string& AText) {
    std::vector<int> values;
    std::stringstream in(AText);
    std::string part;
    while (std::getline(in, part, ',')) {
        const auto dash = part.find('-');
        const int first = std::stoi(part.substr(0, dash));
        const int last = dash == std::string::npos ? first : std::stoi(part.substr(dash + 1));
        for (int v = first; v <= last; ++v)
            values.push_back(v);
    }
    return values;
}

struct TOfferLine {
    TGrid Grid;
    int Row;
    const char* Tables;    // table numbers
    const char* Governing; // values of the governing row (ignored for breaker row 2)
    const char* Offered;
};

std::ostream& operator<<(std::ostream& AOut, const TOfferLine& ALine) {
    return AOut << (ALine.Grid == TGrid::Breaker ? "breaker" : "accessory") << " row " << ALine.Row
                << ", tables " << ALine.Tables << ", governing " << ALine.Governing;
}

// The state that shows a row's offers for one governing value. Accessory rows need every breaker row set;
// the rule-bound rows are held where the rules leave the table's mask alone (fixed screw terminals, three
// poles with a TYPE 6 unit, no covers, no handles) so that the line shows the table itself.
TSelections StateFor(const TOfferLine& ALine, int ATablePos, int AGoverning) {
    TSelections sel;
    const TSeriesCurrent pair = test::PairOfTable(ATablePos);
    if (ALine.Grid == TGrid::Breaker) {
        sel.Breaker[0] = pair.Series;
        sel.Breaker[1] = pair.Current;
        if (ALine.Row >= 3)
            sel.Breaker[ALine.Row - 1] = static_cast<std::int8_t>(AGoverning);
        return sel;
    }
    sel.Breaker.fill(0);
    sel.Breaker[0] = pair.Series;
    sel.Breaker[1] = pair.Current;
    sel.Breaker[6] = 11;
    for (int row = 0; row < ALine.Row; ++row)
        sel.Accessory[row] = 0;
    if (ALine.Row == 0)
        sel.Breaker[10] = static_cast<std::int8_t>(AGoverning);
    else
        sel.Accessory[ALine.Row - 1] = static_cast<std::int8_t>(AGoverning);
    return sel;
}

class CatalogueOffers : public ::testing::TestWithParam<TOfferLine> {};

TEST_P(CatalogueOffers, RowOffersWhatTheTableAllows) {
    const TOfferLine& line = GetParam();
    std::vector<std::int8_t> expected;
    for (const int v : Values(line.Offered))
        expected.push_back(static_cast<std::int8_t>(v));
    const std::vector<int> governing =
        line.Grid == TGrid::Breaker && line.Row == 2 ? std::vector<int>{-1} : Values(line.Governing);
    for (const int tableNo : Values(line.Tables)) {
        for (const int v : governing) {
            const TSelections sel = StateFor(line, tableNo - 1, v);
            const TEditList list = line.Grid == TGrid::Breaker ? EditList(sel, TGrid::Breaker, line.Row)
                                                               : EditList(sel, TGrid::Accessory, line.Row);
            EXPECT_EQ(list.Items, expected) << "table " << tableNo << ", governing value " << v;
            EXPECT_EQ(list.TablePos, tableNo - 1) << "table " << tableNo;
        }
    }
}

constexpr TGrid B = TGrid::Breaker;
constexpr TGrid A = TGrid::Accessory;

// The shunt-trip voltages and the contact sets that recur.
constexpr const char* Shunt = "0-2,4,5,7,9,11-15,18";
constexpr const char* Contacts = "0-2,5-7";

const TOfferLine OfferLines[] = {
    // Breaker row 2 (breaking capacity): the table's own mask.
    {B, 2, "1,2", "", "7,8"},
    {B, 2, "3-10,12,13", "", "2-6"},
    {B, 2, "11", "", "2-4"},
    // Breaker row 3 (poles) by row 2.
    {B, 3, "1,2", "7,8", "0,1"},
    {B, 3, "1,2", "0-6", ""},
    {B, 3, "3-8,11-13", "0-6", "0,1"},
    {B, 3, "3-8,11-13", "7,8", ""},
    {B, 3, "9,10", "0-6", "0"},
    {B, 3, "9,10", "7,8", ""},
    // Breaker row 4 (execution) by row 3.
    {B, 4, "1-8,12,13", "0,1", "0-2,4-8"},
    {B, 4, "9,10", "0", "0-2,4-8"},
    {B, 4, "9,10", "1", ""},
    {B, 4, "11", "0,1", "0-3,7,8"},
    // Breaker row 5 (trip unit type) by row 4.
    {B, 5, "1,3,5,12", "0-2,4-8", "0"},
    {B, 5, "2", "0-2,4-8", "1"},
    {B, 5, "4,7,8,13", "0-2,4-8", "0,2"},
    {B, 5, "6,9,10", "0-2,4-8", "2"},
    {B, 5, "1-10,12,13", "3", ""},
    {B, 5, "11", "0-8", "2"},
    // Breaker row 6 (trip unit subtype) by row 5.
    {B, 6, "1", "0", "1"},
    {B, 6, "1", "1,2", ""},
    {B, 6, "2", "1", "3-7"},
    {B, 6, "2", "0,2", ""},
    {B, 6, "3,5", "0", "0"},
    {B, 6, "3,5", "1,2", ""},
    {B, 6, "4", "0", "0"},
    {B, 6, "4", "2", "8-13"},
    {B, 6, "4,7,8,13", "1", ""},
    {B, 6, "6", "2", "14-19"},
    {B, 6, "6,9,10,11", "0,1", ""},
    {B, 6, "7", "0", "0"},
    {B, 6, "7", "2", "8-19"},
    {B, 6, "8", "0", "0"},
    {B, 6, "8", "2", "14-19"},
    {B, 6, "9", "2", "24"},
    {B, 6, "10", "2", "25"},
    {B, 6, "11", "2", "20-23"},
    {B, 6, "12", "0", "2"},
    {B, 6, "12", "1,2", ""},
    {B, 6, "13", "0", "2"},
    {B, 6, "13", "2", "26"},
    // Breaker row 7 (auxiliary contacts) by row 6.
    {B, 7, "1", "1", Contacts},
    {B, 7, "1", "0,2-26", ""},
    {B, 7, "2", "3-7", "0-9"},
    {B, 7, "2", "0-2,8-26", ""},
    {B, 7, "3", "0", Contacts},
    {B, 7, "3,5", "1-26", ""},
    {B, 7, "4", "0,8-13", Contacts},
    {B, 7, "4", "1-7,14-26", ""},
    {B, 7, "5", "0", "0-9"},
    {B, 7, "6", "14-19", "0-9"},
    {B, 7, "6", "0-13,20-26", ""},
    {B, 7, "7", "0,14-19", "0-9"},
    {B, 7, "7", "8-13", Contacts},
    {B, 7, "7", "1-7,20-26", ""},
    {B, 7, "8", "0,14-19", "0-9"},
    {B, 7, "8", "1-13,20-26", ""},
    {B, 7, "9", "24", Contacts},
    {B, 7, "9", "0-23,25,26", ""},
    {B, 7, "10", "25", "0-9"},
    {B, 7, "10", "0-24,26", ""},
    {B, 7, "11", "20-23", "0-3,5-8"},
    {B, 7, "11", "0-19,24-26", ""},
    {B, 7, "12", "2", Contacts},
    {B, 7, "12", "0,1,3-26", ""},
    {B, 7, "13", "2,26", Contacts},
    {B, 7, "13", "0,1,3-25", ""},
    // Breaker row 8 (shunt trip) by row 7.
    {B, 8, "1,3,4,12,13", Contacts, Shunt},
    {B, 8, "1,3,4,12,13", "3,4,8,9", ""},
    {B, 8, "2,5-8,10", "0-9", Shunt},
    {B, 8, "9", "0-2,5-9", Shunt},
    {B, 8, "9", "3,4", ""},
    {B, 8, "11", "0-9", "0,1,3,6,8,10,12-14,16,17,19"},
    // Breaker row 9 (undervoltage release) by row 8.
    {B, 9, "1-10,12,13", "0", "0-2,4,5,7,9,11-15,17"},
    {B, 9, "11", "0", "0,3,6,8,10,12-14,16,18"},
    {B, 9, "1-13", "1-19", "0"},
    // Breaker row 10 (undervoltage time-delay block) by row 9.
    {B, 10, "1-13", "0", "0"},
    {B, 10, "1-13", "1-18", "0,1"},
    // Accessory row 0 (terminal covers) by breaker row 10.
    {A, 0, "1-10,12,13", "0,1", "0-2"},
    {A, 0, "11", "0,1", "0,1"},
    // Accessory row 1 (standard rotary handle) by accessory row 0.
    {A, 1, "1-13", "0-2", "0,1"},
    // Accessory row 2 (remote rotary handle) by accessory row 1.
    {A, 2, "1-13", "0", "0,1"},
    {A, 2, "1-13", "1", "0"},
    // Accessory row 3 (motor drive) by accessory row 2.
    {A, 3, "1-10,12,13", "0", "0-2,4,6,7,10,12,15"},
    {A, 3, "11", "0", "0-3,5,8,9,11,13,14"},
    {A, 3, "1-13", "1", "0"},
    // Accessory row 4 (phase barriers) by accessory row 3.
    {A, 4, "1-13", "0-15", "0,1"},
    // Accessory row 5 (neutral current transformer) by accessory row 4.
    {A, 5, "1-8,12,13", "0,1", "0,1"},
    {A, 5, "9-11", "0,1", "0"},
};

// "1-10,12,13" as "1to10_12_13": a test's name holds letters, digits and "_" only.
std::string NamePart(const char* AValues) {
    std::string part;
    for (const char* c = AValues; *c != '\0'; ++c)
        part += *c == '-' ? "to" : *c == ',' ? "_" : std::string(1, *c);
    return part;
}

// A line named by what it reads: "BreakerRow6_Tables4_7_8_13_Governing1".
std::string LineName(const ::testing::TestParamInfo<TOfferLine>& AInfo) {
    const TOfferLine& line = AInfo.param;
    std::string name = std::string(line.Grid == TGrid::Breaker ? "BreakerRow" : "AccessoryRow") +
                       std::to_string(line.Row) + "_Tables" + NamePart(line.Tables);
    if (*line.Governing != '\0')
        name += "_Governing" + NamePart(line.Governing);
    return name;
}

INSTANTIATE_TEST_SUITE_P(AllTables, CatalogueOffers, ::testing::ValuesIn(OfferLines), LineName);

} // namespace
} // namespace rk38
