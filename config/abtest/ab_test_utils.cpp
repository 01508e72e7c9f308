#include "config/abtest/ab_test_utils.h"

namespace sol {

void AbTestUtils::Log(const std::string& message) { KPLog::Log("ABTestInfo: " + message); }

void AbTestUtils::ActionLog(const std::string& message) { KPLog::Log("ABTestInfoAction: " + message); }

}  // namespace sol
