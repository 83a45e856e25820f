#include "commands/IsoDate.h"

#include "platform/text/TextRules.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace rk38 {

namespace {

// A day of the proleptic Gregorian calendar, as 2024-02-29 is and 2023-02-29 is not. The fields come
// from at most four digits, so they fit the calendar types.
bool IsCalendarDay(int AYear, int AMonth, int ADay) {
    const std::chrono::year_month_day day{std::chrono::year(AYear),
                                          std::chrono::month(static_cast<unsigned>(AMonth)),
                                          std::chrono::day(static_cast<unsigned>(ADay))};
    return day.ok();
}

// Reads ADigits digits at APos and moves past them.
bool ReadField(std::string_view AText, std::size_t& APos, std::size_t ADigits, int& AValue) {
    if (APos + ADigits > AText.size() || !IsDigits(AText.substr(APos, ADigits)))
        return false;
    AValue = DigitsValue(AText.substr(APos, ADigits));
    APos += ADigits;
    return true;
}

bool Expect(std::string_view AText, std::size_t& APos, char AChar) {
    if (APos >= AText.size() || AText[APos] != AChar)
        return false;
    ++APos;
    return true;
}

// The date of AText, or nothing when it is no date.
std::optional<TIsoDate> IsoDateOf(std::string_view AText) {
    TIsoDate d;
    std::size_t pos = 0;
    if (!ReadField(AText, pos, 4, d.Year) || !Expect(AText, pos, '-') || !ReadField(AText, pos, 2, d.Month) ||
        !Expect(AText, pos, '-') || !ReadField(AText, pos, 2, d.Day))
        return std::nullopt;
    if (pos < AText.size()) {
        if (!Expect(AText, pos, 'T') || !ReadField(AText, pos, 2, d.Hour) || !Expect(AText, pos, ':') ||
            !ReadField(AText, pos, 2, d.Minute))
            return std::nullopt;
        if (pos < AText.size() && AText[pos] == ':') {
            ++pos;
            if (!ReadField(AText, pos, 2, d.Second))
                return std::nullopt;
        }
        if (pos < AText.size()) {
            if (AText[pos] == 'Z') {
                ++pos;
                d.OffsetMinutes = 0;
            } else if (AText[pos] == '+' || AText[pos] == '-') {
                const int sign = AText[pos] == '-' ? -1 : 1;
                ++pos;
                int h = 0, m = 0;
                if (!ReadField(AText, pos, 2, h) || !Expect(AText, pos, ':') ||
                    !ReadField(AText, pos, 2, m) || h > 23 || m > 59)
                    return std::nullopt;
                d.OffsetMinutes = sign * (h * 60 + m);
            } else {
                return std::nullopt;
            }
        }
    }
    if (pos != AText.size())
        return std::nullopt;
    if (!IsCalendarDay(d.Year, d.Month, d.Day) || d.Hour > 23 || d.Minute > 59 || d.Second > 59)
        return std::nullopt;
    return d;
}

// Minutes since 1970-01-01 00:00 of a broken-down time read as a civil date and time.
long long MinutesOf(const std::tm& ATm) {
    using namespace std::chrono;
    const sys_days day = year(ATm.tm_year + 1900) / month(static_cast<unsigned>(ATm.tm_mon + 1)) /
                         static_cast<unsigned>(ATm.tm_mday);
    return duration_cast<minutes>(day.time_since_epoch()).count() + ATm.tm_hour * 60LL + ATm.tm_min;
}

// The local time of AMoment and its offset from UTC: the local civil time less the moment itself. The
// C library gives the local time (the time zone database of std::chrono is missing from the standard
// libraries of all three builds), in its re-entrant form, because the HTTP service dates PDFs on many
// threads at once.
TPdfDate LocalPdfDate(std::time_t AMoment) {
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &AMoment);
#else
    localtime_r(&AMoment, &local);
#endif
    // The moment's minutes by integer arithmetic: a clock's duration (nanoseconds for system_clock)
    // does not hold every year that a date may name.
    const long long seconds = static_cast<long long>(AMoment);
    const long long utcMinutes = seconds / 60 - (seconds % 60 < 0 ? 1 : 0);
    TPdfDate d;
    d.Year = local.tm_year + 1900;
    d.Month = local.tm_mon + 1;
    d.Day = local.tm_mday;
    d.Hour = local.tm_hour;
    d.Minute = local.tm_min;
    d.Second = std::min(local.tm_sec, 59); // a leap second shows as :59
    d.UtcOffsetMinutes = static_cast<int>(MinutesOf(local) - utcMinutes);
    return d;
}

