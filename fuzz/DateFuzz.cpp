// Arbitrary texts through the ISO 8601 date of rk38-cli --date, the service's ?date= and the browser
// module's date, and through the PDF date it gives, in-process. Input: the text as given; its first byte
// also picks the time zone that a date without one is read in.
//
// Whatever the text, it is refused with the one Russian message of the parameter, or it is a date of the
// documented years whose PDF date has the form D:YYYYMMDDHHmmSS+HH'mm' with the fields as given and an
// offset within a day: no overflow of a clock, no other zone than the one asked for or the local one.

#include "commands/IsoDate.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <time.h>

namespace {

using namespace rk38;

void Check(bool ACondition, const char* AWhat, std::string_view AText) {
    if (!ACondition) {
        std::fprintf(stderr, "violated: %s\ninput: %.*s\n", AWhat, static_cast<int>(AText.size()),
                     AText.data());
        std::abort();
    }
}

bool IsDigitsAt(std::string_view AText, std::size_t APos, std::size_t ACount) {
    for (std::size_t i = APos; i < APos + ACount; ++i)
        if (i >= AText.size() || AText[i] < '0' || AText[i] > '9')
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize) {
    const std::string_view text(reinterpret_cast<const char*>(AData), ASize);
    static const char* const zones[] = {"UTC0", "MSK-3", "NST+3:30", "LHST-10:30LHDT-11,M10.1.0,M4.1.0"};
    const char* zone = zones[(ASize > 0 ? AData[0] : 0) % (sizeof zones / sizeof zones[0])];
    setenv("TZ", zone, 1);
    tzset();

    const TExpected<TIsoDate> date = ParseIsoDate("--date", text);
    if (!date) {
        const std::string& message = date.error().Message;
        Check(message.rfind("Параметр «--date»: «", 0) == 0, "the refusal names the parameter", text);
        Check(message.find('\n') == std::string::npos, "the refusal is one line", text);
        return 0;
    }
    Check(date->Year >= MinIsoYear && date->Year <= MaxIsoYear, "the year is in the documented range", text);
    const TPdfDate pdf = PdfDateOf(*date);
    Check(pdf.Year == date->Year && pdf.Month == date->Month && pdf.Day == date->Day &&
              pdf.Hour == date->Hour && pdf.Minute == date->Minute && pdf.Second == date->Second,
          "the PDF date has the fields as given", text);
    Check(pdf.UtcOffsetMinutes > -24 * 60 && pdf.UtcOffsetMinutes < 24 * 60, "the offset is within a day",
          text);
    if (date->OffsetMinutes)
        Check(pdf.UtcOffsetMinutes == *date->OffsetMinutes, "the zone given is the zone written", text);
    const std::string form = FormatPdfDate(pdf);
    Check(form.size() == 23 && form.rfind("D:", 0) == 0 && IsDigitsAt(form, 2, 14) &&
              (form[16] == '+' || form[16] == '-') && IsDigitsAt(form, 17, 2) && form[19] == '\'' &&
              IsDigitsAt(form, 20, 2) && form[22] == '\'',
          "the PDF date has the form D:YYYYMMDDHHmmSS+HH'mm'", text);
    return 0;
}
