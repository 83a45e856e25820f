// Catalogue table lookup and the captions that name a table.

#include "catalogue/ConstUnit.h"

#include <cstddef>
#include <string>

namespace rk38 {

int FindCatalogTable(std::int8_t ASeries, std::int8_t ACurrent) {
    // Every offered pair lies in exactly one table, so the scan order does not matter.
    for (std::size_t p = 0; p < CatalogTables.size(); ++p) {
        const TCatalogTable& table = CatalogTables[p];
        if (table.Series.Contains(ASeries) && table.Currents.Contains(ACurrent))
            return static_cast<int>(p);
    }
    return -1;
}

std::string TableLabel(int ANo) {
    // Most labels are a section number "x.y" followed by the table number in parentheses.
    const auto dotted = [ANo](int ASection, int ASub) {
        return std::to_string(ASection) + "." + std::to_string(ASub) + " (" + std::to_string(ANo) + ")";
    };
    const auto prefixed = [ANo](const char* APrefix) { return APrefix + std::to_string(ANo) + ")"; };
    switch (ANo) {
    case 1:
    case 2:
        return dotted(1, ANo);
    case 3:
    case 5:
    case 6:
        return dotted(2, ANo - 2);
    case 4:
        return prefixed("2.1+2.2 (");
    case 7:
        return prefixed("2.1--2.4 для 250А (");
    case 8:
        return prefixed("2.3+2.4 для 400А (");
    case 9:
    case 10:
        return dotted(3, ANo - 8);
    case 11:
        return prefixed("4  (");
    case 12:
    case 13:
        return dotted(5, ANo - 11);
    default:
        return std::to_string(ANo);
    }
}

} // namespace rk38
