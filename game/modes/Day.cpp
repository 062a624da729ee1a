#include "game/modes/Day.h"

#include <ctime>

namespace Tintwell::Modes {

namespace {
bool Leap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}
int DaysIn(int y, int m) {
    static constexpr int Lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && Leap(y) ? 29 : Lengths[m - 1];
}
// Years of 400 are 146097 days long; counting from March puts the leap day last in a year.
constexpr int EraDays = 146097;
constexpr int DaysBeforeEpoch = 719468;  // 0000-03-01 to 1970-01-01
}  // namespace

bool ValidDay(const Day& d) {
    // Years a device clock can hold and a yyyymmdd key can store.
    if (d.year < 1 || d.year > 9999 || d.month < 1 || d.month > 12) return false;
    return d.day >= 1 && d.day <= DaysIn(d.year, d.month);
}

int DayNumber(const Day& d) {
    const int y = d.month <= 2 ? d.year - 1 : d.year;
    const int era = y / 400;  // y >= 0 for every valid day
    const int yearOfEra = y - era * 400;
    const int monthFromMarch = d.month > 2 ? d.month - 3 : d.month + 9;
    const int dayOfYear = (153 * monthFromMarch + 2) / 5 + d.day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * EraDays + dayOfEra - DaysBeforeEpoch;
}

Day DayFromNumber(int number) {
    const int z = number + DaysBeforeEpoch;
    const int era = (z >= 0 ? z : z - EraDays + 1) / EraDays;
    const int dayOfEra = z - era * EraDays;
    const int yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / (EraDays - 1)) / 365;
    const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int monthFromMarch = (5 * dayOfYear + 2) / 153;
    Day d;
    d.day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
    d.month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
    d.year = yearOfEra + era * 400 + (d.month <= 2 ? 1 : 0);
    return d;
}

int DayKey(const Day& d) {
    return ValidDay(d) ? d.year * 10000 + d.month * 100 + d.day : 0;
}

bool DayFromKey(int key, Day* out) {
    const Day d{key / 10000, key / 100 % 100, key % 100};
    if (key <= 0 || !ValidDay(d)) return false;
    *out = d;
    return true;
}

int Weekday(const Day& d) {
    // 1970-01-01 was a Thursday (3 counting from Monday).
    const int w = (DayNumber(d) + 3) % 7;
    return w < 0 ? w + 7 : w;
}

Day LocalToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // A clock the C library cannot break down still names a day: the first one.
    if (!localtime_r(&now, &local)) return Day{};
    const Day d{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    return ValidDay(d) ? d : Day{};
}

}  // namespace Tintwell::Modes
