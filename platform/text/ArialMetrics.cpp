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
    for (char byte : Utf8ToCp1251(AUtf8)) {
        units += metrics.Widths[static_cast<unsigned char>(byte)];
    }
    return static_cast<double>(units) / 1000.0 * ASizePt * 96.0 / 72.0;
}

} // namespace rk38
