/*
 * Selects the Arial width table by weight and sums a text's advance widths from it, stepping by
 * whole UTF-8 characters.
 */
#include "platform/text/ArialMetrics.h"

#include "platform/text/ArialMetricsData.h"
#include "platform/text/Cp1251.h"

namespace rk38 {

const TFontMetrics& ArialMetrics(bool ABold) {
    return ABold ? ArialBoldMetrics : ArialRegularMetrics;
}

double TextWidthPx(std::string_view AUtf8, bool ABold, double ASizePt) {
    const TFontMetrics& metrics = ArialMetrics(ABold);
    long units = 0;
    for (std::size_t i = 0, length = 1; i < AUtf8.size(); i += length)
        units += metrics.Widths[Cp1251ByteAt(AUtf8, i, length)];
    // The sum stays in exact integers until this one scaling: 1500 units at 12 pt give 1.5 * 12 *
    // 96 / 72 = 24 px.
    return static_cast<double>(units) / 1000.0 * ASizePt * 96.0 / 72.0;
}

} // namespace rk38
