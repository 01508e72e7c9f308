#pragma once
// Remote values from the configuration service's game-config table. Before the service has
// finished starting, every key answers its default (quietly: nothing is known yet).
#include "core/services/config_values.h"

namespace sol {

class QuillonConfigValues : public IConfigValues {
public:
    int GetInt(std::string_view key, int defaultValue) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue) const override;
    std::vector<int> GetIntList(std::string_view key, const std::vector<int>& defaultValue) const override;
    std::vector<std::string> GetStringList(std::string_view key,
                                           const std::vector<std::string>& defaultValue) const override;
};

// Makes the configuration service the card core's source of remote values and of stored hands.
void RegisterConfigServiceSources();

}  // namespace sol
