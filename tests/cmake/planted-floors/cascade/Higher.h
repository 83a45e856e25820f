#pragma once
// Planted for the include-floor check's own test: the cascade may include the catalogue.

#include "catalogue/Lower.h"
