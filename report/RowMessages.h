#pragma once
// The Russian messages about one row of either grid that the session and the document reader share: what
// the row offers now, and the refusal of a value in it.

#include "cascade/Cascade.h"
#include "platform/base/Expected.h"

#include <string>
#include <string_view>

namespace rk38 {

// "строка предлагает: «a», «b»", or why it offers nothing ("строка ничего не предлагает, пока не
// заполнена строка «…»").
std::string OfferText(const TSelections& ASel, TGrid AGrid, int ARow);

// "Строка «caption»: AProblem; " and OfferText, ended by a full stop.
TError RowError(const TSelections& ASel, TGrid AGrid, int ARow, std::string_view AProblem);

// The refusal of a value in a row whose value the rows above fix; naming that value when AFixed (its
// position) is given, as for a document that states another one.
TError FixedRowError(TGrid AGrid, int ARow, int AFixed = -1);

} // namespace rk38
