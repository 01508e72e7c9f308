/*
 * Drives the win animation previews from a debug panel or from direct calls. All state sits in one
 * static PanelState; the drawing code goes through the same public Play, Close and Lines as other
 * callers. At most one preview is tracked: Play reuses the live one and opens a new one only when
 * Current finds none.
 */
#include "effects/effect_preview_panel.h"

#include <imgui.h>

#include <cstdio>

#include "effects/effect_preview_tool.h"
#include "engine/debug/debug_overlay.h"
#include "engine/scene/node.h"
#include "foundation/log/kp_log.h"

namespace sol {
namespace {

// A panel id of 0 means the overlay panel has not been added. `open` may still point at a preview
// that is being destroyed, so read it through Current.
struct PanelState {
    int panel = 0;
    int selected = 1;
    std::function<engine::Node*()> canvas;
    engine::Ref<EffectPreviewTool> open;
};

PanelState& State() {
    static PanelState s;
    return s;
}

const char* NameOf(int tool) {
    for (const auto& t : EffectPreviewPanel::Tools())
        if (t.tool == tool) return t.name;
    return "?";
}

void Draw() {
    PanelState& s = State();
    for (const auto& t : EffectPreviewPanel::Tools()) {
        char label[96];
        std::snprintf(label, sizeof label, "%d  %s", t.tool, t.name);
        if (ImGui::RadioButton(label, s.selected == t.tool)) s.selected = t.tool;
    }
    if (ImGui::Button("Play")) EffectPreviewPanel::Play(s.selected);
    ImGui::SameLine();
    if (ImGui::Button("Close")) EffectPreviewPanel::Close();
    for (const auto& line : EffectPreviewPanel::Lines()) ImGui::TextUnformatted(line.c_str());
}

}  // namespace

const std::vector<EffectPreviewPanel::Tool>& EffectPreviewPanel::Tools() {
    static const std::vector<Tool> tools = {
        {1, "cards chasing a pole"}, {2, "four-card sequences"}, {3, "sequences, no scale back"},
        {4, "cards along a path"},   {5, "board of card faces"}, {11, "3D cards"},
    };
    return tools;
}

void EffectPreviewPanel::UseCanvas(std::function<engine::Node*()> canvas) {
    State().canvas = std::move(canvas);
}

void EffectPreviewPanel::Install(std::function<engine::Node*()> canvas) {
    PanelState& s = State();
    // Replaced even when the panel already exists, so a later Install can point the previews at a
    // new canvas.
    s.canvas = std::move(canvas);
    if (s.panel != 0) return;
    s.panel = engine::DebugOverlay::Instance().AddPanel("Effect preview", Draw);
}

void EffectPreviewPanel::RemoveForTests() {
    PanelState& s = State();
    if (s.panel != 0) engine::DebugOverlay::Instance().RemovePanel(s.panel);
    s = PanelState{};
}

EffectPreviewTool* EffectPreviewPanel::Current() {
    EffectPreviewTool* t = State().open.get();
    // A destroy request on either the component or its node counts as closed already, so Play does
    // not revive a preview that is about to vanish.
    return t && !t->IsDestroyRequested() && !t->node()->IsDestroyRequested() ? t : nullptr;
}

EffectPreviewTool* EffectPreviewPanel::Play(int tool) {
    PanelState& s = State();
    // Checked before anything changes, so an unknown tool such as 7 leaves both the selection and
    // the open preview as they were.
    if (EffectPreviewTool::ResourceOf(tool) == 0) {
        KPLog::LogError("effect preview: no tool " + std::to_string(tool));
        return nullptr;
    }
    s.selected = tool;
    if (EffectPreviewTool* t = Current()) {
        // Enable reads the tool to choose the effect, so it must be set first.
        t->tool = tool;
        t->Enable();
        return t;
    }
    engine::Node* canvas = s.canvas ? s.canvas() : nullptr;
    if (!canvas) {
        KPLog::LogError("effect preview: no canvas to play on");
        return nullptr;
    }
    EffectPreviewTool* t = EffectPreviewTool::Open(canvas, tool);
    s.open = t;
    return t;
}

void EffectPreviewPanel::Close() {
    if (EffectPreviewTool* t = Current()) engine::Destroy(t->node());
    State().open = {};
}

// During a play of tool 2 the lines read "Tool 2: four-card sequences", "Playing, Time 0.42" and
// "52 cards".
std::vector<std::string> EffectPreviewPanel::Lines() {
    EffectPreviewTool* t = Current();
    if (!t) return {"No preview open"};
    char time[32];
    std::snprintf(time, sizeof time, "%.2f", t->TimeTotal());
    return {"Tool " + std::to_string(t->tool) + ": " + NameOf(t->tool),
            std::string(t->Ended() ? "Ended" : "Playing") + ", Time " + time,
            std::to_string(t->Cards().size()) + " cards"};
}

int EffectPreviewPanel::Selected() { return State().selected; }

void EffectPreviewPanel::Select(int tool) {
    // An unknown tool is ignored and the former choice stays.
    if (EffectPreviewTool::ResourceOf(tool) != 0) State().selected = tool;
}

}  // namespace sol
