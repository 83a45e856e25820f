#pragma once
// The Russian messages about one row of either grid that the session and the document reader share: what
// the row offers now, and the refusal of a value in it.

#include "cascade/Cascade.h"
#include "platform/base/Expected.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rk38 {

// "строка предлагает: «a», «b»", or why it offers nothing ("строка ничего не предлагает, пока не
// заполнена строка «…»").
std::string OfferText(const TSelections& ASel, TGrid AGrid, int ARow);

// The value texts that row ARow of AGrid offers now.
std::vector<std::string> OfferedTexts(const TSelections& ASel, TGrid AGrid, int ARow);

// A refusal about row ARow of AGrid: AMessage, the row's number ("1.2"), its grid's key in a document
// ("breaker", "accessories") and, when given, what the row offers in its place.
TError RowRefusal(TGrid AGrid, int ARow, std::string AMessage,
                  std::optional<std::vector<std::string>> AOffered = std::nullopt);

// "Строка «caption»: AProblem; " and OfferText, ended by a full stop, with what the row offers.
TError RowError(const TSelections& ASel, TGrid AGrid, int ARow, std::string_view AProblem);

// The refusal of a value in a row whose value the rows above fix; naming that value (and offering it)
// when AFixed (its position) is given, as for a document that states another one.
TError FixedRowError(TGrid AGrid, int ARow, int AFixed = -1);

} // namespace rk38
