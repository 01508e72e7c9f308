#pragma once
// Start-up of the record pipeline: the loop thread with the four built-in kits (PmKit,
// DevErrorKit, GEDeviceInfoKit, GEAdLogKit), every error report as a DevErrorKit record, and the
// A/B action log's kit once the A/B manager registers it.
namespace sol {

class RecordPipeline {
public:
    // Once per run (the launcher's event-log step).
    static void Start();
    static void ResetForTests();
};

}  // namespace sol
