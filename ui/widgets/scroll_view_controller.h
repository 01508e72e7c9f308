#pragma once
// A recycling grid on a scroll view: only (items per row x pooled rows) item objects exist, and
// rows that scroll out at one edge move to the other with new indexes handed to the binder.
#include <functional>
#include <memory>
#include <vector>

#include "engine/prefab/prefab.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/object.h"
#include "engine/ui/scroll_rect.h"

namespace sol {

class ScrollViewController : public engine::Component {
public:
    using Binder = std::function<void(int index, engine::Node* item)>;

    // The item template (set in the list's template).
    void SetItemPrefab(std::shared_ptr<const engine::prefab::Prefab> prefab) {
        itemPrefab_ = std::move(prefab);
    }

    void Init(int count, Binder binder, float itemWidth, float itemHeight, float spacingX, float spacingY,
              float leftMargin, float rightMargin, float topMargin, float bottomMargin, int startIndex);
    void SetInitEndCallback(std::function<void()> cb) { initEnd_ = std::move(cb); }
    void ScrollToShowItemMiddle(int index);
    void ResetContentPos();

    // Geometry derived by Init.
    int itemCountPerRow() const { return perRow_; }
    int visibleRows() const { return visibleRows_; }
    int pooledRows() const { return pooledRows_; }
    int totalRows() const { return totalRows_; }
    int firstRow() const { return firstRow_; }
    const std::vector<engine::Ref<engine::Node>>& items() const { return pool_; }
    engine::Node* content() const { return content_.get(); }

private:
    float H(int rows) const { return top_ + rows * itemH_ + (rows - 1) * spacingY_; }
    float W(int items) const { return left_ + right_ + items * itemW_ + (items - 1) * spacingX_; }
    bool ScrollToRow(int index);
    void Layout();
    void OnScrolled(float y);
    void Bind(engine::Node* item, int index);

    std::shared_ptr<const engine::prefab::Prefab> itemPrefab_;
    engine::Ref<engine::Node> content_;
    float viewportW_ = 0, viewportH_ = 0;
    int count_ = 0;
    Binder binder_;
    float itemW_ = 0, itemH_ = 0, spacingX_ = 0, spacingY_ = 0, left_ = 0, right_ = 0, top_ = 0, bottom_ = 0;
    int perRow_ = 0, visibleRows_ = 0, pooledRows_ = 0, totalRows_ = 0;
    std::vector<engine::Ref<engine::Node>> pool_;
    int firstRow_ = 0;
    float prevY_ = 0;
    std::function<void()> initEnd_;
};

}  // namespace sol
