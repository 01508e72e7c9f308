#pragma once
// Remote configuration values the card core reads (score rules, hint switches, strategy lists).
// The configuration service answers through this interface once it is wired; the minimal source
// answers every key with the caller's default.
#include <string>
#include <string_view>
#include <vector>

namespace sol {

class DefaultConfigValues;

class IConfigValues {
public:
    using Default = DefaultConfigValues;  // until a later module registers one (Services)
    virtual ~IConfigValues() = default;
    virtual int GetInt(std::string_view key, int defaultValue) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue) const = 0;
    virtual std::vector<int> GetIntList(std::string_view key, const std::vector<int>& defaultValue) const = 0;
    virtual std::vector<std::string> GetStringList(std::string_view key,
                                                   const std::vector<std::string>& defaultValue) const = 0;
};

class DefaultConfigValues : public IConfigValues {
public:
    int GetInt(std::string_view, int d) const override { return d; }
    std::string GetString(std::string_view, std::string_view d) const override { return std::string(d); }
    std::vector<int> GetIntList(std::string_view, const std::vector<int>& d) const override { return d; }
    std::vector<std::string> GetStringList(std::string_view,
                                           const std::vector<std::string>& d) const override {
        return d;
    }
};

}  // namespace sol
