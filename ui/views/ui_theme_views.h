#pragma once
// The theme screens: the player picks card fronts, card backs and boards among the ones owned.
// UIThemeView (81014) previews each tap on the same screen and applies the picks on leaving;
// UINewThemeView (81056) opens the preview screen UIThemeShowView (81057) for each tap, whose
// "Set" applies the whole selection and "Cancel" drops it. Which of the two opens is the remote
// "theme_type" (ThemeSelectionHelper::GetThemeViewName).
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/routines/routine.h"
#include "engine/scene/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "resources/game_theme_manager.h"
#include "ui/ui_base_view.h"
#include "ui/ui_define.h"

namespace sol {

// Hooks for modules not built yet; the defaults write a log line.
struct ThemeViewServices {
    // SolitaireAb.ABLogFeatureAction (feature, action, value).
    std::function<void(const std::string&, const std::string&, int)> abFeatureAction;
    // The screens' analytics events (ThemeViewed, PageShow, ThemeFrontsCuted, ...).
    std::function<void(const std::string& name, const std::string& value)> logEvent;
    // The cell of a card in the preview atlas and in the card-front atlas (the table's layout
    // owns them). Default: the whole texture.
    std::function<engine::Rect(int cardId)> previewCardUv;
    std::function<engine::Rect(int cardId)> frontCardUv;
};
ThemeViewServices& GetThemeViewServices();

// The theme entry of the settings screen (and of anyone else who opens a theme screen): the
// loading window while the owned lists refresh, then the screen ThemeSelectionHelper names. A
// screen that cannot open closes the loading window again.
engine::Routine OpenThemeScreen(OpenFromPage from);
// Starts OpenThemeScreen on the UI root (for buttons).
void StartThemeEntry(OpenFromPage from);

// One tile of a theme grid: a card front (four sample cards), a card back or a board thumbnail
// with its "new" mark and a spinner while it loads.
class CardIndividualTheme : public engine::Component {
public:
    using OnClick = std::function<void(int themeId, engine::TexturePtr texture, engine::SpritePtr sprite)>;
    static constexpr float spinSpeed = 10;

    void Init(int kind, int themeId, OnClick onClick, std::function<void()> onLoadFailed);
    void UploadInit();
    void Press();
    void UnPress();
    void UploadFinished(const engine::TexturePtr& texture);
    void UploadFinished(const engine::SpritePtr& sprite, bool isNew);
    void Update() override;

    bool couldPress = false;
    int themeId = 0;
    int type = 0;
    int resId = 0;

private:
    void BoardShow(uint64_t generation);
    void Bind(engine::TexturePtr texture, engine::SpritePtr sprite);
    OnClick onClick_;
    std::function<void()> onLoadFailed_;
    engine::Ref<engine::Image> container_;
    engine::Ref<engine::Image> picture_;
    engine::Ref<engine::Node> newMark_;
    engine::Ref<engine::Node> spinner_;
    // A recycled tile ignores answers meant for the item it showed before.
    uint64_t generation_ = 0;
};

class UIThemeBaseView : public UIBaseView {
public:
    bool Init() override;
    void OnOpening() override;
    void OnOpened() override;
    void OnBackPressed() override { OnLeave(); }

    void OnFrontsTab(bool log) { ChooseTab(0, log); }
    void OnBacksTab(bool log) { ChooseTab(1, log); }
    void OnBoardsTab(bool log) { ChooseTab(2, log); }
    virtual void OnLeave() {}

    void ShowScrollViewOf(int kind);
    void RefreshTabButtons(const std::string& tabName);
    void SetTabTextAlpha(const std::string& tabName, bool on);
    bool listsReady() const { return listsReady_; }

