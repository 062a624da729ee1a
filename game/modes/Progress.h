// What the two modes keep between runs: the last day whose puzzle was solved and the streak of
// consecutive days up to it, and the endless run's place. Stored under keys of their own, never
// the level list's, and written together where they change together.
#pragma once

namespace Tintwell::Modes {

inline constexpr const char* DailySolvedKey = "DailySolvedDay";  // yyyymmdd, 0 for none
inline constexpr const char* DailyStreakKey = "DailyStreak";     // days in a row up to it
inline constexpr const char* EndlessPlaceKey = "EndlessPlace";   // boards of the run won

struct DailyRecord {
    int solvedDay = 0;  // yyyymmdd of the latest day solved, 0 for none
    int streak = 0;
};

// The record after solving the puzzle of `today` (yyyymmdd): the next day adds one, the same
// day counts once, a gap starts again at one. A day before the latest one solved (the clock set
// back) changes nothing, so the streak goes on once the clock is right again.
DailyRecord DailyAfterWin(const DailyRecord& before, int today);
// The streak to show on `today`: the record's while today or yesterday was solved (or the clock
// runs behind the record), else 0, since the next day solved starts again.
int StreakShown(const DailyRecord& record, int today);

// Read with every stored value checked: a day that is no date, or a negative count, reads as
// none, so a damaged store starts the streak again rather than showing nonsense.
DailyRecord ReadDaily();
void WriteDaily(const DailyRecord& record);
int ReadEndlessPlace();

}  // namespace Tintwell::Modes
