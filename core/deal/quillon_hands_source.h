#pragma once
// The hands table of the configuration database, through the configuration service's raw query
// with bound parameters.
#include "core/deal/hands_query.h"

namespace sol {

class QuillonHandsSource : public IHandsSource {
public:
    std::vector<HandRecord> QueryHands(int32_t min, int32_t max, const std::vector<int32_t>& excludedIds,
                                       int32_t limit) override;
};

}  // namespace sol