    const std::vector<int>* frontIds = nullptr;
    const std::vector<int>* backIds = nullptr;
    const std::vector<BackgroundThemeInfo>* boards = nullptr;
    OpenFromPage fromPage = OpenFromPage::Setting;

protected:
    struct GridRow {
        float padLeft, padRight, padTop, padBottom, cellX, cellY, spacingX, spacingY;
    };
    virtual void BindButtons();
    virtual void WaitThemeDataDone() {}
    virtual void AfterInitGrids() {}
    // The grid rows of the fronts, backs and boards, in that order.
    virtual const GridRow* Rows() const = 0;
    const GridRow* Row(int kind) const { return kind >= 0 && kind < 3 ? &Rows()[kind] : nullptr; }
    virtual const char* GridKindError() const = 0;
    virtual void OnTileClick(int kind, engine::Node* tile, int themeId, engine::TexturePtr texture,
                             engine::SpritePtr sprite) = 0;
    virtual const char* LoadFailedPrefix() const = 0;
    engine::Routine InitList();
    void InitGrid(int kind, int count);
    void InitGrids();
    void SetDefaultBackground();
    void ChooseTab(int kind, bool log);
    engine::Node* ScrollViewOf(int kind) const;
    void UnPressAll(int kind);
    void Event(const std::string& name, const std::string& value = {}) const;
    void AbBoardChange() const;
    bool IsChapter() const;
    void HideBoardsTab(engine::Node* taking, engine::Node* other);

    engine::Ref<engine::Button> frontsButton_, backsButton_, boardsButton_;
    bool listsReady_ = false;
};

class UIThemeView : public UIThemeBaseView {
public:
    static constexpr GridRow kFront{60, 60, 173, 173, 482, 234, 80, 71};
    static constexpr GridRow kBack{78, 78, 164, 164, 268, 410, 104, 102};
    static constexpr GridRow kBoard{78, 78, 164, 164, 268, 410, 104, 102};

    bool Init() override;
    void OnLeave() override;

    int pickedFrontThemeId = 0, pickedBackThemeId = 0, pickedBoardThemeId = 0;
    bool isApplying = false;
    bool frontApplied = false, backApplied = false, boardApplied = false;

protected:
    void BindButtons() override;
    void WaitThemeDataDone() override;
    void AfterInitGrids() override;
    const GridRow* Rows() const override {
        static constexpr GridRow rows[] = {kFront, kBack, kBoard};
        return rows;
    }
    const char* GridKindError() const override { return "旧主题风格主题类型错误： "; }
    const char* LoadFailedPrefix() const override { return "图片加载失败： "; }
    void OnTileClick(int kind, engine::Node* tile, int themeId, engine::TexturePtr texture,
                     engine::SpritePtr sprite) override;

private:
    void ShowPreviewFront(const engine::TexturePtr& texture);
    void ShowPreviewBack(const engine::TexturePtr& texture);
    engine::Routine WaitApplied();
    engine::Ref<engine::Node> preview_;
};

class UINewThemeView : public UIThemeBaseView {
public:
    static constexpr GridRow kFront{191, 191, 90, 90, 800, 308, 0, 100};
    static constexpr GridRow kBack{77, 77, 90, 101, 202, 309, 72, 90};
    static constexpr GridRow kBoard{77, 77, 101, 101, 269, 411, 107, 90};

    void OnLeave() override;

protected:
    void BindButtons() override;
    void AfterInitGrids() override;
    const GridRow* Rows() const override {
        static constexpr GridRow rows[] = {kFront, kBack, kBoard};
        return rows;
    }
    const char* GridKindError() const override { return "新主题风格主题类型错误： "; }
    const char* LoadFailedPrefix() const override { return "图片加载失败："; }
    void OnTileClick(int kind, engine::Node* tile, int themeId, engine::TexturePtr texture,
                     engine::SpritePtr sprite) override;
};

class UIThemeShowView : public UIBaseView {
public:
    bool Init() override;
    void OnOpening() override;
    void OnClosed() override;
    void OnBackPressed() override { OnCancel(); }
    void OnCancel();
    void OnSet();

    bool isApplying = false;
    bool frontApplied = false, backApplied = false, boardApplied = false;

private:
    engine::Routine WaitApplied();
    engine::Ref<engine::Image> bgImage_;
    engine::Ref<engine::Node> cards_;
};

}  // namespace sol
