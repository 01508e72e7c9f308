/*
 * Looks a watch up by name and passes the call to its KPStopwatch. Only StartWatch creates a
 * watch; the other calls ignore an unknown name or return 0, the same value a fresh watch gives.
 */
#include "foundation/time/kp_stop_watch_util.h"

namespace sol {

// A stopped watch resumes: after 300 ms, a stop and 200 ms more, it reads 500. A running one is
// left as it is.
void KPStopWatchUtil::StartWatch(const std::string& name) { _stopWatchDict[name].Start(); }

float KPStopWatchUtil::StopWatch(const std::string& name) {
    auto it = _stopWatchDict.find(name);
    if (it == _stopWatchDict.end()) return 0.0f;
    float elapsed = static_cast<float>(it->second.ElapsedMilliseconds());
    it->second.Stop();
    return elapsed;
}

float KPStopWatchUtil::StopAndResetWatch(const std::string& name) {
    auto it = _stopWatchDict.find(name);
    if (it == _stopWatchDict.end()) return 0.0f;
    // Read before the reset, which clears the total. As a float the count is exact up to
    // 16,777,216 ms, about 4.6 hours.
    float elapsed = static_cast<float>(it->second.ElapsedMilliseconds());
    it->second.Reset();
    return elapsed;
}

float KPStopWatchUtil::RestartWatch(const std::string& name) {
    auto it = _stopWatchDict.find(name);
    if (it == _stopWatchDict.end()) return 0.0f;
    float elapsed = static_cast<float>(it->second.ElapsedMilliseconds());
    it->second.Restart();
    return elapsed;
}

void KPStopWatchUtil::ResetWatch(const std::string& name) {
    auto it = _stopWatchDict.find(name);
    if (it != _stopWatchDict.end()) it->second.Reset();
}

float KPStopWatchUtil::GetMilliSecondsValue(const std::string& name) const {
    auto it = _stopWatchDict.find(name);
    return it == _stopWatchDict.end() ? 0.0f : static_cast<float>(it->second.ElapsedMilliseconds());
}

void KPStopWatchUtil::RemoveWatch(const std::string& name) { _stopWatchDict.erase(name); }

}  // namespace sol
