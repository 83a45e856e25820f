#pragma once
// The reverse of the order code: the configuration and the model that a 20-character code denotes.

#include "cascade/Cascade.h"

#include <optional>
#include <string>
#include <string_view>

namespace rk38 {

struct TDecodedCode {
    TSelections Selections; // all seventeen rows set
    int Model = 0;          // a candidate model of the configuration, 1..19

    friend bool operator==(const TDecodedCode&, const TDecodedCode&) = default;
};

// The complete configuration, reachable through the drop-downs, and its candidate model whose order
// code is ACode (UTF-8). The series and the breaking capacity are not in the code; they follow from the
// model, the rated current and the rows below. When no reachable configuration gives ACode the result is
// empty and AError (when given) holds a Russian message naming the first field, in the code's order, that
// cannot be matched with the fields before it. Thread-safe; allocates only for the model check and the
// message.
std::optional<TDecodedCode> DecodeOrderCode(std::string_view ACode, std::string* AError = nullptr);

} // namespace rk38
