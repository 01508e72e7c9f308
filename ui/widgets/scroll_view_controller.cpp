/*
 * Shows a long list with a small pool of items that are moved and bound again as the content
 * scrolls. Init measures the viewport, sizes the pool and the content, places the first rows and
 * then starts listening to the scroll rect. From there OnScrolled carries rows from one end of the
 * pool to the other. Everything rests on pool_ staying in index order, with its front item at the
 * first column of firstRow_, and on prevY_ holding the last scroll offset.
 */
#include "ui/widgets/scroll_view_controller.h"

#include <algorithm>
#include <cmath>

#include "foundation/log/kp_log.h"
#include "ui/ui_view_manager.h"

namespace sol {

void ScrollViewController::Init(int count, Binder binder, float itemWidth, float itemHeight, float spacingX,
                                float spacingY, float leftMargin, float rightMargin, float topMargin,
                                float bottomMargin, int startIndex) {
    engine::Node* viewport = node()->Find("Viewport");
    engine::Node* content = node()->Find("Viewport/Content");
    if (viewport) {
        engine::Vec2 size = viewport->Size();
        viewportW_ = size.x;
        viewportH_ = size.y;
    }
    content_ = content;
    count_ = count;
    binder_ = std::move(binder);
    itemW_ = itemWidth;
    itemH_ = itemHeight;
    spacingX_ = spacingX;
    spacingY_ = spacingY;
    left_ = leftMargin;
    right_ = rightMargin;
    top_ = topMargin;
    bottom_ = bottomMargin;
    if (!content) return;

    if (count == 1) {
        perRow_ = 1;
        visibleRows_ = 1;
        pooledRows_ = 1;
    } else if (count > 1) {
        // As many as fit side by side, all of them when the row holds them, and at least one.
        perRow_ = 1;
        for (int i = 2; i <= count && W(i) <= viewportW_; ++i) perRow_ = i;
        for (int r = 1; r <= count - 1; ++r) {
            // The viewport ends inside row r + 1, so that row counts as visible and one spare row
            // is pooled. With a top margin of 20, items 100 high and gaps of 10, H(3) is 340 and
            // H(4) is 450, so a viewport of 400 gives 4 visible and 5 pooled rows.
            if (H(r) < viewportH_ && viewportH_ < H(r + 1)) {
                visibleRows_ = r + 1;
                pooledRows_ = r + 2;
                break;
            }
            if (std::fabs(H(r) - viewportH_) < 1) {
                visibleRows_ = r;
                pooledRows_ = r + 1;
                break;
            }
        }
    }
    totalRows_ = perRow_ > 0 ? (count + perRow_ - 1) / perRow_ : 0;
    // On a first Init this catches lists the loop found no match for, such as one shorter than the
    // viewport: every row gets its own items.
    if (visibleRows_ == 0 && pooledRows_ == 0) visibleRows_ = pooledRows_ = totalRows_;

    for (auto& item : pool_)
        if (auto* n = item.get()) engine::Destroy(n);
    pool_.clear();
    if (itemPrefab_) {
        for (int k = 0; k < perRow_ * pooledRows_; ++k) {
            // Tiles name atlas sprites as the views do.
            engine::Node* item = itemPrefab_->Instantiate(content, UIViewManager::Instance().prefabContext());
            if (!item) break;
            item->SetName("item" + std::to_string(k));
            // Anchor and pivot at the top left make positions count from the content's corner,
            // with y going negative downwards. Layout and OnScrolled depend on that.
            item->rect().anchorMin = item->rect().anchorMax = {0, 1};
            item->rect().pivot = {0, 1};
            item->rect().sizeDelta = {itemW_, itemH_};
            pool_.push_back(item);
        }
    }

    int t = totalRows_;
    auto& r = content->rect();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.pivot = {0, 1};
    // The anchors stretch the content over its parent, so sizeDelta.y is only the excess over the
    // viewport. Ten rows of 100 with gaps of 10 and a top margin of 20 in a viewport of 400 give
    // 1000 + 90 + 20 - 400 = 710.
    r.sizeDelta.y = t * itemH_ + std::max(t - 1, 0) * spacingY_ + top_ + bottom_ - viewportH_;

    // Has to precede Layout, which takes positions and indexes from firstRow_.
    ScrollToRow(startIndex);
    Layout();
    if (auto* scroll = GetComponent<engine::ScrollRect>()) {
        // Keeps a repeated Init from stacking handlers, but also drops listeners that other code
        // put on this scroll rect.
        scroll->RemoveAllListeners();
        engine::Ref<ScrollViewController> self(this);
        scroll->AddListener([self](engine::Vec2 p) {
            if (auto* me = self.get()) me->OnScrolled(p.y);
        });
    }
    if (initEnd_) initEnd_();
}

// Takes an item index, not a row, and only sets the offset and firstRow_; the items move when
// Layout runs.
bool ScrollViewController::ScrollToRow(int index) {
    if (index < 0 || pool_.empty() || perRow_ <= 0) {
        KPLog::LogFatal(KPErrorDomain::HandledExeption,
                        "错误，newItemIndex： " + std::to_string(index) + "， _itemObjects.Count： " +
                            std::to_string(pool_.size()) + ", itemCountPerRow: " + std::to_string(perRow_));
        return false;
    }
    // Puts the item's row near the middle, then clamps to the list. With 3 per row, 4 visible and
    // 8 total rows, item 20 is in row 6, giving 6 - 1 = 5, which is cut to 8 - 4 = 4.
    int f = index / perRow_ - (visibleRows_ - 1) / 2;
    if (totalRows_ < visibleRows_) f = 0;
    else if (f + visibleRows_ > totalRows_) f = totalRows_ - visibleRows_;
    f = std::max(f, 0);
    firstRow_ = f;
    float y = f == 0 ? 0.f : H(f);
    if (auto* c = content_.get()) c->rect().anchoredPosition.y = y;
    prevY_ = y;
    return true;
}

void ScrollViewController::ScrollToShowItemMiddle(int index) {
    if (ScrollToRow(index)) Layout();
}

void ScrollViewController::ResetContentPos() { ScrollToShowItemMiddle(0); }

// Pool slots past the last item, as in a partly filled last row, are hidden and never reach the
// binder.
void ScrollViewController::Bind(engine::Node* item, int index) {
    bool active = index < count_;
    item->SetActive(active);
    if (active && binder_) binder_(index, item);
}

void ScrollViewController::Layout() {
    for (int k = 0; k < static_cast<int>(pool_.size()); ++k) {
        engine::Node* item = pool_[k].get();
        if (!item) continue;
        // With 3 per row and firstRow_ 4, slot 7 shows item 19, in column 1 of row 6.
        int index = k + firstRow_ * perRow_;
        item->rect().anchoredPosition = {left_ + (k % perRow_) * (itemW_ + spacingX_),
                                         -(top_ + (k / perRow_ + firstRow_) * (itemH_ + spacingY_))};
        Bind(item, index);
    }
}

void ScrollViewController::OnScrolled(float y) {
    if (pool_.empty() || perRow_ <= 0) return;
    const int n = perRow_;
    const float step = pooledRows_ * (itemH_ + spacingY_);
    const float L = top_ + bottom_ + totalRows_ * itemH_ + (totalRows_ - 1) * spacingY_ - viewportH_;
    // An offset beyond either end is overscroll, where the direction of movement misleads: past
    // the bottom the forward branch is taken even while moving back, and above the top the
    // backward one.
    if ((y >= prevY_ && prevY_ >= 0) || prevY_ >= L) {
        engine::Node* first = pool_.front().get();
        // Moves the top row once it is half a gap above the viewport and a row below the pool
        // remains. At most one row moves per call.
        if (first && firstRow_ < totalRows_ - pooledRows_ &&
            y > itemH_ - first->rect().anchoredPosition.y + spacingY_ / 2) {
            std::vector<engine::Ref<engine::Node>> moved(pool_.begin(), pool_.begin() + n);
            pool_.erase(pool_.begin(), pool_.begin() + n);
            for (int j = 0; j < n; ++j) {
                engine::Node* item = moved[j].get();
                pool_.push_back(moved[j]);
                if (!item) continue;
                // Only y changes, since a whole row moves and each item keeps its column.
                item->rect().anchoredPosition.y -= step;
                Bind(item, j + n * (firstRow_ + pooledRows_));
            }
            ++firstRow_;
        }
    } else {
        engine::Node* last = pool_.back().get();
        // The mirror case: the last row's top edge lies more than half a gap below the viewport's
        // bottom.
        if (last && firstRow_ > 0 && viewportH_ < -(spacingY_ / 2) - last->rect().anchoredPosition.y - y) {
            for (int j = 0; j < n; ++j) {
                engine::Ref<engine::Node> ref = pool_.back();
                pool_.pop_back();
                pool_.insert(pool_.begin(), ref);
                engine::Node* item = ref.get();
                if (!item) continue;
                item->rect().anchoredPosition.y += step;
                item->SetActive(true);
                // Items come off the back, so indexes run downwards: with firstRow_ 4 and 3 per
                // row they are 11, 10, 9. Rows above the first are full, so no count check is
                // needed, but the item may have been hidden and is activated first.
                if (binder_) binder_(firstRow_ * n - 1 - j, item);
            }
            --firstRow_;
        }
    }
    prevY_ = y;
}

}  // namespace sol
