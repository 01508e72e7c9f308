#pragma once
// The card animation timings by name, read from the shipped "MoveActionCfg" text and written
// into the shared timings of the card view and the card hint view.
#include <string>
#include <string_view>
#include <vector>

#include "foundation/singleton.h"

namespace sol {

struct MoveActionCfgEntity {
    std::string TypeDesc;
    std::string name;
    std::string desc;
    std::string time;
    std::string ToString() const;
};

class MoveActionConfig : public Singleton<MoveActionConfig> {
public:
    // The file's place below the package's built-in resources folder.
    static constexpr const char* ResourcePath = "config/MoveActionCfg.json";

    void LoadAndApply();
    // Reads the shipped resource; false (entries kept) when it is missing or unreadable.
    bool Load();
    // Parses a JSON array of entries; false (entries kept) when the text is not such an array.
    bool LoadFromText(std::string_view text);
    void Apply() const;
    const std::vector<MoveActionCfgEntity>& Entries() const { return entries_; }
    // Every timing back to its built-in default (tests).
    static void RestoreDefaults();

private:
    std::vector<MoveActionCfgEntity> entries_;
};

}  // namespace sol
