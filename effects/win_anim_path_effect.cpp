#include "effects/win_anim_path_effect.h"

#include "effects/win_anim_cards.h"
#include "engine/time/time.h"
#include "foundation/log/kp_log.h"

namespace sol {
namespace {

// A wide figure over the table when the parameters bring no usable path.
std::vector<engine::Vec2> DefaultPath() {
    return {{-500, -700}, {-500, 200}, {500, 200},  {500, 700},  {500, 1000},  {-500, 1000}, {-500, 500},
            {-500, 0},    {500, 0},    {500, -500}, {500, -900}, {-500, -900}, {-500, -700}};
}

}  // namespace

void WinAnim04Update::Update() { Step(engine::Time::deltaTime()); }

void WinAnim04Update::Step(float dt) {
    WinAnimPathEffect* a = anim_;
    if (!a) return;
    const Effect04Params& p = a->Params();
    for (int slot : a->LaunchList()) {
        if (!a->OnPath(slot)) continue;
        float& d = a->Distance(slot);
        d += p.pathSpeed * dt;
        if (engine::Node* card = a->Card(slot)) card->rect().anchoredPosition = a->GetPathPoint(d);
    }
    if (a->HeadStarted()) {
        float& h = a->HeadDistance();
        h += p.headSpeed * dt;
        node()->rect().anchoredPosition = a->GetPathPoint(h);
    }
}

engine::Vec2 WinAnimPathEffect::GetPathPoint(float distance) const {
    return path_ ? path_->PointAtDistance(distance, params_.endOfPathInstruction) : engine::Vec2{};
}

void WinAnimPathEffect::EndOnce() {
    if (ended_) return;
    ended_ = true;
    DestroyPathObjects();
    InvokeEnd();
}

void WinAnimPathEffect::DestroyPathObjects() {
    if (head_) {
        if (auto* u = head_->GetComponent<WinAnim04Update>()) u->SetWinAnim04Update(nullptr);
        engine::Destroy(head_);
    }
    if (pathObj_) engine::Destroy(pathObj_);
    head_ = nullptr;
    pathObj_ = nullptr;
}

void WinAnimPathEffect::OnFadedOut() { DestroyPathObjects(); }

engine::Routine WinAnimPathEffect::PlayRoutine(engine::Node* root, int resId, engine::Component* host) {
    auto doc = std::make_shared<std::optional<nlohmann::json>>();
    co_await LoadParams(resId, doc);
    params_ = Effect04Params::FromJson(*doc ? **doc : nlohmann::json::object());
    loaded_ = true;
    path_ = engine::BezierPath::FromControlPoints(params_.pathTemplate);
    if (!path_) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_Json,
                        "win animation {0}: no usable path, a default one runs", animId);
        path_ = engine::BezierPath::FromControlPoints(DefaultPath());
    }
    const engine::OwnerId owner = host->ownerId();
    pathObj_ = engine::Node::Create("_path", root);
    head_ = engine::Node::Create("_headObj", root);
    head_->rect().anchoredPosition = GetPathPoint(0);
    head_->AddComponent<WinAnim04Update>()->SetWinAnim04Update(this);
    co_await engine::WaitSeconds{params_.MoveTime};

    headStarted_ = true;
    launch_.clear();
    for (int pile = 3; pile >= 0; --pile) {
        for (int row = 0; row <= 12; ++row) {
            const int slot = pile + 4 * row;
            const auto& cards = pile < static_cast<int>(piles.size()) ? piles[static_cast<size_t>(pile)]
                                                                      : std::vector<TableCardView*>{};
            cards_[static_cast<size_t>(slot)] =
                row < static_cast<int>(cards.size()) ? cards[static_cast<size_t>(row)]->node() : nullptr;
            onPath_[static_cast<size_t>(slot)] = false;
            distance_[static_cast<size_t>(slot)] = 0;
            if (cards_[static_cast<size_t>(slot)]) launch_.push_back(slot);
        }
    }

    // Launch times keep to the interval on average: at 60 frames a second a 0.03 s wait would
    // otherwise round up to two frames for every card.
    double launchAt = engine::Time::time();
    engine::Sequence last;
    for (auto it = launch_.rbegin(); it != launch_.rend(); ++it) {
        const int slot = *it;
        engine::Node* n = cards_[static_cast<size_t>(slot)];
        TableCardView* v = n->GetComponent<TableCardView>();
        if (v) winanim::LiftCard(v, root);
        distance_[static_cast<size_t>(slot)] = headDistance_;
        winanim::ScaleTo(owner, n, params_.ScaleSize, params_.MoveTime);
        engine::Tween move = winanim::MoveTo(owner, n, n->rect().anchoredPosition,
                                             GetPathPoint(headDistance_), params_.MoveTime);
        move.OnComplete([this, slot] { onPath_[static_cast<size_t>(slot)] = true; });
        engine::Sequence s = engine::Tweens::NewSequence(owner);
        s.Append(move);
        s.AppendInterval(params_.LifeTime);
        s.Append(winanim::FadeFirstChild(owner, n, params_.FadeTime));
        last = s;
        launchAt += params_.IntervalTime;
        co_await engine::WaitSeconds{static_cast<float>(launchAt - engine::Time::time())};
    }
    last.OnComplete([this] { EndOnce(); });
}

}  // namespace sol
