/*
 * Lists card fronts, backs and boards as tiles, previews a choice and applies it through
 * GameThemeManager. The base view loads the id lists in a routine and builds one grid per kind;
 * each tile loads its own picture and reports taps to OnTileClick. The old screen gathers picks
 * and applies them on leaving, while the new one puts them into ThemeSelectionHelper and opens the
 * preview screen, whose set button applies them. Both start their refreshes and wait in
 * WaitApplied until three flags are set, with isApplying keeping a second start out.
 */
#include "ui/views/ui_theme_views.h"

#include <algorithm>

#include "core/player/user_behaviour_counters.h"
#include "core/prefs/game_prefs_store.h"
#include "engine/fx/sorting_layer.h"
#include "engine/scene/node.h"
#include "engine/time/time.h"
#include "engine/ui/text.h"
#include "foundation/game/string_parse_utils.h"
#include "foundation/log/kp_log.h"
#include "resources/theme_selection_helper.h"
#include "ui/game_end_services.h"
#include "ui/loading_mgr.h"
#include "ui/ui_hooks.h"
#include "ui/ui_message.h"
#include "ui/ui_view_manager.h"
#include "ui/widgets/scroll_view_controller.h"

namespace sol {
namespace {

using engine::Node;
constexpr int kRes = KPErrorDomain::KPErrorDomain_Res;
constexpr int kHandled = KPErrorDomain::HandledExeption;
// Both tables are indexed by kind: 0 fronts, 1 backs, 2 boards. The event names in ChooseTab and
// the list choice in InitGrid rely on the same order.
constexpr const char* kTabNames[] = {"FrontsButton", "BacksButton", "BoardsButton"};
constexpr const char* kScrollNames[] = {"FrontScrollView", "BackScrollView", "BoardScrollView"};
constexpr const char* kSettingView = "UISettingView";

GameThemeManager* Themes() { return GameThemeManager::Instance(); }

// Used for log text only; any kind other than 0 and 1 is named as a background.
const char* KindName(int kind) {
    switch (kind) {
        case 0:
            return "PokeFront";
        case 1:
            return "PokeBack";
        default:
            return "PokeBackground";
    }
}

// Null when the root, the node or the component is missing, so a caller needs just one test.
template <class T>
T* At(Node* root, const std::string& path) {
    Node* n = root ? root->Find(path) : nullptr;
    return n ? n->GetComponent<T>() : nullptr;
}

void Bind(engine::Button* b, std::function<void()> f) {
    if (b) b->AddListener(std::move(f));
}

// One texture holds several cards and uvRect cuts out cardId. Without the service the full rect is
// used and the whole texture shows.
void SetPreviewCard(engine::RawImage* img, const engine::TexturePtr& tex, int cardId) {
    if (!img) return;
    img->texture = tex;
    const auto& uv = GetThemeViewServices().previewCardUv;
    img->uvRect = uv ? uv(cardId) : engine::Rect{0, 0, 1, 1};
}

// Selection is shown by the alpha of the frame alone; its node stays active.
void SetClear(engine::Image* img) {
    if (img) img->color = engine::Color{1, 1, 1, 0};
}
void SetSelected(engine::Image* img) {
    if (img) img->color = engine::Color::White();
}

}  // namespace

// One instance shared by all users, created at the first call. Its functions may be empty, so the
// code here tests them before calling.
ThemeViewServices& GetThemeViewServices() {
    static ThemeViewServices s;
    return s;
}

engine::Routine OpenThemeScreen(OpenFromPage from) {
    // This Open is matched by the Close in UIThemeBaseView::OnOpened once the screen is up, or by
    // the one in the callback below when it cannot open.
    LoadingMgr::Open();
    if (GameThemeManager* m = Themes()) co_await m->CheckNewValidTheme();
    const std::string name = ThemeSelectionHelper::GetThemeViewName();
    UIViewManager::Instance().Open(name, std::make_shared<FromMsg>(from), [](const std::string& failed) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_UI, "theme screen " + failed + " did not open");
        LoadingMgr::Close();
    });
    // The click is counted and logged one frame later, and also when the screen failed to open,
    // since the result is not looked at here.
    co_await engine::NextFrame{};
    GamePrefsStore::SetThemeClickTimes(GamePrefsStore::GetThemeClickTimes() + 1);
    if (GetThemeViewServices().logEvent) GetThemeViewServices().logEvent("SettingThemeClicked", "");
}

void StartThemeEntry(OpenFromPage from) {
    Node* root = UIViewManager::Instance().GetUIRoot();
    // The routine runs under the UI root's owner id and not under that of the screen the tap came
    // from, so it is not tied to that screen.
    engine::Routines::Start(root ? root->ownerId() : engine::OwnerId{}, OpenThemeScreen(from));
}

// ---- tile ----------------------------------------------------------------------------------------

