/*
 * Draws the stage map: a scroll list with one item per chapter, each holding a row of section
 * cards, followed by a coming-soon item and a classic-mode item. UIStageView::Refresh fills the
 * list, and FillListItem hands each chapter to ChapterUIMgr, which derives its state from the
 * newest position and lays out the SectionMgr cards. A card goes through InitUI, SetBgImage and
 * InitRest in that order, since the later steps use what InitUI stored. After a chapter unlock the
 * finished chapter plays its mark animation and the new one its card animation, which ends by
 * switching to the game.
 */
#include "table/modes/stage_map_view.h"

#include <cmath>

#include "engine/assets/builtin_resources.h"
#include "engine/scene/canvas_group.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/node.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "foundation/game/string_parse_utils.h"
#include "foundation/log/kp_log.h"
#include "table/modes/game_mode_prefs.h"
#include "table/modes/game_mode_switch.h"
#include "table/modes/stage_flow_controller.h"
#include "ui/localization/localization_manager.h"
#include "ui/toast_mgr.h"
#include "ui/ui_view_manager.h"
#include "ui/widgets/scroll_view_controller.h"

namespace sol {
namespace {

constexpr int kToastNotDownloaded = 102078;
constexpr int kToastLoadFailed = 102089;

StageDataManager& Stages() { return StageDataManager::Instance(); }

void Toast(int id) {
    ToastMgr::Open(LocalizationManager::Instance().GetText(id).value_or(std::to_string(id)));
}

void Log(const char* event, int value) {
    if (auto& log = StageFlowController::Services().log) log(event, value);
}

// A picture made of several images carries an alpha group; its alpha goes there.
void SetAlpha(engine::Image* image, float a) {
    if (!image) return;
    if (auto* group = image->node()->GetComponent<engine::CanvasGroup>()) {
        group->alpha = a;
        // The group alone holds the fade value; the image's own alpha is put back to full so that
        // it does not fade the picture a second time.
        image->color.a = 1;
    } else {
        image->color.a = a;
    }
}

void SetWhite(engine::Image* image, float a = 1) {
    if (!image) return;
    // This writes alpha 1 as well, so the wanted alpha has to be set after it.
    image->color = {1, 1, 1, 1};
    SetAlpha(image, a);
}

// Works on list positions, not ids. With newest 2, index 1 is Played, 2 is Playing and 3 is
// Locked. A negative newest counts as 0, which leaves the first entry Playing and those after it
// Locked.
StageItemState Compare(int index, int newest) {
    if (newest < 0) newest = 0;
    if (index < newest) return StageItemState::Played;
    if (index == newest) return StageItemState::Playing;
    return StageItemState::Locked;
}

// Creation order of the five cards: later cards draw over earlier ones, the middle one on top.
constexpr std::array<int, 5> kCardKeys = {0, 1, 4, 3, 2};

}  // namespace

// --- StageHelper ----------------------------------------------------------------------------

StageItemState StageHelper::GetLocalChapterState(int chapterId) {
    return Compare(Stages().GetChapterIndex(chapterId), Stages().GetChapterIndex(Stages().NewestChapterId()));
}

// The chapter state comes from the caller instead of being looked up, so ChapterUIMgr can lay out
// an open chapter as Locked before its animation. Section positions matter just in the Playing
// chapter; a Played one has its sections Played, and other states give Locked.
StageItemState StageHelper::GetLocalSectionState(StageItemState chapterState, int chapterId, int sectionId) {
    if (chapterState == StageItemState::Played) return StageItemState::Played;
    if (chapterState != StageItemState::Playing) return StageItemState::Locked;
    return Compare(Stages().GetSectionIndex(chapterId, sectionId),
                   Stages().GetSectionIndex(chapterId, Stages().NewestSectionId()));
}

// The chapter one place before the given one in the list: for the chapter at index 3 it is the id
// at index 2. The first chapter has none before it and gives -1.
int StageHelper::GetJustFinishedChapterId(int chapterId) {
    const ChapterData* before = Stages().GetChapterByIndex(Stages().GetChapterIndex(chapterId) - 1);
    return before && Stages().GetChapterIndex(chapterId) > 0 ? before->id : -1;
}

bool StageHelper::ShouldPlayUnlockChapterAnim() {
    return StageFlowController::Result() == UnlockKind::UnlockChapter;
}

// --- SectionMgr -----------------------------------------------------------------------------

void SectionMgr::Find() {
    auto image = [this](const char* path) -> engine::Image* {
        engine::Node* n = node()->Find(path);
        return n ? n->GetComponent<engine::Image>() : nullptr;
    };
    lock_ = image("Lock");
    bg_ = image("Bg");
    shadow_ = image("CardShadow");
    back_ = image("NormalPokerBack");
    spinner_ = image("Bg/RotationCircle");
    engine::Node* b = node()->Find("Bg");
    button_ = b ? b->GetComponent<engine::Button>() : nullptr;
}

// Runs again on a card already in use, so it first puts back what an earlier state or animation
// changed: listeners, picture, alphas and scales. The reset look is a card lying face down, with
// the back visible and the face transparent. The switch then turns up the cards of open chapters.
// It does not touch the scale of the card's own node, which SetFlip changes.
void SectionMgr::InitUI(const SectionData& section, StageItemState chapterState,
                        StageItemState sectionState) {
    section_ = section;
    chapterState_ = chapterState;
    sectionState_ = sectionState;
    spinning_ = false;
    tapBound_ = false;
    node()->SetActive(true);
    Find();
    if (auto* b = button_.get()) b->RemoveAllListeners();
    engine::Image* bg = bg_.get();
    if (bg) {
        bg->sprite = nullptr;
        bg->color.a = 0;
        bg->node()->rect().scale = {1, 1};
    }
    if (auto* l = lock_.get()) {
        SetAlpha(l, 0);
        // Lock and back take the touches until InitRest finds the section open and lets them
        // through.
        l->raycastTarget = true;
    }
    SetAlpha(spinner_.get(), 0);
    if (auto* back = back_.get()) {
        SetWhite(back);
        back->raycastTarget = true;
    }
    if (auto* s = shadow_.get()) s->node()->rect().scale = {1, 1};
    const int resId = Stages().GetSectionBackgroundResId(section.id);
    // Fills the face with a plain colour until the picture arrives. It overwrites the alpha too,
    // so a dimmed card must be dimmed after this call.
    auto loading = [&] {
        auto& color = StageFlowController::Services().loadingColor;
        engine::Color c = color ? color(resId) : engine::Color::FromRGBA8(58, 96, 74);
        if (bg) bg->color = c;
    };
    switch (chapterState) {
        case StageItemState::Played:
            SetWhite(spinner_.get());
            SetAlpha(back_.get(), 0);
            loading();
            break;
        case StageItemState::Playing:
            loading();
            SetAlpha(back_.get(), 0);
            if (sectionState == StageItemState::Playing) {
                SetWhite(spinner_.get());
                // The section being played stands out by a tenth; PlaySectionFirstUnlockAnim ends
                // on the same two values, so the new layout after the animation does not jump.
                if (bg) bg->node()->rect().scale = {1.0996f, 1.1f};
                if (auto* s = shadow_.get()) s->node()->rect().scale = {1.0996f, 1.1f};
            } else if (sectionState == StageItemState::Locked) {
                // A locked section in an open chapter shows its face dimmed under the lock, and
                // its spinner keeps the alpha 0 set above.
                SetAlpha(bg, 0.4f);
                SetWhite(lock_.get());
            } else {
                SetWhite(spinner_.get());
            }
            break;
        case StageItemState::Locked:
            // Leaves before spinning_ is set: the card stays face down and has no spinner to turn.
            return;
        default:
            KPLog::LogFatal(KPErrorDomain::HandledExeption,
                            "错误章节类型， chapterState: " + std::to_string(static_cast<int>(chapterState)) +
                                ", section id: " + std::to_string(section.id));
            return;
    }
    spinning_ = true;
}

// Replaces the loading look once the hook has put a picture on the face. Without the hook, or when
// it returns false, the loading colour and the spinner stay as InitUI left them.
void SectionMgr::SetBgImage() {
    const int resId = Stages().GetSectionBackgroundResId(section_.id);
    engine::Ref<SectionMgr> self(this);
    auto apply = [self] {
        SectionMgr* m = self.get();
        if (!m) return;
        SetAlpha(m->spinner_.get(), 0);
        m->spinning_ = false;
        // Removes the loading tint but keeps the alpha: a locked section stays at 0.4, and a card
        // still face down stays at 0 until RotationPrepared shows its face.
        if (engine::Image* bg = m->bg_.get()) bg->color = {1, 1, 1, bg->color.a};
    };
    auto& small = StageFlowController::Services().smallPicture;
    if (small && bg_.get() && small(resId, bg_.get())) apply();
}

// Makes the card tappable when its section is open. It reads the states kept by InitUI, so it has
// to follow it; for an animated chapter it waits until the animation has ended.
void SectionMgr::InitRest(const ChapterData& chapter, SectionClickAction action) {
    action_ = std::move(action);
    bool bind = false;
    switch (chapterState_) {
        case StageItemState::Played:
            bind = true;
            break;
        case StageItemState::Playing:
            bind = sectionState_ == StageItemState::Playing || sectionState_ == StageItemState::Played;
            break;
        case StageItemState::Locked:
            break;
        default:
            KPLog::LogFatal(
                KPErrorDomain::HandledExeption,
                "错误章节类型， chapterState: " + std::to_string(static_cast<int>(chapterState_)) +
                    ", section id: " + std::to_string(section_.id));
            return;
    }
    if (!bind) return;
    // The lock and the back would otherwise take the tap meant for the button.
    if (auto* l = lock_.get()) l->raycastTarget = false;
    if (auto* b = back_.get()) b->raycastTarget = false;
    if (auto* b = button_.get()) {
        // InitRest can run repeatedly on one card; without this a single tap would call the action
        // several times.
        b->RemoveAllListeners();
        engine::Ref<SectionMgr> self(this);
        // The chapter is captured by value, so the tap does not depend on the chapter list staying
        // as it was. The section is read from the card at the time of the tap.
        b->AddListener([self, chapter] {
            if (SectionMgr* m = self.get(); m && m->action_) m->action_(chapter, m->section_);
        });
        tapBound_ = true;
    }
}

void SectionMgr::InitEmpty() { node()->SetActive(false); }
void SectionMgr::HideBack() { SetAlpha(back_.get(), 0); }
void SectionMgr::ShowLock() { SetWhite(lock_.get()); }

// Shows the dimmed face and sets its x scale to cos(-180°) = -1 for the flip; SetBgRotationToOri
// makes it positive again.
void SectionMgr::RotationPrepared() {
    SetWhite(bg_.get(), 0.4f);
    if (engine::Image* bg = bg_.get()) bg->node()->rect().scale.x = std::cos(-180.0f * 3.14159265f / 180.0f);
}

void SectionMgr::SetBgRotationToOri() {
    SetFlip(0);
    // Takes the size from y, so the first card, enlarged to 1.1 by its unlock animation, keeps
    // that size instead of falling back to 1.
    if (engine::Image* bg = bg_.get()) bg->node()->rect().scale.x = std::abs(bg->node()->rect().scale.y);
}

// Imitates a turn by narrowing the card: 0 and 180 degrees give full width, 190 gives about 0.98,
// and 90 is held at 0.02 so that the width does not reach zero.
void SectionMgr::SetFlip(float degrees) {
    const float c = std::cos(degrees * 3.14159265f / 180.0f);
    node()->rect().scale.x = std::max(0.02f, std::abs(c));
}

// Turns the first card from the locked look to the playing look in 0.217 s: face alpha 0.4 to 1,
// size 1 to about 1.1, lock alpha 1 to 0.
void SectionMgr::PlaySectionFirstUnlockAnim() {
    engine::Ref<SectionMgr> self(this);
    const engine::OwnerId owner = ownerId();
    engine::Tweens::Value(owner, 0, 1, 0.217, [self](float t) {
        SectionMgr* m = self.get();
        if (!m) return;
        const engine::Vec2 s{1 + 0.0996f * t, 1 + 0.1f * t};
        if (engine::Image* bg = m->bg_.get()) {
            bg->node()->rect().scale = s;
            bg->color.a = 0.4f + 0.6f * t;
        }
        if (engine::Image* sh = m->shadow_.get()) sh->node()->rect().scale = s;
        SetAlpha(m->lock_.get(), 1 - t);
    });
}

void SectionMgr::Update() {
    if (!spinning_) return;
    // A fixed step per call, not scaled by the elapsed time.
    if (engine::Image* s = spinner_.get()) s->node()->rect().rotation -= kSpinDegreesPerFrame;
}

// --- ChapterUIMgr ---------------------------------------------------------------------------

std::optional<float> ChapterUIMgr::SectionX(StageItemState state, int count, int k) {
    const bool open = state == StageItemState::Played || state == StageItemState::Playing;
    if (!open && state != StageItemState::Locked) return std::nullopt;
    if (count == smallSectionPerChapter) return open ? 221.0f * k + 351 : 467 + 106.0f * k;
    if (count == maxSectionNum) return open ? 221.0f * k + 130 : 418 + 77.0f * k;
    return std::nullopt;
}

SectionMgr* ChapterUIMgr::Card(int key) const {
    auto it = cards_.find(key);
    return it == cards_.end() ? nullptr : it->second.get();
}

// The first section's board stands for the whole chapter, so the later boards may still be missing
// when this is true. A chapter without sections counts as not downloaded.
bool ChapterUIMgr::CheckResDownloaded() const {
    if (chapter_.sections.empty()) return false;
    return StageFlowController::BackgroundUsable(
        Stages().GetSectionBackgroundResId(chapter_.sections.front().id));
}

// For the two items without chapter data. The kind's number is used as an index into names, so the
// order of the array has to match the enum. NormalItem is refused here because it needs a chapter.
void ChapterUIMgr::Init(StageListItemKind kind) {
    const char* names[] = {"NormalItem", "ComingSoonItem", "ClassicModeItem"};
    if (kind != StageListItemKind::ComingSoonItem && kind != StageListItemKind::ClassicModeItem) {
        KPLog::LogFatal(KPErrorDomain::HandledExeption,
                        "初始化类型错误，type: " + std::to_string(static_cast<int>(kind)));
        return;
    }
    for (int i = 0; i < 3; ++i)
        if (engine::Node* n = node()->Find(names[i])) n->SetActive(i == static_cast<int>(kind));
    if (kind != StageListItemKind::ClassicModeItem) return;
    engine::Node* b = node()->Find("ClassicModeItem/Button");
    if (auto* button = b ? b->GetComponent<engine::Button>() : nullptr) {
        // The same item may be filled more than once; this keeps a press from switching the mode
        // twice.
        button->RemoveAllListeners();
        button->AddListener([] {
            if (GameModeSwitch* s = GameModeSwitch::Get()) s->SwitchFromStageToTraditionalGame();
        });
    }
}

// Fills the item for one chapter. The state is derived from the newest position and may be changed
// for an animation; then the cards are placed, given their look and pictures, and either animated
// or made tappable at once. A null chapter leaves the item as it was.
void ChapterUIMgr::Init(const ChapterData* chapter, SectionClickAction onClick, bool playUnlock,
                        std::function<void(bool)> cover) {
    if (!chapter) {
        KPLog::Log("chapterData is null");
        return;
    }
    for (const char* name : {"NormalItem", "ComingSoonItem", "ClassicModeItem"})
        if (engine::Node* n = node()->Find(name)) n->SetActive(std::string_view(name) == "NormalItem");
    onClick_ = std::move(onClick);
    cover_ = std::move(cover);
    // A copy, because the animations and the taps use the chapter long after this call.
    chapter_ = *chapter;
    engine::Node* titleBg = node()->Find("NormalItem/TitleBg");
    if (auto* img = titleBg ? titleBg->GetComponent<engine::Image>() : nullptr)
        img->color = StringParseUtils::ParseColor(chapter_.titleBgColor);
    engine::Node* title = node()->Find("NormalItem/TitleBg/Title");
    if (auto* text = title ? title->GetComponent<engine::Text>() : nullptr) {
        text->SetText(LocalizationManager::Instance().GetText(chapter_.nameI18N).value_or(""));
        text->settings.color = StringParseUtils::ParseColor(chapter_.titleColor);
    }
    state_ = StageHelper::GetLocalChapterState(chapter_.id);
    engine::Node* content = node()->Find("NormalItem/Content");
    // The cards are created at the first fill and reused later. Without a section template none
    // exist, and the loop below stops at its first missing card.
    if (cards_.empty() && content && sectionTemplate_) {
        for (int key : kCardKeys) {
            engine::Node* card =
                sectionTemplate_->Instantiate(content, UIViewManager::Instance().prefabContext());
            if (!card) continue;
            card->SetName("Section" + std::to_string(key));
            auto* mgr = card->GetComponent<SectionMgr>();
            if (!mgr) mgr = card->AddComponent<SectionMgr>();
            cards_[key] = mgr;
        }
    }
    const bool downloaded = CheckResDownloaded();
    // A chapter about to be opened is laid out as Locked, so UnlockRoutine has a closed stack to
    // start from. When its board is not downloaded it keeps the Playing look and a toast is shown
    // instead of the animation.
    if (playUnlock && state_ == StageItemState::Playing && downloaded) state_ = StageItemState::Locked;
    // After the last chapter the newest position has nowhere further to go, so that chapter would
    // keep comparing as Playing; the flag makes it Played.
    if (Stages().IsAllFinished() && chapter_.id == Stages().NewestChapterId())
        state_ = StageItemState::Played;
    engine::Node* markNode = node()->Find("NormalItem/CompleteMark");
    engine::Image* mark = markNode ? markNode->GetComponent<engine::Image>() : nullptr;
    SetAlpha(mark, 0);
    const int count = static_cast<int>(chapter_.sections.size());
    // A chapter with fewer sections than maxSectionNum hides the cards from index count upwards.
    for (int key = 0; key < maxSectionNum; ++key)
        if (SectionMgr* c = Card(key); c && key >= count) c->InitEmpty();
    for (int k = 0; k < count; ++k) {
        SectionMgr* card = Card(k);
        if (!card) {
            KPLog::LogFatal(KPErrorDomain::HandledExeption,
                            "section prefab列表中没有realIndex： " + std::to_string(k) + " 这个数字");
            return;
        }
        if (auto x = SectionX(state_, count, k)) {
            card->node()->rect().anchoredPosition.x = *x;
        } else if (count != smallSectionPerChapter && count != maxSectionNum) {
            KPLog::LogFatal(KPErrorDomain::HandledExeption, "当前chapter： " + std::to_string(chapter_.id) +
                                                                "，小节数量出错，sectionDatas.count： " +
                                                                std::to_string(count));
        } else {
            KPLog::LogFatal(KPErrorDomain::HandledExeption, "当前chapter： " + std::to_string(chapter_.id) +
                                                                "，章节类型出错，state： " +
                                                                std::to_string(static_cast<int>(state_)));
        }
        const SectionData& s = chapter_.sections[static_cast<size_t>(k)];
        card->InitUI(s, state_, StageHelper::GetLocalSectionState(state_, chapter_.id, s.id));
    }
    // Cards of a locked chapter show their backs and need no picture, unless the unlock animation
    // is about to turn them over.
    if (state_ != StageItemState::Locked || playUnlock)
        for (int k = 0; k < count; ++k) Card(k)->SetBgImage();
    // With the board downloaded, a Played chapter is the one just finished and gets its mark
    // animated, while Locked means the new one laid out closed above.
    if (playUnlock) {
        if (downloaded) {
            if (state_ == StageItemState::Played) {
                engine::Routines::Start(ownerId(), CompleteRoutine());
            } else if (state_ == StageItemState::Locked) {
                engine::Routines::Start(ownerId(), UnlockRoutine());
                // The cards must not take taps while they move; UnlockRoutine calls RestAll itself
                // at its end.
                return;
            }
        } else {
            Toast(kToastNotDownloaded);
        }
    } else if (state_ == StageItemState::Played) {
        SetWhite(mark);
    }
    RestAll();
}

void ChapterUIMgr::RestAll() {
    for (int k = 0; k < static_cast<int>(chapter_.sections.size()); ++k)
        if (SectionMgr* c = Card(k)) c->InitRest(chapter_, onClick_);
}

// Stamps the complete mark: it fades in at 1.4 times its size, shrinks to 0.95 and settles at 1.
// With the 0.5 s at the start and the 0.934 s at the end it takes about 1.434 s plus a frame.
// UnlockRoutine waits 1.467 s, so when both items start together the new chapter's cards begin to
// move about when the mark is done. A change to one of these times has to keep the other in step,
// because both routines switch the cover.
engine::Routine ChapterUIMgr::CompleteRoutine() {
    animating_ = true;
    co_await engine::WaitSeconds{0.5};
    Cover(true);
    engine::Node* markNode = node()->Find("NormalItem/CompleteMark");
    engine::Ref<engine::Image> mark(markNode ? markNode->GetComponent<engine::Image>() : nullptr);
    if (engine::Image* m = mark.get()) {
        m->node()->SetActive(true);
        m->node()->rect().scale = {1.4f, 1.4f};
        SetWhite(m, 0);
    }
    co_await engine::NextFrame{};
    auto seq = engine::Tweens::NewSequence(ownerId());
    seq.Append(engine::Tweens::Value(ownerId(), 0, 1, 0.067, [mark](float a) { SetAlpha(mark.get(), a); }));
    seq.Append(engine::Tweens::Value(ownerId(), 1.4f, 0.95f, 0.25, [mark](float s) {
        if (engine::Image* m = mark.get()) m->node()->rect().scale = {s, s};
    }));
    seq.Append(engine::Tweens::Value(ownerId(), 0.95f, 1, 0.15, [mark](float s) {
        if (engine::Image* m = mark.get()) m->node()->rect().scale = {s, s};
    }));
    // The three tweens take 0.467 s together; the last 0.467 s holds the finished mark on screen.
    co_await engine::WaitSeconds{0.067 + 0.25 + 0.15 + 0.467};
    Cover(false);
    animating_ = false;
}

// Opens the new chapter: the stack spreads into a row, the cards flip one after another from their
// backs to locked faces, the first card unlocks, and the game starts. The steps are tied together
// by fixed times and not by the ends of the tweens, so a changed duration has to be carried into
// the waits that cover it.
engine::Routine ChapterUIMgr::UnlockRoutine() {
    animating_ = true;
    co_await engine::WaitSeconds{1.467};
    Cover(true);
    const int count = static_cast<int>(chapter_.sections.size());
    const float five[] = {-15, -15, 0, 15, 15};
    const float three[] = {-15, 15, 0};
    const engine::OwnerId owner = ownerId();
    for (int k = 0; k < count; ++k) {
        engine::Ref<SectionMgr> card(Card(k));
        const float from = card->node()->rect().anchoredPosition.x;
        const float open = SectionX(StageItemState::Playing, count, k).value_or(from);
        // Each card may overshoot its place a little and then slide back. With maxSectionNum
        // cards, card 0 goes from 418 to 130 - 15 = 115 and then to 130.
        const float spreadX = open + (count == maxSectionNum ? five[k] : three[k % 3]);
        auto setX = [card](float x) {
            if (SectionMgr* c = card.get()) c->node()->rect().anchoredPosition.x = x;
        };
        engine::Tweens::Value(owner, from, spreadX, 0.23, setX);
        card->RotationPrepared();
        // The values are passed as parameters and not captured: a coroutine keeps its parameters
        // in its own frame, while captures would die with this temporary lambda at the first wait.
        engine::Routines::Start(owner,
                                [](engine::Ref<SectionMgr> c, float spreadX, float open, double start,
                                   engine::OwnerId owner) -> engine::Routine {
                                    co_await engine::WaitSeconds{0.23};
                                    engine::Tweens::Value(owner, spreadX, open, 0.15, [c](float x) {
                                        if (SectionMgr* m = c.get()) m->node()->rect().anchoredPosition.x = x;
                                    });
                                    // Together with the 0.23 s above this makes the flip begin at
                                    // start, counted from the spread: 0.397 s for card 0 and 0.133
                                    // s later for each next card.
                                    co_await engine::WaitSeconds{start - 0.23};
                                    engine::Tweens::Value(owner, 0, 190, 0.317, [c](float d) {
                                        if (SectionMgr* m = c.get()) m->SetFlip(d);
                                    });
                                    co_await engine::WaitSeconds{0.133};
                                    // Back and lock are exchanged while the card is narrow; on a
                                    // linear tween, 0.133 of 0.317 s is about 80 of the 190
                                    // degrees.
                                    if (SectionMgr* m = c.get()) {
                                        m->HideBack();
                                        m->ShowLock();
                                    }
                                    co_await engine::WaitSeconds{0.317 - 0.133};
                                    // The flip went 10 degrees too far; this brings it back to the
                                    // full width at 180.
                                    engine::Tweens::Value(owner, 190, 180, 0.27, [c](float d) {
                                        if (SectionMgr* m = c.get()) m->SetFlip(d);
                                    });
                                }(card, spreadX, open, 0.397 + 0.133 * k, owner));
    }
    // The end of the last flip in a full chapter: card 4 starts at 0.929 s and needs 0.317 + 0.27
    // s more, 1.516 s in all. A chapter with fewer cards is done earlier and waits out the rest.
    co_await engine::WaitSeconds{4 * 0.133 + 0.397 + 0.317 + 0.27};
    if (SectionMgr* first = Card(0)) first->PlaySectionFirstUnlockAnim();
    // Covers the 0.217 s unlock of the first card and leaves it on view for another 0.5 s.
    co_await engine::WaitSeconds{0.717};
    for (int k = 0; k < count; ++k)
        if (SectionMgr* c = Card(k)) c->SetBgRotationToOri();
    // With the state back at Playing, GetLocalSectionState compares with the newest section again
    // instead of answering Locked for each card.
    if (state_ == StageItemState::Locked) state_ = StageItemState::Playing;
    // The cards were laid out locked; the new chapter now plays its first section.
    for (int k = 0; k < count; ++k) {
        const SectionData& s = chapter_.sections[static_cast<size_t>(k)];
        Card(k)->InitUI(s, state_, StageHelper::GetLocalSectionState(state_, chapter_.id, s.id));
        Card(k)->SetBgImage();
    }
    RestAll();
    animating_ = false;
    Cover(false);
    // The map leaves for the game without a tap. No section is selected here, so the stored
    // current position is what gets played.
    if (GameModeSwitch* s = GameModeSwitch::Get()) s->SwitchStageViewToGame();
}

// --- UIStageView ----------------------------------------------------------------------------

engine::Routine UIStageView::Refresh(UIMessagePtr message) {
    // The listener and the title's move into the scroll content are done once per view; a second
    // listener would handle one press twice.
    if (!backBound_) {
        backBound_ = true;
        engine::Node* b = node()->Find("BackButton");
        if (auto* button = b ? b->GetComponent<engine::Button>() : nullptr) {
            engine::Ref<UIStageView> self(this);
            button->AddListener([self] {
                if (UIStageView* v = self.get()) v->OnBackClick();
            });
        }
        // The title scrolls with the list.
        engine::Node* title = node()->Find("Title");
        engine::Node* content = node()->Find("Scroll View/Viewport/Content");
        if (title && content) title->SetParent(content, false);
    }
    // Cleared before the list starts, because its end callback sets it and could otherwise be
    // overwritten.
    scrollReady_ = false;
    Log("OnEnterStageView", 0);
    // Stays null when the map is opened without an unlock message; no chapter is animated then.
    unlockEvent_ = std::dynamic_pointer_cast<UnlockEventData>(message);
    const auto& chapters = Stages().GetChapterList();
    engine::Node* scrollNode = node()->Find("Scroll View");
    auto* list = scrollNode ? scrollNode->GetComponent<ScrollViewController>() : nullptr;
    if (list) {
        engine::Ref<UIStageView> self(this);
        list->SetInitEndCallback([self] {
            if (UIStageView* v = self.get()) v->scrollReady_ = true;
        });
        // Two items more than chapters: with 10 chapters, indices 0 to 9 are chapters, 10 is the
        // coming-soon item and 11 the classic-mode item. The last argument is the list index of
        // the newest chapter.
        list->Init(
            static_cast<int>(chapters.size()) + 2,
            [self](int index, engine::Node* item) {
                if (UIStageView* v = self.get()) v->FillListItem(index, item);
            },
            1144, 539, 0, 93, 49, 49, 239, 83, Stages().GetChapterIndex(Stages().NewestChapterId()));
    } else {
        KPLog::LogWarning("StageView has no scroll list");
        scrollReady_ = true;
    }
    co_await engine::NextFrame{};
    if (unlockEvent_) {
        const UnlockKind k = unlockEvent_->GetUnlockKind();
        // UnlockChapter is not handled here, because the chapter item shows its own toast when the
        // board is not downloaded.
        if (k == UnlockKind::UnlockSection || k == UnlockKind::UnlockOldSection ||
            k == UnlockKind::UnlockOldChapter) {
            if (unlockEvent_->GetLoadResult() == LoadResult::LoadFailed) Toast(kToastLoadFailed);
            if (unlockEvent_->GetLoadResult() == LoadResult::UpdateFailed) Toast(kToastNotDownloaded);
        }
    }
    double waited = 0;
    // The list reports through a callback, so its flag is polled every 0.2 s. Running out of time
    // is logged and the map goes on, instead of holding up the routine for good.
    while (!scrollReady_ && waited < kScrollWaitSeconds) {
        co_await engine::WaitSeconds{0.2};
        waited += 0.2;
    }
    if (!scrollReady_) {
        KPLog::LogWarning("stage map list not ready after 4 s; the map goes on");
        co_await engine::NextFrame{};
    }
}

void UIStageView::FillListItem(int index, engine::Node* item) {
    auto* mgr = item ? item->GetComponent<ChapterUIMgr>() : nullptr;
    if (!mgr) return;
    const auto& chapters = Stages().GetChapterList();
    const int n = static_cast<int>(chapters.size());
    if (index == n) return mgr->Init(StageListItemKind::ComingSoonItem);
    if (index == n + 1) return mgr->Init(StageListItemKind::ClassicModeItem);
    const ChapterData* chapter = Stages().GetChapterByIndex(index);
    if (!chapter) return;
    engine::Ref<UIStageView> self(this);
    SectionClickAction click = [self](const ChapterData& c, const SectionData& s) {
        if (UIStageView* v = self.get()) v->OnSectionClick(c, s);
    };
    const int newest = Stages().NewestChapterId();
    // Two items take part in a chapter unlock: the newest chapter, whose cards open, and the one
    // before it, which gets its mark.
    const bool due = unlockEvent_ && unlockEvent_->IsUnlockChapter() &&
                     (chapter->id == newest || chapter->id == StageHelper::GetJustFinishedChapterId(newest));
    if (!due) {
        mgr->Init(chapter, click, false, nullptr);
        return;
    }
    mgr->Init(chapter, click, true, [self](bool on) {
        if (UIStageView* v = self.get()) v->SetCoverVisible(on);
    });
    // The event is used up with the newest chapter, so a later fill of that item does not play the
    // unlock again. Filling the chapter before it normally keeps the event, since the newest one
    // still needs it.
    if (chapter->id == newest || Stages().IsAllFinished()) unlockEvent_.reset();
}

void UIStageView::OnSectionClick(const ChapterData& chapter, const SectionData& section) {
    const int resId = Stages().GetSectionBackgroundResId(section.id);
    // Tested before anything is stored, so a tap on a section without its board changes neither
    // the mode nor the position.
    if (!StageFlowController::BackgroundUsable(resId)) {
        KPLog::Log("resId下载失败,resId: " + std::to_string(resId));
        Toast(kToastNotDownloaded);
        return;
    }
    // Mode and position are stored before the switch, because the game that follows plays the
    // stored current position.
    GameModePrefs::Instance().SetChallengeMode();
    Stages().SelectSection(chapter.id, section.id);
    Log("OnClickStageViewSection", section.id);
    if (GameModeSwitch* s = GameModeSwitch::Get()) s->SwitchStageViewToGame();
}

void UIStageView::OnBackClick() {
    if (GameModeSwitch* s = GameModeSwitch::Get()) s->SwitchFromStageViewToMain();
}

void UIStageView::SetCoverVisible(bool on) {
    if (engine::Node* c = node()->Find("Cover")) c->SetActive(on);
}

void UIStageView::LateUpdate() {}

// Builds the view under uiArea and returns null, after logging, when the prefab is missing or does
// not parse. The component is added when the prefab does not bring its own.
engine::Node* LoadStageView(engine::Node* uiArea) {
    auto asset = engine::assets::As<engine::assets::JsonAsset>(
        engine::assets::BuiltinResources::Load("ui/StageView.prefab", engine::assets::AssetType::Prefab));
    if (!asset) {
        KPLog::LogFatal(KPErrorDomain::HandledExeption, "ui/StageView is missing");
        return nullptr;
    }
    std::string why;
    auto prefab = engine::prefab::Prefab::FromJson(asset->document, &why);
    if (!prefab) {
        KPLog::LogFatal(KPErrorDomain::HandledExeption, "ui/StageView does not parse: {0}", why);
        return nullptr;
    }
    engine::Node* view = prefab->Instantiate(uiArea, UIViewManager::Instance().prefabContext());
    if (view && !view->GetComponent<UIStageView>()) view->AddComponent<UIStageView>();
    return view;
}

}  // namespace sol

