#pragma once
// The moment of a PDF as the front ends without the window take it: an ISO 8601 text (rk38-cli --date,
// the service's ?date=, the browser module's date), or now.

#include "platform/base/Expected.h"
#include "platform/pdf/PdfExport.h"

#include <optional>
#include <string_view>

namespace rk38 {

// A moment given as ISO 8601: "YYYY-MM-DD", "YYYY-MM-DDThh:mm" or "YYYY-MM-DDThh:mm:ss", each optionally
// followed by "Z" or an offset "+hh:mm" / "-hh:mm".
struct TIsoDate {
    int Year = 0, Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0;
    std::optional<int> OffsetMinutes; // east of UTC; none when no zone was given

    friend bool operator==(const TIsoDate&, const TIsoDate&) = default;
};

// The years a date may name: from the start of the clocks that the local time is read through to the
// last that the PDF date form writes with four digits.
inline constexpr int MinIsoYear = 1970;
inline constexpr int MaxIsoYear = 9999;

// The date of AText, the value of the parameter AName, or the message naming both when AText is not one of
// the forms above, names no real calendar moment, or a year outside MinIsoYear–MaxIsoYear.
TExpected<TIsoDate> ParseIsoDate(std::string_view AName, std::string_view AText);

// The PDF date of a moment; without a zone, the local zone's offset then.
TPdfDate PdfDateOf(const TIsoDate& ADate);
// The current moment in local time.
TPdfDate NowPdfDate();

} // namespace rk38
