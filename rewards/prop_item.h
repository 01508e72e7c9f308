#pragma once
// The count of one prop: an inventory item (type 3) once the item table has its row, before that
// a preference. The first run with the item moves the old preference count (or grants the
// configured default) into the inventory, once.
#include <string>

namespace sol {

struct PropItemKeys {
    int stype = 0;
    std::string switchKey;   // remote switch, 1 = offered
    std::string defaultKey;  // granted once on the first run with the item
    std::string prefKey;     // the count kept before the prop was an item
    std::string movedFlag;   // 1 once the default or the old count went into the inventory
};

class PropItem {
public:
    explicit PropItem(PropItemKeys keys) : keys_(std::move(keys)) {}

    bool IsEnabled() const;
    // Finds the item row and moves the old count or the default into the inventory (once).
    void SetUpCount();
    int GetCount() const;
    void AddOne();
    // False when there was none to take.
    bool Consume();
    int ItemId() const { return itemId_; }

private:
    PropItemKeys keys_;
    int itemId_ = -1;
};

}  // namespace sol
