#pragma once
// Start-up of the record pipeline: the loop thread with the four built-in kits (PmKit,
// DevErrorKit, GEDeviceInfoKit, GEAdLogKit), and every error report as a DevErrorKit record.
namespace sol {

class RecordPipeline {
public:
    // Once per run (the launcher's event-log step).
    static void Start();
    static void ResetForTests();
};

}  // namespace sol