void CardIndividualTheme::Init(int kind, int id, OnClick onClick, std::function<void()> onLoadFailed) {
    // Also runs on a tile that is used again for another theme: the fields are overwritten, and
    // UploadInit makes loads still under way for the earlier theme stale.
    type = kind;
    themeId = id;
    onClick_ = std::move(onClick);
    onLoadFailed_ = std::move(onLoadFailed);
    resId = themeId + GameThemeManager::kThemeOffset;
    container_ = At<engine::Image>(node(), "Container");
    // Only board tiles have a picture, a new mark and a spinner. For the other kinds these are not
    // looked up, and their users test for null.
    if (type == GameThemeManager::PokeBackground) {
        picture_ = At<engine::Image>(node(), "image");
        newMark_ = node()->Find("image/mark");
        spinner_ = node()->Find("image/RotationImage");
    }
    UploadInit();
}

void CardIndividualTheme::UploadInit() {
    // Each load gets its own number. If load 4 is still running when the tile is set up again,
    // generation_ becomes 5 and the late result of load 4 is dropped.
    const uint64_t generation = ++generation_;
    // UnPress acts only while couldPress is true, so it has to come before the flag is cleared;
    // otherwise a reused tile would keep the selection frame of its earlier theme.
    if (couldPress) UnPress();
    couldPress = false;
    // Bind adds the listener again once the picture is there. Until then a tap cannot pick the
    // theme the tile showed before.
    if (auto* b = GetComponent<engine::Button>()) b->RemoveAllListeners();
    GameThemeManager* m = Themes();
    if (!m) return;
    if (type == GameThemeManager::PokeBackground) {
        if (auto* p = picture_.get()) p->sprite = nullptr;
        if (auto* n = newMark_.get()) n->SetActive(false);
        if (auto* n = spinner_.get()) n->SetActive(true);
        auto record = m->GetBackgroundByResId(resId);
        if (!record) return;
        // The default stands in for a record without a wait colour, which fills the tile until the
        // picture arrives.
        if (record->defaultWaitColor.empty()) record->defaultWaitColor = GameThemeManager::defaultColor;
        if (auto* p = picture_.get()) p->color = StringParseUtils::ParseColor(record->defaultWaitColor);
        const int picIndex = m->GetPicIndex(resId);
        auto& helper = ThemeSelectionHelper::Instance();
        // A small picture already in memory is shown at once. Otherwise the load ends in the same
        // BoardShow, carrying the generation it was started for.
        if (helper.HasSmallBackground(picIndex)) {
            BoardShow(generation);
        } else {
            engine::Ref<CardIndividualTheme> self(this);
            helper.LoadSmallThemePics(picIndex, [self, generation] {
                if (auto* t = self.get()) t->BoardShow(generation);
            });
        }
        return;
    }
    // loadId is what gets loaded: a separate preview texture for a front, the theme itself for a
    // back. inUse is the resource id applied now and is compared with this tile's resId to decide
    // on the frame.
    int loadId = 0, inUse = 0;
    if (type == GameThemeManager::PokeFront) {
        auto pair = m->GetPokerFrontByResId(resId);
        loadId = pair ? pair->previewResId : 0;
        inUse = m->pokerFront ? m->pokerFront->id : 0;
    } else {
        loadId = resId;
        inUse = m->backThemeResId;
    }
    // A front without a record or preview has nothing to load, so the tile is hidden instead of
    // staying empty.
    if (loadId == 0 || resId == 0) {
        node()->SetActive(false);
        KPLog::LogFatal(kRes, "resId: " + std::to_string(inUse) + ", loadResId: " + std::to_string(loadId) +
                                  " bug, themetype: " + KindName(type));
        return;
    }
    engine::Ref<CardIndividualTheme> self(this);
    GameThemeManager::RequestTheme(loadId, [self, generation, inUse](engine::assets::AssetPtr a) {
        CardIndividualTheme* t = self.get();
        // The tile may be gone or may show another theme by now; both are sorted out before
        // anything is touched.
        if (!t || t->generation_ != generation) return;
        engine::TexturePtr tex = GameThemeManager::TextureOf(a);
        if (!tex) {
            if (t->onLoadFailed_) t->onLoadFailed_();
            return;
        }
        // Sets couldPress, so it must come before Press and UnPress, which do nothing without it.
        t->UploadFinished(tex);
        if (inUse == t->resId) t->Press();
        else t->UnPress();
        t->Bind(tex, nullptr);
    });
}

void CardIndividualTheme::Bind(engine::TexturePtr texture, engine::SpritePtr sprite) {
    auto* b = GetComponent<engine::Button>();
    if (!b) return;
    // Replaces the old listener; with two of them a single tap would be reported twice. Fronts and
    // backs bring a texture and boards a sprite, and the other argument is null.
    b->RemoveAllListeners();
    engine::Ref<CardIndividualTheme> self(this);
    b->AddListener([self, texture, sprite] {
        CardIndividualTheme* t = self.get();
        if (t && t->couldPress && t->onClick_) t->onClick_(t->themeId, texture, sprite);
    });
}

