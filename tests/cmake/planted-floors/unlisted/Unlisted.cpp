// Planted for the include-floor check's own test: a top-level folder the floors do not name.

#include "platform/base/Expected.h"
