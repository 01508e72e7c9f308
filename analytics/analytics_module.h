#pragma once
// Start-up wiring of the event channels and the catalogue: the launcher's analytics slots, the
// UI hooks' log hook and the hooks earlier modules leave for their events.
namespace sol {

class AnalyticsModule {
public:
    // Before the launcher runs. The desktop analytics channel (JSON lines in the data folder) is
    // on from here: it holds the launch report even when no service key is configured.
    static void Install();
};

}  // namespace sol
