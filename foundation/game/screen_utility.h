#pragma once
// Integer screen positions between four origins (W, H the screen in pixels, halves by integer
// division): O bottom-left, y up; D top-left, y down; C centre, y up; TM middle of the top
// edge, y down.
namespace sol {

struct ScreenPoint {
    int x = 0;
    int y = 0;
    constexpr bool operator==(const ScreenPoint&) const = default;
};

class ScreenUtility {
public:
    static ScreenPoint O2D(ScreenPoint p, int /*w*/, int h) { return {p.x, h - p.y}; }
    static ScreenPoint D2O(ScreenPoint p, int w, int h) { return O2D(p, w, h); }
    static ScreenPoint C2O(ScreenPoint p, int w, int h) { return {p.x + w / 2, p.y + h / 2}; }
    static ScreenPoint C2D(ScreenPoint p, int w, int h) { return {p.x + w / 2, h / 2 - p.y}; }
    static ScreenPoint O2C(ScreenPoint p, int w, int h) { return {p.x - w / 2, p.y - h / 2}; }
    static ScreenPoint D2C(ScreenPoint p, int w, int h) { return {p.x - w / 2, h / 2 - p.y}; }
    static ScreenPoint O2TM(ScreenPoint p, int w, int h) { return {p.x - w / 2, h - p.y}; }
    static ScreenPoint D2TM(ScreenPoint p, int w, int /*h*/) { return {p.x - w / 2, p.y}; }
    static ScreenPoint TM2D(ScreenPoint p, int w, int /*h*/) { return {p.x + w / 2, p.y}; }
    static ScreenPoint TM2O(ScreenPoint p, int w, int h) { return {p.x + w / 2, h - p.y}; }
};

}  // namespace sol
