#pragma once
// Parameter documents of the win animations of types 1 to 5 (JSON text assets). A field that is
// missing or of the wrong kind keeps its default, so a damaged document still plays.
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/anim/bezier_path.h"
#include "engine/scene/math.h"

namespace sol {

// Clips are written as the animator writes them: {"length": s, "tracks": [...], "events": [...]}.
std::optional<engine::AnimClip> ParseClip(const nlohmann::json& j);
std::vector<engine::AnimClip> ParseClips(const nlohmann::json& j);
// [x, y] or [x, y, z]; z is dropped (the table is flat).
std::optional<engine::Vec2> ParsePoint(const nlohmann::json& j);

struct Effect01Params {
    std::optional<engine::AnimClip> AnimationClip;
    engine::Vec2 StartPoint;
    float ScaleSize = 0.5f;
    float MoveTime = 0.2f;
    float IntervalTime = 0.2f;
    float LifeTime = 5;
    float HeadSpeed = 2;
    float FadeTime = 1;
    static Effect01Params FromJson(const nlohmann::json& j);
};

struct Effect02Params {
    std::vector<engine::AnimClip> AnimationClip;
    std::vector<engine::Vec2> StartPoint;
    engine::Vec2 EndPoint;
    float ScaleSize = 0.5f;
    float MoveTime = 0.2f;
    float IntervalTime = 0.2f;
    float AnimTime = 5;
    static Effect02Params FromJson(const nlohmann::json& j);
};

struct Effect03Params {
    std::vector<engine::AnimClip> AnimationClip;
    float IntervalTime = 0.2f;
    float AnimTime = 5;
    static Effect03Params FromJson(const nlohmann::json& j);
};

struct Effect04Params {
    float ScaleSize = 0.5f;
    float MoveTime = 0.25f;
    float IntervalTime = 0.03f;
    // Control points of the path template in the table root's space.
    std::vector<engine::Vec2> pathTemplate;
    engine::EndOfPath endOfPathInstruction = engine::EndOfPath::Loop;
    float pathSpeed = 500;
    float headSpeed = 2000;
    float LifeTime = 5;
    float FadeTime = 1;
    static Effect04Params FromJson(const nlohmann::json& j);
};

enum class InType { gather = 0, no = 1 };
enum class OutType { dismiss = 0, fadeout = 1, no = 2 };

struct Effect05Params {
    float Time = 7;
    // Board template: groups of card pictures, each picture a local position (and a size).
    struct Picture {
        engine::Vec2 position;
        engine::Vec2 size{120, 168};
        float rotation = 0;
    };
    struct Group {
        engine::Vec2 position;
        std::vector<Picture> pictures;
    };
    std::vector<Group> Board;
    std::optional<engine::AnimClip> AnimationClip;
    InType inType = InType::gather;
    OutType outType = OutType::dismiss;
    static Effect05Params FromJson(const nlohmann::json& j);
};

}  // namespace sol
