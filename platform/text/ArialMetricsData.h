#pragma once
// The generated metric tables behind ArialMetrics (see tools/GenerateArialMetrics.py).

#include "platform/text/ArialMetrics.h"

namespace rk38 {

extern const TFontMetrics ArialRegularMetrics;
extern const TFontMetrics ArialBoldMetrics;

} // namespace rk38