void CardIndividualTheme::BoardShow(uint64_t generation) {
    // Both the direct call and the load callback pass through here, so this one check covers a
    // tile that was set up anew in the meantime.
    if (generation != generation_) return;
    GameThemeManager* m = Themes();
    if (!m) return;
    auto current = m->GetCurrentBackground();
    const int inUse = current ? current->id : 0;
    engine::SpritePtr picture = ThemeSelectionHelper::Instance().GetSmallBackground(m->GetPicIndex(resId));
    // The picture can be missing even after the load has reported back. couldPress then stays
    // false, so the spinner goes on turning and the tile cannot be chosen.
    if (!picture) {
        if (onLoadFailed_) onLoadFailed_();
        return;
    }
    auto record = m->GetBackgroundByResId(resId);
    // Comes before Bind and Press because it sets couldPress. A missing record counts as not new.
    UploadFinished(picture, record && record->isNew);
    Bind(nullptr, picture);
    if (inUse == resId) Press();
    else UnPress();
}

void CardIndividualTheme::Press() {
    if (couldPress) SetSelected(container_.get());
}
void CardIndividualTheme::UnPress() {
    if (couldPress) SetClear(container_.get());
}

void CardIndividualTheme::UploadFinished(const engine::TexturePtr& texture) {
    couldPress = true;
    if (type == GameThemeManager::PokeFront) {
        // The four cards share the texture. Node names count from 1 and cardIds from 0, so
        // CardFront1 shows cardIds[0].
        for (int i = 0; i < 4; ++i)
            SetPreviewCard(At<engine::RawImage>(node(), "Cards/CardFront" + std::to_string(i + 1)), texture,
                           GameThemeManager::cardIds[static_cast<size_t>(i)]);
    } else if (auto* img = At<engine::RawImage>(node(), "image")) {
        img->texture = texture;
        // A back fills its whole texture, so nothing is cut out.
        img->uvRect = {0, 0, 1, 1};
    }
}

void CardIndividualTheme::UploadFinished(const engine::SpritePtr& sprite, bool isNew) {
    couldPress = true;
    if (auto* n = spinner_.get()) n->SetActive(false);
    if (auto* p = picture_.get()) {
        // White replaces the wait colour set in UploadInit, which would otherwise tint the
        // picture.
        p->color = engine::Color::White();
        p->sprite = sprite;
    }
    if (auto* n = newMark_.get()) n->SetActive(isNew);
}

void CardIndividualTheme::Update() {
    // Only a board tile that is still loading turns its spinner. With a spinSpeed of 2, a frame of
    // 1/30 second turns it by 2 * 60 / 30 = 4 degrees, as much as two frames of 1/60 second.
    if (couldPress || type != GameThemeManager::PokeBackground) return;
    // spinSpeed is degrees per frame at 60 frames a second: the same turn at any frame rate.
    if (Node* s = spinner_.get()) s->rect().rotation -= spinSpeed * 60.f * engine::Time::deltaTime();
}

// ---- base ----------------------------------------------------------------------------------------

bool UIThemeBaseView::Init() {
    if (!UIBaseView::Init()) return false;
    SetDefaultBackground();
    BindButtons();
    // All three lists are required, even in the challenge mode where the boards tab is hidden. A
    // template lacking one fails here and not later with an empty tab.
    for (const char* name : kScrollNames)
        if (!At<ScrollViewController>(node(), name)) {
            KPLog::LogFatal(KPErrorDomain::KPErrorDomain_UI,
                            std::string("theme screen template lacks ") + name);
            return false;
        }
    return true;
}

void UIThemeBaseView::SetDefaultBackground() {
    auto* img = GetComponent<engine::Image>();
    GameThemeManager* m = Themes();
    // Without a manager or a default picture the background of the template stays.
    if (img && m && m->GetDefaultBackgroundTheme()) {
        img->sprite = m->GetDefaultBackgroundTheme();
        img->color = engine::Color::White();
    }
}

void UIThemeBaseView::BindButtons() {
    engine::Ref<UIThemeBaseView> self(this);
    Bind(At<engine::Button>(node(), "TopBar/BackButton"), [self] {
        if (auto* v = self.get()) v->OnLeave();
    });
    frontsButton_ = At<engine::Button>(node(), kTabNames[0]);
    backsButton_ = At<engine::Button>(node(), kTabNames[1]);
    boardsButton_ = At<engine::Button>(node(), kTabNames[2]);
    Bind(frontsButton_.get(), [self] {
        if (auto* v = self.get()) v->OnFrontsTab(true);
    });
    Bind(backsButton_.get(), [self] {
        if (auto* v = self.get()) v->OnBacksTab(true);
    });
    Bind(boardsButton_.get(), [self] {
        if (auto* v = self.get()) v->OnBoardsTab(true);
    });
}

// Without a playMode service the screen behaves as it does outside the challenge mode.
bool UIThemeBaseView::IsChapter() const {
    const auto& mode = GameThemeManager::Services().playMode;
    return mode && mode() == 1;
}

