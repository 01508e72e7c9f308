/*
 * Keeps one stopwatch per name behind a shared instance, so code in different places can start,
 * stop and read the same measurement by agreeing on its name.
 */
#pragma once
// Named stopwatches of the game ("ESLogBanner", "resourceload_initial_time", "total_time").
#include <cstdint>
#include <map>
#include <string>

#include "foundation/singleton.h"
#include "foundation/time/kp_stopwatch.h"

namespace sol {

class TimeRecord : public Singleton<TimeRecord> {
public:
    void StartRecord(const std::string& name);
    void StopRecord(const std::string& name);
    bool IsRunning(const std::string& name);
    int64_t GetMillisecondsTimeRecord(const std::string& name);
    void ResetRecord(const std::string& name);
    void RestartRecord(const std::string& name);
    void RemoveWatch(const std::string& name);

private:
    // Entries stay after StopRecord, so the time can still be read, until RemoveWatch.
    std::map<std::string, KPStopwatch> watches_;
};

}  // namespace sol