namespace sol {

// May be called repeatedly: a name already registered is skipped. The early return for
// ChapterUIMgr also skips its property reader, so those two belong together at the end.
void RegisterStageComponents() {
    using engine::ComponentRegistry;
    if (!ComponentRegistry::IsRegistered("UIStageView"))
        ComponentRegistry::Register<UIStageView>("UIStageView");
    if (!ComponentRegistry::IsRegistered("SectionMgr")) ComponentRegistry::Register<SectionMgr>("SectionMgr");
    if (ComponentRegistry::IsRegistered("ChapterUIMgr")) return;
    ComponentRegistry::Register<ChapterUIMgr>("ChapterUIMgr");
    engine::prefab::Prefab::RegisterProperties(
        "ChapterUIMgr",
        [](engine::Component& c, const nlohmann::json& j, const engine::prefab::PrefabContext&) {
            auto* mgr = dynamic_cast<ChapterUIMgr*>(&c);
            auto it = j.find("sectionTemplate");
            // An item without the property keeps a null template, and a chapter shown in it gets
            // no cards.
            if (!mgr || it == j.end()) return;
            std::string why;
            auto p = engine::prefab::Prefab::FromJson(*it, &why);
            if (!p) {
                KPLog::LogWarning("ChapterUIMgr sectionTemplate does not parse: " + why);
                return;
            }
            mgr->SetSectionTemplate(std::make_shared<const engine::prefab::Prefab>(std::move(*p)));
        },
        {{{"sectionTemplate", engine::prefab::FieldKind::Prefab}}, {}});
}

}  // namespace sol