// Two tabs in the challenge mode: `taking` moves into the boards tab's place and takes its look;
// both share the row.
void UIThemeBaseView::HideBoardsTab(Node* taking, Node* other) {
    Node* boards = boardsButton_ ? boardsButton_->node() : nullptr;
    if (!boards || !taking || !other) return;
    if (auto* from = boards->GetComponent<engine::Image>())
        if (auto* to = taking->GetComponent<engine::Image>()) to->sprite = from->sprite;
    // Widths come from the distance to the anchor: a boards tab at x = 360 gives `taking` that
    // place and a width of 360, and `other` at x = -360 stays put and also gets 360. std::abs is
    // needed for the tab on the negative side.
    taking->rect().anchoredPosition = boards->rect().anchoredPosition;
    taking->rect().sizeDelta.x = std::abs(boards->rect().anchoredPosition.x);
    other->rect().sizeDelta.x = std::abs(other->rect().anchoredPosition.x);
    boards->SetActive(false);
}

void UIThemeBaseView::OnOpening() {
    UIBaseView::OnOpening();
    // Cleared before the routine starts, because a routine that gets through without waiting sets
    // it to true at once, and the gift check below reads it.
    listsReady_ = false;
    engine::Routines::Start(ownerId(), InitList());
    Event("ThemeViewed");
    UserBehaviourCounters::SetInMainPage(0);
    Event("PageShow", "theme");
    // Without a message fromPage keeps its value. OnLeave uses it later to decide whether the
    // settings open again.
    if (auto* from = MsgAs<FromMsg>()) fromPage = from->fromPage;
    // Sent by a gift's toast: the gift's kind shows while the lists load. The starting tab of the
    // lists replaces it, so lists that are ready already keep theirs.
    if (fromPage == OpenFromPage::Game && !listsReady_)
        if (auto unlock = GameEndServices::Gifts().GetLastUnlockModel();
            unlock && unlock->Type >= 0 && unlock->Type <= 2)
            ChooseTab(unlock->Type, false);
}

void UIThemeBaseView::OnOpened() {
    UIBaseView::OnOpened();
    LoadingMgr::Close();
}

// Events go to the installed logger, or to the log as text when there is none.
void UIThemeBaseView::Event(const std::string& name, const std::string& value) const {
    if (GetThemeViewServices().logEvent) GetThemeViewServices().logEvent(name, value);
    else KPLog::Log("theme screen event " + name + (value.empty() ? "" : " " + value));
}

void UIThemeBaseView::AbBoardChange() const {
    if (GetThemeViewServices().abFeatureAction)
        GetThemeViewServices().abFeatureAction("feature-7dk03denc", "change_background", 1);
    else KPLog::Log("ab feature action feature-7dk03denc change_background 1");
}

engine::Routine UIThemeBaseView::InitList() {
    GameThemeManager* m = Themes();
    if (!m) co_return;
    co_await m->CheckNewValidTheme();
    double waited = 0;
    // Polls every 0.02 seconds and gives up after about 0.5, some 25 rounds. The grids are then
    // built from whatever the lists hold.
    while (!m->isThemeDataLoaded && waited < 0.5) {
        co_await engine::WaitSeconds{0.02};
        waited += 0.02;
    }
    // These point at the manager's own lists and are not copies. A tile filled later reads the
    // current content, which is why the grid callback checks each index against the size again.
    frontIds = &m->frontIdList;
    backIds = &m->backIdList;
    boards = &m->boardList;
    // Runs before the grids because the old screen takes its picks here and AfterInitGrids uses
    // them.
    WaitThemeDataDone();
    InitGrids();
    listsReady_ = true;
}

void UIThemeBaseView::InitGrids() {
    InitGrid(2, boards ? static_cast<int>(boards->size()) : 0);
    InitGrid(0, frontIds ? static_cast<int>(frontIds->size()) : 0);
    InitGrid(1, backIds ? static_cast<int>(backIds->size()) : 0);
    // Comes last: the derived screens choose their starting tab in it.
    AfterInitGrids();
}

engine::Node* UIThemeBaseView::ScrollViewOf(int kind) const {
    // An unknown kind is logged and treated as boards, so the index below stays within the table.
    if (kind < 0 || kind > 2) {
        KPLog::LogFatal(kHandled, "theme type error: " + std::to_string(kind));
        kind = 2;
    }
    return node()->Find(kScrollNames[kind]);
}

void UIThemeBaseView::InitGrid(int kind, int count) {
    // The row holds cell size, spacing and padding for the kind. Null means this screen has no
    // layout for it, so no grid is built.
    const GridRow* row = Row(kind);
    if (!row) {
        KPLog::LogFatal(kHandled, GridKindError() + std::to_string(kind));
        return;
    }
    Node* list = ScrollViewOf(kind);
    auto* grid = list ? list->GetComponent<ScrollViewController>() : nullptr;
    if (!grid) return;
    engine::Ref<UIThemeBaseView> self(this);
    grid->Init(
        count,
        [self, kind](int i, Node* tile) {
            UIThemeBaseView* v = self.get();
            if (!v || i < 0) return;
            // 0 stands for no theme. It remains when the index is past the end of the list or the
            // list is not there, and the tile is then left untouched.
            int resId = 0;
            if (kind == 0 && v->frontIds && i < static_cast<int>(v->frontIds->size()))
                resId = (*v->frontIds)[i];
            if (kind == 1 && v->backIds && i < static_cast<int>(v->backIds->size())) resId = (*v->backIds)[i];
            if (kind == 2 && v->boards && i < static_cast<int>(v->boards->size())) resId = (*v->boards)[i].id;
            if (resId == 0) return;
            auto* t = tile->GetComponent<CardIndividualTheme>();
            if (!t) t = tile->AddComponent<CardIndividualTheme>();
            // The node is held by a Ref because the tap comes much later; OnTileClick may
            // therefore get a null tile and has to test it.
            engine::Ref<Node> tileRef(tile);
            t->Init(
                kind, GameThemeManager::ResIdToThemeId(resId),
                [self, kind, tileRef](int themeId, engine::TexturePtr tex, engine::SpritePtr sprite) {
                    if (auto* view = self.get()) view->OnTileClick(kind, tileRef.get(), themeId, tex, sprite);
                },
                [self, resId] {
                    if (auto* view = self.get())
                        KPLog::LogFatal(kRes, view->LoadFailedPrefix() + std::to_string(resId));
                });
        },
        row->cellX, row->cellY, row->spacingX, row->spacingY, row->padLeft, row->padRight, row->padTop,
        row->padBottom, 0);
}