std::optional<int> ComputedLocalOffsetMinutes(const TIsoDate& ADate) {
    std::tm tm{};
    tm.tm_year = ADate.Year - 1900;
    tm.tm_mon = ADate.Month - 1;
    tm.tm_mday = ADate.Day;
    tm.tm_hour = ADate.Hour;
    tm.tm_min = ADate.Minute;
    tm.tm_sec = ADate.Second;
    tm.tm_isdst = -1;
    const std::time_t moment = std::mktime(&tm);
    if (moment == static_cast<std::time_t>(-1))
        return std::nullopt;
    return LocalPdfDate(moment).UtcOffsetMinutes;
}

// mktime takes the C library's time-zone lock and looks at the zone's file each time: the service's
// workers, asking for the same date's offset at once, waited for each other (and for one that the
// system had paused holding the lock). Each thread keeps its last answer, for the same TZ variable,
// for a second; a zone file replaced meanwhile is read within that second.
std::optional<int> LocalOffsetMinutes(const TIsoDate& ADate) {
    struct TLast {
        TIsoDate Date;
        std::string Zone;
        bool ZoneSet = false;
        std::optional<int> Offset;
        std::chrono::steady_clock::time_point Until{};
    };
    thread_local TLast last;
    const char* zone = std::getenv("TZ");
    const auto now = std::chrono::steady_clock::now();
    if (now < last.Until && last.Date == ADate && last.ZoneSet == (zone != nullptr) &&
        (!zone || last.Zone == zone))
        return last.Offset;
    last.Offset = ComputedLocalOffsetMinutes(ADate);
    last.Date = ADate;
    last.ZoneSet = zone != nullptr;
    last.Zone = zone ? zone : "";
    last.Until = now + std::chrono::seconds(1);
    return last.Offset;
}

} // namespace

TExpected<TIsoDate> ParseIsoDate(std::string_view AName, std::string_view AText) {
    if (std::optional<TIsoDate> date = IsoDateOf(AText)) {
        if (date->Year < MinIsoYear || date->Year > MaxIsoYear)
            return TError{"Параметр " + Quoted(AName) + ": " + Quoted(AText) +
                          " — год вне допустимого диапазона (от " + std::to_string(MinIsoYear) + " до " +
                          std::to_string(MaxIsoYear) + ")."};
        return *date;
    }
    return TError{"Параметр " + Quoted(AName) + ": " + Quoted(AText) +
                  " — не дата по ISO 8601 (например, 2024-05-17T10:30:00+03:00)."};
}

TPdfDate PdfDateOf(const TIsoDate& ADate) {
    TPdfDate d;
    d.Year = ADate.Year;
    d.Month = ADate.Month;
    d.Day = ADate.Day;
    d.Hour = ADate.Hour;
    d.Minute = ADate.Minute;
    d.Second = ADate.Second;
    if (ADate.OffsetMinutes) {
        d.UtcOffsetMinutes = *ADate.OffsetMinutes;
        return d;
    }
    // A local time: the zone's offset at that moment, daylight saving time included.
    if (const std::optional<int> offset = LocalOffsetMinutes(ADate))
        d.UtcOffsetMinutes = *offset;
    return d;
}

TPdfDate NowPdfDate() {
    return LocalPdfDate(std::time(nullptr));
}

} // namespace rk38
