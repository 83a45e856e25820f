#pragma once
// Planted for the include-floor check's own test: the catalogue may not include the cascade.

#include "cascade/Higher.h"