void UIThemeBaseView::ShowScrollViewOf(int kind) {
    if (kind < 0 || kind > 2) return;
    // One list is made active and the other two inactive; with a kind out of range, the visible
    // list stays.
    for (int k = 0; k < 3; ++k)
        if (Node* n = node()->Find(kScrollNames[k])) n->SetActive(k == kind);
}

void UIThemeBaseView::SetTabTextAlpha(const std::string& tabName, bool on) {
    if (auto* t = At<engine::Text>(node(), tabName + "/Text"))
        t->color = engine::Color{1, 1, 1, on ? 1.f : 0.2f};
}

void UIThemeBaseView::RefreshTabButtons(const std::string& tabName) {
    std::string chosen = tabName;
    // An unknown name is logged and replaced by the fronts tab, so that one tab is still lit.
    if (std::find(std::begin(kTabNames), std::end(kTabNames), tabName) == std::end(kTabNames)) {
        KPLog::LogFatal(kHandled,
                        "ButtonColorRefresh(), error, selectedButton is not one of "
                        "FrontsButton，BacksButton，BoardsButton");
        chosen = kTabNames[0];
    }
    for (const char* name : kTabNames) {
        const bool on = chosen == name;
        // The chosen tab is drawn lit, the others dimmed.
        if (auto* img = At<engine::Image>(node(), name))
            img->color = engine::Color{1, 1, 1, on ? 1.f : 0.35f};
        SetTabTextAlpha(name, on);
    }
}

// kind indexes the tables without a check and must be 0, 1 or 2; OnOpening tests a gift's type
// before passing it on. `log` is false when the screen chooses the tab itself.
void UIThemeBaseView::ChooseTab(int kind, bool log) {
    static const char* kEvents[] = {"ThemeFrontsCuted", "ThemeBacksCuted", "ThemeBoardsCuted"};
    RefreshTabButtons(kTabNames[kind]);
    ShowScrollViewOf(kind);
    if (log) Event(kEvents[kind]);
}

void UIThemeBaseView::UnPressAll(int kind) {
    // Reaches the tiles that are direct children of Content at this moment. UnPress itself skips
    // those still loading.
    Node* content = node()->Find(std::string(kScrollNames[kind]) + "/Viewport/Content");
    if (!content) return;
    for (const auto& child : content->children())
        if (auto* t = child->GetComponent<CardIndividualTheme>()) t->UnPress();
}

// ---- old theme screen ----------------------------------------------------------------------------

bool UIThemeView::Init() {
    if (!UIThemeBaseView::Init()) return false;
    preview_ = node()->Find("CurrentThemeBackground");
    return true;
}

void UIThemeView::BindButtons() {
    // The base call comes first, since it finds the tab buttons tested below.
    UIThemeBaseView::BindButtons();
    if (IsChapter() && frontsButton_ && backsButton_)
        HideBoardsTab(backsButton_->node(), frontsButton_->node());
}

void UIThemeView::WaitThemeDataDone() {
    GameThemeManager* m = Themes();
    if (!m) return;
    // The picks start at the themes in use, so leaving without a tap compares equal in OnLeave and
    // does not count as a change.
    pickedFrontThemeId = m->frontThemeId;
    pickedBackThemeId = m->backThemeId;
    pickedBoardThemeId = m->boardThemeId;
}

void UIThemeView::ShowPreviewFront(const engine::TexturePtr& texture) {
    Node* p = preview_.get();
    if (!p) return;
    const auto& kids = p->children();
    // The last child gets no front: with five children, those at index 0 to 3 are filled. cardIds
    // limits the loop as well.
    for (size_t i = 0; i + 1 < kids.size() && i < GameThemeManager::cardIds.size(); ++i)
        SetPreviewCard(At<engine::RawImage>(kids[i].get(), "CardFront"), texture,
                       GameThemeManager::cardIds[i]);
}

void UIThemeView::ShowPreviewBack(const engine::TexturePtr& texture) {
    if (auto* img = At<engine::RawImage>(preview_.get(), "CardBackShadow/CardBack")) img->texture = texture;
}

