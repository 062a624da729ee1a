#include "game/modes/Progress.h"

#include "engine/prefs/Prefs.h"
#include "game/modes/Day.h"

namespace Tintwell::Modes {

namespace {
// Day numbers of two keys, when both are dates.
bool Numbers(int a, int b, int* na, int* nb) {
    Day da, db;
    if (!DayFromKey(a, &da) || !DayFromKey(b, &db)) return false;
    *na = DayNumber(da);
    *nb = DayNumber(db);
    return true;
}
}  // namespace

DailyRecord DailyAfterWin(const DailyRecord& before, int today) {
    int last = 0, now = 0;
    if (!Numbers(before.solvedDay, today, &last, &now)) {
        Day d;
        // Nothing solved yet (or a record that reads as none): this day starts the streak.
        return DayFromKey(today, &d) ? DailyRecord{today, 1} : before;
    }
    if (now <= last) return before;
    const bool nextDay = now == last + 1 && before.streak > 0;
    // Saturates: a streak of 2^31 days is not reachable, but a damaged store could hold one.
    const int streak = nextDay ? (before.streak < 2147483647 ? before.streak + 1 : before.streak) : 1;
    return {today, streak};
}

int StreakShown(const DailyRecord& record, int today) {
    int last = 0, now = 0;
    if (!Numbers(record.solvedDay, today, &last, &now)) return 0;
    return now <= last + 1 ? record.streak : 0;
}

DailyRecord ReadDaily() {
    DailyRecord r;
    Day d;
    r.solvedDay = engine::Prefs::GetInt(DailySolvedKey, 0);
    r.streak = engine::Prefs::GetInt(DailyStreakKey, 0);
    if (!DayFromKey(r.solvedDay, &d) || r.streak < 1) return {};
    return r;
}

void WriteDaily(const DailyRecord& record) {
    const engine::Prefs::Batch together;
    engine::Prefs::SetInt(DailySolvedKey, record.solvedDay);
    engine::Prefs::SetInt(DailyStreakKey, record.streak);
}

int ReadEndlessPlace() {
    const int place = engine::Prefs::GetInt(EndlessPlaceKey, 0);
    return place < 0 ? 0 : place;
}

}  // namespace Tintwell::Modes
