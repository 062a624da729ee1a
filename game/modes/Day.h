// A calendar day of the player's own clock, and the day arithmetic the daily puzzle's streak
// needs. Days are counted in the proleptic Gregorian calendar with integers only, so every
// platform names and counts a date the same way.
#pragma once

namespace Tintwell::Modes {

struct Day {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
};

bool ValidDay(const Day& d);
// Days since 1970-01-01 (negative before it).
int DayNumber(const Day& d);
Day DayFromNumber(int number);
// The stored form: yyyymmdd (20270105). 0 and anything that is not a valid date read as no day.
int DayKey(const Day& d);
bool DayFromKey(int key, Day* out);
// 0 for Monday .. 6 for Sunday.
int Weekday(const Day& d);
// Today on the device's clock, in its own time zone: a player's day starts at their midnight.
Day LocalToday();

}  // namespace Tintwell::Modes
