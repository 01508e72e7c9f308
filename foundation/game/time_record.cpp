/*
 * Forwards each call to the stopwatch stored under the given name. Only StartRecord creates an
 * entry, so it has to come first; the other calls log an unknown name and do nothing, or return
 * false or 0. RemoveWatch is silent about it.
 */
#include "foundation/game/time_record.h"

#include "foundation/log/kp_log.h"

namespace sol {

// operator[] inserts a new stopwatch for an unknown name; a known one gets Start again.
void TimeRecord::StartRecord(const std::string& name) { watches_[name].Start(); }

void TimeRecord::StopRecord(const std::string& name) {
    auto it = watches_.find(name);
    if (it == watches_.end()) return KPLog::Log("StopRecord() no stopWatchName");
    it->second.Stop();
}

bool TimeRecord::IsRunning(const std::string& name) {
    auto it = watches_.find(name);
    if (it == watches_.end()) {
        KPLog::Log("IsRunning(): no stopWatchName");
        return false;
    }
    return it->second.IsRunning();
}

int64_t TimeRecord::GetMillisecondsTimeRecord(const std::string& name) {
    auto it = watches_.find(name);
    if (it == watches_.end()) {
        KPLog::Log("GetMillisecondsTimeRecord() watch didn't start yet");
        return 0;
    }
    return it->second.ElapsedMilliseconds();
}

void TimeRecord::ResetRecord(const std::string& name) {
    auto it = watches_.find(name);
    if (it == watches_.end()) return KPLog::Log("ResetRecord() no stopWatchName");
    it->second.Reset();
}

void TimeRecord::RestartRecord(const std::string& name) {
    auto it = watches_.find(name);
    if (it == watches_.end()) return KPLog::Log("RestartRecord() no stopWatchName");
    it->second.Restart();
}

// Drops the measured time too, so a later StartRecord with this name begins with a new stopwatch.
void TimeRecord::RemoveWatch(const std::string& name) { watches_.erase(name); }

}  // namespace sol
