#pragma once

// The A/B-test submodule while no A/B service is configured: it reports "finished, nothing new"
// at once and has no data.

#include "config/quillon/quillon_types.h"

namespace sol {

class KPABTestLocal : public IAbTestSubmodule {
  public:
    void Init(bool, bool, SubmoduleReport report) override {
        if (report) report(static_cast<int>(QuillonSubmoduleStatus::SuccessNotUpdate));
    }
    void GetAbConfig(std::vector<std::string>& records, AbCsvFiles& csvFiles) override {
        records.clear();
        csvFiles.clear();
    }
    void SaveUpdateData(bool) override {}
    int GetUpdateStatusCode() override { return -1; }
};

}  // namespace sol