void UIThemeView::AfterInitGrids() {
    GameThemeManager* m = Themes();
    if (m) {
        if (m->pokerFront) {
            engine::Ref<UIThemeView> self(this);
            // The texture may arrive after the screen has closed, so the view is looked up again
            // in the callback.
            GameThemeManager::RequestTheme(m->pokerFront->previewResId, [self](engine::assets::AssetPtr a) {
                if (auto* v = self.get())
                    if (auto t = GameThemeManager::TextureOf(a)) v->ShowPreviewFront(t);
            });
        } else {
            KPLog::LogFatal(kRes, "current pokerFront is null");
        }
        if (auto* img = preview_ ? preview_->GetComponent<engine::Image>() : nullptr) {
            img->sprite = m->GetBoardTheme();
            img->color = engine::Color::White();
        }
        // The board in use is pooled under its resource id, as OnTileClick does with each board it
        // loads.
        m->AddSpritePool(GameThemeManager::ThemeIdToResId(pickedBoardThemeId), m->GetBoardTheme());
        ShowPreviewBack(m->GetBackTheme());
    }
    // false means the tab was not tapped; the tab buttons pass true.
    OnFrontsTab(false);
}

void UIThemeView::OnTileClick(int kind, Node* tile, int themeId, engine::TexturePtr texture,
                              engine::SpritePtr) {
    auto* t = tile ? tile->GetComponent<CardIndividualTheme>() : nullptr;
    // All frames of this kind go off before the tapped tile gets its own, so one pick per kind is
    // marked. Picks are only remembered and previewed here; OnLeave applies them.
    UnPressAll(kind);
    if (kind == 0) {
        pickedFrontThemeId = themeId;
        if (t) t->Press();
        ShowPreviewFront(texture);
    } else if (kind == 1) {
        pickedBackThemeId = themeId;
        if (t) t->Press();
        ShowPreviewBack(texture);
    } else {
        pickedBoardThemeId = themeId;
        if (t) t->Press();
        // The mark goes off and the status becomes 0 at the tap itself, before the board has
        // loaded and whether or not it is applied later.
        if (Node* mark = tile ? tile->Find("image/mark") : nullptr) mark->SetActive(false);
        const int resId = GameThemeManager::ThemeIdToResId(themeId);
        GameThemeManager::SetBackgroundStatus(resId, 0);
        engine::Ref<UIThemeView> self(this);
        // The sprite handed over by the tile is the small picture, so the preview loads the full
        // board by its resource id.
        GameThemeManager::RequestTheme(
            resId, engine::assets::AssetType::Sprite, [self, resId](engine::assets::AssetPtr a) {
                UIThemeView* v = self.get();
                engine::SpritePtr sprite = GameThemeManager::SpriteOf(a);
                if (!sprite) {
                    KPLog::LogFatal(kRes, "resId: " + std::to_string(resId) + "bug，加载失败");
                    return;
                }
                if (!v) return;
                if (auto* img = v->preview_ ? v->preview_->GetComponent<engine::Image>() : nullptr)
                    img->sprite = sprite;
                if (GameThemeManager* m = Themes()) m->AddSpritePool(resId, sprite);
            });
    }
}

void UIThemeView::OnLeave() {
    // Further taps on back are ignored while the refreshes run. WaitApplied clears the flag and
    // closes the screen.
    if (isApplying) return;
    GameThemeManager* m = Themes();
    if (!m) {
        Close();
        return;
    }
    isApplying = true;
    // The challenge table keeps its own board: the free-play pick does not go over it.
    const bool applyBoard = !IsChapter();
    // False throughout the challenge mode, where a board picked earlier is neither counted nor
    // applied.
    const bool boardDiffers = applyBoard && pickedBoardThemeId != m->boardThemeId;
    if (boardDiffers || pickedBackThemeId != m->backThemeId || pickedFrontThemeId != m->frontThemeId) {
        if (boardDiffers) AbBoardChange();
        UserBehaviourCounters::MarkThemeChanged();
    }
    // Cleared before the refreshes start: one that calls back at once would otherwise have its
    // flag wiped, and WaitApplied would wait forever.
    frontApplied = backApplied = boardApplied = false;
    engine::Ref<UIThemeView> self(this);
    m->RefreshFront(m->GetPokerFrontByResId(GameThemeManager::ThemeIdToResId(pickedFrontThemeId)), [self] {
        if (auto* v = self.get()) v->frontApplied = true;
    });
    m->RefreshBack(GameThemeManager::ThemeIdToResId(pickedBackThemeId), [self] {
        if (auto* v = self.get()) v->backApplied = true;
    });
    if (applyBoard) {
        m->RefreshBoard(false, m->GetBackgroundByResId(GameThemeManager::ThemeIdToResId(pickedBoardThemeId)),
                        [self](bool) {
                            // The bool is ignored; the flag says only that the refresh has
                            // reported back.
                            if (auto* v = self.get()) v->boardApplied = true;
                        });
    } else {
        // No refresh was started for the board, so nothing else would set this flag and end the
        // wait.
        boardApplied = true;
    }
    engine::Routines::Start(ownerId(), WaitApplied());
}

