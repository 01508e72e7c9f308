#pragma once
// How often the player changes card fronts, backs and boards, how often each was chosen and how
// many games were dealt with it, and when the last two changes of each kind happened. Kept in the
// engine's stored settings; times are decimal millisecond texts.
#include <cstdint>
#include <string>

namespace sol {

class ThemeUsageStats {
public:
    enum Kind { Front = 0, Back = 1, Board = 2 };

    static int GetUseCount(Kind kind, int id);
    static int GetGameCount(Kind kind, int id);
    static int GetChangeCount(Kind kind);
    static int64_t GetPreChangeTime(Kind kind);
    static int64_t GetCurChangeTime(Kind kind);
    static void AddUseCount(Kind kind, int id);
    static void AddGameCount(Kind kind, int id);
    static void AddChangeCount(Kind kind);
    static void SetPreChangeTime(Kind kind, int64_t ms);
    static void SetCurChangeTime(Kind kind, int64_t ms);
    // Seconds between the previous and the last change; 0 before the second change.
    static int64_t GetChangeInterval(Kind kind);

    // A successful change to `id`: change count, use count, then the two times (now in ms).
    static void RecordChange(Kind kind, int id, int64_t nowMs);
    // A new deal: one game for the board, the front and the back in use.
    static void RecordGame(int boardId, int frontId, int backId);

    static int GetFrontUseCount(int id) { return GetUseCount(Front, id); }
    static int GetBackUseCount(int id) { return GetUseCount(Back, id); }
    static int GetBoardUseCount(int id) { return GetUseCount(Board, id); }
    static int GetFrontGameCount(int id) { return GetGameCount(Front, id); }
    static int GetBackGameCount(int id) { return GetGameCount(Back, id); }
    static int GetBoardGameCount(int id) { return GetGameCount(Board, id); }
    static int GetFrontChangeCount() { return GetChangeCount(Front); }
    static int GetBackChangeCount() { return GetChangeCount(Back); }
    static int GetBoardChangeCount() { return GetChangeCount(Board); }
    static int64_t GetFrontChangeInterval() { return GetChangeInterval(Front); }
    static int64_t GetBackChangeInterval() { return GetChangeInterval(Back); }
    static int64_t GetBoardChangeInterval() { return GetChangeInterval(Board); }
};

}  // namespace sol
