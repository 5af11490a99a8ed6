#pragma once
#include <array>
#include <string_view>

#include "foundation/BufferType.h"

// The seven-day login calendar: the gift of each day and the decision, on a regular level's first visit
// of a calendar day, which day of the cycle the player has reached.
class DailyRewardsCalendar {
public:
    static constexpr int Days = 7;

    struct DailyGift {
        int Coins = 0;
        BufferType Buffer = BufferType::Hint;
        int BufferCount = 0;
    };
    // Days 1 ... 7.
    static constexpr std::array<DailyGift, Days> Gifts = {{
        {200, BufferType::Hint, 0},
        {400, BufferType::Hint, 0},
        {0, BufferType::TurnOverColumn, 3},
        {600, BufferType::Hint, 0},
        {0, BufferType::Robot, 3},
        {800, BufferType::Hint, 0},
        {1000, BufferType::FlipTiles, 3},
    }};

    struct Decision {
        // The day to show, 1 ... 7; −1 for no dialog.
        int Day = -1;
        // The cycle starts again today (today becomes its day 1).
        bool RestartCycle = false;
        // Today is stored as the last evaluated date. Not when the clock stands before that date: the
        // dates up to it have had their evaluation, and walking the clock forward again must not pay them
        // a second time.
        bool StoreToday = true;
        // What becomes of the stored unconfirmed date (see Decide).
        enum class Pending { Keep, SetToday, Confirm, Clear };
        Pending PendingDate = Pending::Keep;
    };

    // A date more than this many days from the last visit (either way) is a clock jump until seen twice.
    static constexpr int JumpDays = 3;

    // The decision for a visit today, from the stored last evaluated date and the cycle's first day (date
    // texts "yyyy-MM-dd", empty when never written). A stored text that is not a date counts as absent
    // for the cycle start and as "already evaluated" for the last visit, so a damaged store never pays.
    //
    // Clock jumps. The last visit is the high-water mark. A date more than JumpDays after it is not yet
    // taken as the new mark: it pays the day 1 gift (as any long absence does) but is only kept as the
    // unconfirmed date, with the last visit and the cycle left as they were. A later visit at most
    // JumpDays after the unconfirmed date confirms it (the clock really is there): it becomes the last
    // visit and the cycle's first day, and the visit is judged from it. A visit on the unconfirmed date
    // itself pays nothing again, and it is kept until the days pass it. Any other date is judged from
    // the last visit as before, so a run with the clock far ahead does not stop the gifts of the days
    // that follow it in real time. A date before the last visit pays nothing; one more than JumpDays
    // before it is kept as the unconfirmed date in the same way, so a last visit that was itself a wrong
    // clock (a store written by an older build) gives way once the real date has been seen on two
    // separate days.
    static Decision Decide(std::string_view today, std::string_view lastLoginDate, std::string_view dailyRewardsDate,
                           std::string_view pendingLoginDate = {});

    // Decides for the game clock's today, stores the dates the decision asks for, and returns the day to
    // show (−1 for none). A day shown is not yet stored as visited: Collect does that.
    static int ProcessDay();
    // The gift of `day` collected on `date` (the date it was offered, "yyyy-MM-dd"): pays it, then stores
    // the date as the last visit (or, for a date far from it, as the unconfirmed date).
    static void Collect(int day, std::string_view date);

    // Pays the gift of a day 1 ... 7 into the coins and booster stock; any other day pays nothing.
    static void Grant(int day);
};