engine::Routine UIThemeView::WaitApplied() {
    while (!(frontApplied && backApplied && boardApplied)) co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    frontApplied = backApplied = boardApplied = false;
    isApplying = false;
    if (GameThemeManager* m = Themes()) m->ClearBackgroundCache();
    // Taken before Close, so the step after it does not depend on this view any more.
    const bool toSettings = fromPage == OpenFromPage::Game;
    UIViewManager::Instance().Close(GetName());
    if (toSettings) UIViewManager::Instance().Open(kSettingView);
}

// ---- new theme screen ----------------------------------------------------------------------------

void UINewThemeView::BindButtons() {
    UIThemeBaseView::BindButtons();
    // Here the fronts tab moves into the place of the boards; on the old screen it is the backs
    // tab.
    if (IsChapter() && frontsButton_ && backsButton_)
        HideBoardsTab(frontsButton_->node(), backsButton_->node());
}

void UINewThemeView::AfterInitGrids() {
    // The boards tab is hidden in the challenge mode, so the screen starts on the fronts there.
    if (IsChapter()) OnFrontsTab(false);
    else OnBoardsTab(false);
}

void UINewThemeView::OnTileClick(int kind, Node* tile, int themeId, engine::TexturePtr, engine::SpritePtr) {
    auto& helper = ThemeSelectionHelper::Instance();
    const int resId = GameThemeManager::ThemeIdToResId(themeId);
    // Only the id of the tapped kind changes. The other two keep what the helper held, and the
    // preview shows all three together.
    if (kind == 0) helper.selectedFrontId = resId;
    if (kind == 1) helper.selectedBackId = resId;
    if (kind == 2) {
        helper.selectedBoardId = resId;
        if (Node* mark = tile ? tile->Find("image/mark") : nullptr) mark->SetActive(false);
        GameThemeManager::SetBackgroundStatus(resId, 0);
    }
    // The message is handed on because the preview reads fromPage from it to decide whether the
    // settings open afterwards.
    UIViewManager::Instance().Open("UIThemeShowView", GetMsg());
}

void UINewThemeView::OnLeave() {
    // Nothing is applied on this way out; that happens only through the set button of the preview.
    const bool toSettings = fromPage == OpenFromPage::Game;
    UIViewManager::Instance().Close(GetName());
    if (toSettings) UIViewManager::Instance().Open(kSettingView);
}

// ---- preview screen ------------------------------------------------------------------------------

bool UIThemeShowView::Init() {
    if (!UIBaseView::Init()) return false;
    bgImage_ = At<engine::Image>(node(), "Bg");
    cards_ = node()->Find("CurrentThemeImage");
    // The board's effect draws over the board and under the cards and buttons.
    if (Node* bg = bgImage_ ? bgImage_->node() : nullptr; bg && !node()->Find("TopParticleBgLayer")) {
        Node* layer = Node::Create("TopParticleBgLayer", node());
        layer->rect().Stretch();
        // A later sibling draws on top: with the board at index 0 the layer goes to 1, and the
        // cards and buttons follow from 2 on.
        layer->SetSiblingIndex(bg->GetSiblingIndex() + 1);
        layer->AddComponent<engine::fx::SortingLayerHost>()->layer = "TopParticleBgLayer";
    }
    engine::Ref<UIThemeShowView> self(this);
    Bind(At<engine::Button>(node(), "CancelButton"), [self] {
        if (auto* v = self.get()) v->OnCancel();
    });
    Bind(At<engine::Button>(node(), "SetButton"), [self] {
        if (auto* v = self.get()) v->OnSet();
    });
    // The board image and the cards node are required, whereas a missing button does not make Init
    // fail.
    return bgImage_ && cards_;
}

