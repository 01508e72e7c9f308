/*
 * Keeps one KPStopwatch per name in a shared instance, so separate places can start and read the
 * same watch.
 */
#pragma once
// Named stopwatches for measuring durations. Main thread only.
#include <map>
#include <string>

#include "foundation/singleton.h"
#include "foundation/time/kp_stopwatch.h"

namespace sol {

class KPStopWatchUtil : public Singleton<KPStopWatchUtil> {
public:
    void StartWatch(const std::string& name);
    float StopWatch(const std::string& name);
    float StopAndResetWatch(const std::string& name);
    float RestartWatch(const std::string& name);
    void ResetWatch(const std::string& name);
    float GetMilliSecondsValue(const std::string& name) const;
    void RemoveWatch(const std::string& name);
    bool HasWatch(const std::string& name) const { return _stopWatchDict.count(name) != 0; }

private:
    // An entry stays through stop and reset until RemoveWatch, so HasWatch does not tell whether
    // the watch runs.
    std::map<std::string, KPStopwatch> _stopWatchDict;
};

}  // namespace sol
