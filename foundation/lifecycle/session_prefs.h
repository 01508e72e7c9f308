#pragma once
// The key-value store the session manager keeps its times and counters in (the framework's
// preferences in the game; an in-memory map in tests).
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>

namespace sol {

class SessionPrefs {
public:
    virtual ~SessionPrefs() = default;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual int GetInt(const std::string& key, int defaultValue) = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual bool HasKey(const std::string& key) = 0;
    virtual void DeleteKey(const std::string& key) = 0;

    // The framework preferences of this process.
    static std::shared_ptr<SessionPrefs> Framework();
};

class MemorySessionPrefs final : public SessionPrefs {
public:
    std::string GetString(const std::string& key, const std::string& defaultValue) override;
    void SetString(const std::string& key, const std::string& value) override;
    int GetInt(const std::string& key, int defaultValue) override;
    void SetInt(const std::string& key, int value) override;
    bool HasKey(const std::string& key) override;
    void DeleteKey(const std::string& key) override;

private:
    std::mutex mutex_;
    std::map<std::string, std::variant<int, std::string>> values_;
};

}  // namespace sol