void UIThemeShowView::OnOpening() {
    UIBaseView::OnOpening();
    GamePrefsStore::SetPreviewClickTimes(GamePrefsStore::GetPreviewClickTimes() + 1);
    auto& services = GetThemeViewServices();
    if (services.logEvent) services.logEvent("ThemeShowViewClicked", "");
    UserBehaviourCounters::SetInMainPage(0);
    if (services.logEvent) services.logEvent("PageShow", "theme_detailpage");
    else KPLog::Log("theme screen event PageShow theme_detailpage");
    const UIHooks& hooks = UIHooks::Get();
    // Stops effects of an earlier preview first, as the selected board may start its own below.
    if (hooks.stopPreviewEffects) hooks.stopPreviewEffects();
    auto& helper = ThemeSelectionHelper::Instance();
    GameThemeManager* m = Themes();
    if (!m) return;
    engine::Ref<UIThemeShowView> self(this);
    // 0 means no board is selected, and then neither effect nor picture is requested.
    if (const int board = helper.selectedBoardId; board != 0) {
        auto record = m->GetBackgroundByResId(board);
        // -1 stands for a missing record and, like 0, starts no effect.
        const int impact = record ? record->impactId : -1;
        if (impact != -1 && impact != 0 && hooks.showThemePreview) hooks.showThemePreview(impact, node());
        GameThemeManager::RequestTheme(
            board, engine::assets::AssetType::Sprite, [self, board](engine::assets::AssetPtr a) {
                UIThemeShowView* v = self.get();
                auto sprite = GameThemeManager::SpriteOf(a);
                if (!sprite) KPLog::LogFatal(kRes, "资源没有： res id: " + std::to_string(board));
                if (v && v->bgImage_) {
                    v->bgImage_->sprite = sprite;
                    v->bgImage_->color = engine::Color::White();
                }
            });
    }
    // A front is loaded through its record, because the texture needed is previewResId and not the
    // selected id. Board and back are loaded by their own ids.
    auto pair = m->GetPokerFrontByResId(helper.selectedFrontId);
    if (pair && pair->previewResId != 0) {
        const int preview = pair->previewResId;
        GameThemeManager::RequestTheme(preview, [self, preview](engine::assets::AssetPtr a) {
            auto tex = GameThemeManager::TextureOf(a);
            if (!tex) KPLog::LogFatal(kRes, "资源没有： res id: " + std::to_string(preview));
            UIThemeShowView* v = self.get();
            if (!v || !tex) return;
            for (int i = 0; i < 4; ++i)
                SetPreviewCard(At<engine::RawImage>(v->cards_.get(), "CardFront" + std::to_string(i + 1)),
                               tex, GameThemeManager::cardIds[static_cast<size_t>(i)]);
        });
    }
    if (const int back = helper.selectedBackId; back != 0) {
        GameThemeManager::RequestTheme(back, [self, back](engine::assets::AssetPtr a) {
            auto tex = GameThemeManager::TextureOf(a);
            if (!tex) KPLog::LogFatal(kRes, "资源没有： res id: " + std::to_string(back));
            UIThemeShowView* v = self.get();
            if (v)
                if (auto* img = At<engine::RawImage>(v->cards_.get(), "CardBack")) img->texture = tex;
        });
    }
}

void UIThemeShowView::OnClosed() {
    UIBaseView::OnClosed();
    // Ends the loading display that OnSet opened; WaitApplied relies on this by finishing with
    // Close.
    LoadingMgr::Close();
    if (const auto& end = UIHooks::Get().endThemePreview) end();
}

void UIThemeShowView::OnCancel() {
    if (isApplying) return;
    // Drops the picks, so a cancelled combination does not remain in the shared helper.
    ThemeSelectionHelper::Instance().ResetSelection();
    Close();
}

void UIThemeShowView::OnSet() {
    if (isApplying) return;
    GameThemeManager* m = Themes();
    // Returns before isApplying is set, so the screen still reacts to both buttons.
    if (!m) return;
    isApplying = true;
    LoadingMgr::Open();
    auto& helper = ThemeSelectionHelper::Instance();
    // The helper holds resource ids and the manager theme ids, so each is converted before the
    // comparison.
    const bool boardDiffers = GameThemeManager::ResIdToThemeId(helper.selectedBoardId) != m->boardThemeId;
    if (boardDiffers || GameThemeManager::ResIdToThemeId(helper.selectedBackId) != m->backThemeId ||
        GameThemeManager::ResIdToThemeId(helper.selectedFrontId) != m->frontThemeId) {
        if (boardDiffers) {
            if (GetThemeViewServices().abFeatureAction)
                GetThemeViewServices().abFeatureAction("feature-7dk03denc", "change_background", 1);
            else KPLog::Log("ab feature action feature-7dk03denc change_background 1");
        }
        UserBehaviourCounters::MarkThemeChanged();
    }
    // As in UIThemeView::OnLeave, cleared before any refresh can call back.
    frontApplied = backApplied = boardApplied = false;
    engine::Ref<UIThemeShowView> self(this);
    m->RefreshFront(m->GetPokerFrontByResId(helper.selectedFrontId), [self] {
        if (auto* v = self.get()) v->frontApplied = true;
    });
    m->RefreshBack(helper.selectedBackId, [self] {
        if (auto* v = self.get()) v->backApplied = true;
    });
    m->RefreshBoard(false, m->GetBackgroundByResId(helper.selectedBoardId), [self](bool) {
        if (auto* v = self.get()) v->boardApplied = true;
    });
    engine::Routines::Start(ownerId(), WaitApplied());
}

engine::Routine UIThemeShowView::WaitApplied() {
    while (!(frontApplied && backApplied && boardApplied)) co_await engine::NextFrame{};
    frontApplied = backApplied = boardApplied = false;
    isApplying = false;
    if (GameThemeManager* m = Themes()) m->ClearBackgroundCache();
    auto& views = UIViewManager::Instance();
    // The theme screen is closed, and the settings opened if needed, while this preview is still
    // up. It closes itself only after the theme screen has gone, so that screen does not come into
    // view again in between.
    views.Close("UINewThemeView");
    auto* from = MsgAs<FromMsg>();
    if (from && from->fromPage == OpenFromPage::Game) views.Open(kSettingView);
    while (!views.IsClosed("UINewThemeView")) co_await engine::NextFrame{};
    Close();
}

}  // namespace sol
