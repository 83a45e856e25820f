// rk38-selection-table: writes selection/CompiledSpace.cpp, the compiled form of the selection space,
// from a fresh build over the catalogue and the cascade.

#include "selection/SelectionSpace.h"

#include <iostream>

int main() {
    std::cout << rk38::CompiledSpaceSource(rk38::TSelectionSpace());
    return 0;
}
