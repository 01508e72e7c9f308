#include "effects/win_anim_params.h"

#include <cmath>

#include "foundation/log/kp_log.h"

namespace sol {
namespace {

void Read(const nlohmann::json& j, const char* key, float& out) {
    auto it = j.find(key);
    if (it != j.end() && it->is_number() && std::isfinite(it->get<float>())) out = it->get<float>();
}

// Times and scales are never negative: a negative one would run a tween backwards.
void ReadNonNegative(const nlohmann::json& j, const char* key, float& out) {
    float v = out;
    Read(j, key, v);
    if (v >= 0) out = v;
}

}  // namespace

std::optional<engine::AnimClip> ParseClip(const nlohmann::json& j) {
    if (!j.is_object()) return std::nullopt;
    std::string error;
    auto c = engine::AnimatorController::FromJson(nlohmann::json{{"clips", {{"clip", j}}}}, &error);
    if (!c) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_Json, "win animation clip does not parse: {0}", error);
        return std::nullopt;
    }
    return c->clips.at("clip");
}

std::vector<engine::AnimClip> ParseClips(const nlohmann::json& j) {
    std::vector<engine::AnimClip> out;
    if (!j.is_array()) return out;
    for (const auto& c : j) {
        auto clip = ParseClip(c);
        // The clips are used by position: a broken one ends the list there.
        if (!clip) break;
        out.push_back(std::move(*clip));
    }
    return out;
}

std::optional<engine::Vec2> ParsePoint(const nlohmann::json& j) {
    if (!j.is_array() || j.size() < 2 || !j[0].is_number() || !j[1].is_number()) return std::nullopt;
    return engine::Vec2{j[0].get<float>(), j[1].get<float>()};
}

Effect01Params Effect01Params::FromJson(const nlohmann::json& j) {
    Effect01Params p;
    if (!j.is_object()) return p;
    if (j.contains("AnimationClip")) p.AnimationClip = ParseClip(j["AnimationClip"]);
    if (j.contains("StartPoint"))
        if (auto pt = ParsePoint(j["StartPoint"])) p.StartPoint = *pt;
    ReadNonNegative(j, "ScaleSize", p.ScaleSize);
    ReadNonNegative(j, "MoveTime", p.MoveTime);
    ReadNonNegative(j, "IntervalTime", p.IntervalTime);
    ReadNonNegative(j, "LifeTime", p.LifeTime);
    ReadNonNegative(j, "HeadSpeed", p.HeadSpeed);
    ReadNonNegative(j, "FadeTime", p.FadeTime);
    return p;
}

Effect02Params Effect02Params::FromJson(const nlohmann::json& j) {
    Effect02Params p;
    if (!j.is_object()) return p;
    if (j.contains("AnimationClip")) p.AnimationClip = ParseClips(j["AnimationClip"]);
    // "peaks" is the older name of the four start points.
    const char* points = j.contains("StartPoint") ? "StartPoint" : "peaks";
    if (j.contains(points) && j[points].is_array())
        for (const auto& e : j[points]) {
            auto pt = ParsePoint(e);
            if (!pt) break;
            p.StartPoint.push_back(*pt);
        }
    if (j.contains("EndPoint"))
        if (auto pt = ParsePoint(j["EndPoint"])) p.EndPoint = *pt;
    ReadNonNegative(j, "ScaleSize", p.ScaleSize);
    ReadNonNegative(j, "MoveTime", p.MoveTime);
    ReadNonNegative(j, "IntervalTime", p.IntervalTime);
    ReadNonNegative(j, "AnimTime", p.AnimTime);
    return p;
}

Effect03Params Effect03Params::FromJson(const nlohmann::json& j) {
    Effect03Params p;
    if (!j.is_object()) return p;
    if (j.contains("AnimationClip")) p.AnimationClip = ParseClips(j["AnimationClip"]);
    ReadNonNegative(j, "IntervalTime", p.IntervalTime);
    ReadNonNegative(j, "AnimTime", p.AnimTime);
    return p;
}

Effect04Params Effect04Params::FromJson(const nlohmann::json& j) {
    Effect04Params p;
    if (!j.is_object()) return p;
    ReadNonNegative(j, "ScaleSize", p.ScaleSize);
    ReadNonNegative(j, "MoveTime", p.MoveTime);
    ReadNonNegative(j, "IntervalTime", p.IntervalTime);
    ReadNonNegative(j, "pathSpeed", p.pathSpeed);
    ReadNonNegative(j, "headSpeed", p.headSpeed);
    ReadNonNegative(j, "LifeTime", p.LifeTime);
    ReadNonNegative(j, "FadeTime", p.FadeTime);
    if (auto it = j.find("pathTemplate"); it != j.end() && it->is_array())
        for (const auto& e : *it) {
            auto pt = ParsePoint(e);
            if (!pt) {
                p.pathTemplate.clear();
                break;
            }
            p.pathTemplate.push_back(*pt);
        }
    if (auto it = j.find("endOfPathInstruction"); it != j.end() && it->is_string()) {
        const std::string rule = *it;
        if (rule == "loop") p.endOfPathInstruction = engine::EndOfPath::Loop;
        else if (rule == "reverse") p.endOfPathInstruction = engine::EndOfPath::Reverse;
        else if (rule == "stop") p.endOfPathInstruction = engine::EndOfPath::Stop;
    }
    return p;
}

Effect05Params Effect05Params::FromJson(const nlohmann::json& j) {
    Effect05Params p;
    if (!j.is_object()) return p;
    ReadNonNegative(j, "Time", p.Time);
    if (j.contains("AnimationClip")) p.AnimationClip = ParseClip(j["AnimationClip"]);
    if (auto it = j.find("inType"); it != j.end() && it->is_number_integer())
        p.inType = it->get<int>() == 1 ? InType::no : InType::gather;
    if (auto it = j.find("outType"); it != j.end() && it->is_number_integer()) {
        const int v = it->get<int>();
        p.outType = v == 1 ? OutType::fadeout : v == 2 ? OutType::no : OutType::dismiss;
    }
    if (auto it = j.find("Board"); it != j.end() && it->is_array()) {
        for (const auto& g : *it) {
            if (!g.is_object()) continue;
            Group group;
            if (g.contains("position"))
                if (auto pt = ParsePoint(g["position"])) group.position = *pt;
            if (auto pics = g.find("pictures"); pics != g.end() && pics->is_array())
                for (const auto& pic : *pics) {
                    Picture picture;
                    if (auto pt =
                            ParsePoint(pic.is_object() ? pic.value("position", nlohmann::json()) : pic)) {
                        picture.position = *pt;
                    } else {
                        continue;
                    }
                    if (pic.is_object()) {
                        if (pic.contains("size"))
                            if (auto sz = ParsePoint(pic["size"])) picture.size = *sz;
                        Read(pic, "rotation", picture.rotation);
                    }
                    group.pictures.push_back(picture);
                }
            p.Board.push_back(std::move(group));
        }
    }
    return p;
}

}  // namespace sol
