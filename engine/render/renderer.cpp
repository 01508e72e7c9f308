/*
 * Records each frame as a list of commands in target pixels, then draws only what differs from the
 * list shown before. BeginFrame empties the list, DrawScene walks the nodes whose graphics append
 * to it, and the first Flush of a frame executes it and swaps it into shown_ for the next
 * comparison; later flushes draw straight on top. In software the damaged rectangles are redrawn
 * and commands hidden by opaque ones above are trimmed or skipped, while an accelerated renderer
 * repaints everything once something changed. EndFrame flushes, then presents a window only if
 * something was drawn or it was invalidated.
 */
#include "engine/render/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/render/image_decoder.h"
#include "engine/render/texture.h"
#include "engine/scene/canvas_group.h"
#include "engine/scene/graphic.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {

// Rows of a translucent-fill tile. A translucent fill is drawn as copies of an alpha-less tile of
// its colour with the fill's alpha as the copy's: the software blitter blends a constant alpha
// several times faster than it blends a flat colour.
constexpr int kTileRows = 32;
// Tiles not used for this many frames are dropped.
constexpr int64_t kTileIdleFrames = 300;
// Redrawing in regions pays off while they cover less than this share of the target.
constexpr double kRegionShare = 0.6;

bool Empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }
int Right(const SDL_Rect& r) { return r.x + r.w; }
int Bottom(const SDL_Rect& r) { return r.y + r.h; }
int64_t Area(const SDL_Rect& r) { return Empty(r) ? 0 : int64_t{r.w} * r.h; }
bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && Right(inner) <= Right(outer) &&
           Bottom(inner) <= Bottom(outer);
}
bool Overlap(const SDL_Rect& a, const SDL_Rect& b) {
    // Right and bottom edges are exclusive: rectangles that merely touch, such as x 0 to 10 and x
    // 10 to 15, do not overlap.
    return !Empty(a) && !Empty(b) && a.x < Right(b) && b.x < Right(a) && a.y < Bottom(b) && b.y < Bottom(a);
}
// Rectangles that do not meet give a zero or negative size, so test the result with Empty before
// using it.
SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
    const int x = std::max(a.x, b.x), y = std::max(a.y, b.y);
    return {x, y, std::min(Right(a), Right(b)) - x, std::min(Bottom(a), Bottom(b)) - y};
}
SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    // An empty side adds nothing, which lets bounds start as {} without dragging the union to the
    // origin.
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(Right(a), Right(b)) - x, std::max(Bottom(a), Bottom(b)) - y};
}
bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
// Pixels a float-placed shape may touch, with a pixel to spare for rounding.
SDL_Rect Around(float x0, float y0, float x1, float y1) {
    // From 10.2 to 20.5 this gives l = 9 and a right edge of 22, a width of 13.
    const int l = static_cast<int>(std::floor(x0)) - 1, t = static_cast<int>(std::floor(y0)) - 1;
    return {l, t, static_cast<int>(std::ceil(x1)) + 1 - l, static_cast<int>(std::ceil(y1)) + 1 - t};
}
// The pixel rectangle SDL's software renderer makes of a float rectangle (it truncates).
SDL_Rect Truncated(const SDL_FRect& r) {
    return {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)};
}
SDL_FRect ToF(const SDL_Rect& r) {
    return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w),
            static_cast<float>(r.h)};
}
uint32_t Packed(SDL_Color c) {
    return (uint32_t{c.a} << 24) | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | uint32_t{c.b};
}

// Cuts from `part` what the opaque rectangle `o` hides when what stays is still a rectangle;
// false when `o` hides all of it.
bool Trim(SDL_Rect& part, const SDL_Rect& o) {
    if (Contains(o, part)) return false;
    if (!Overlap(part, o)) return true;
    // Cutting works only when `o` spans the part's full width or height. A part {0, 0, 100, 50}
    // under {0, 0, 100, 20} becomes {0, 20, 100, 30}. An `o` in the middle or over one corner
    // leaves the part as it is, which costs some overdraw but no wrong pixel, since `o` is drawn
    // later.
    if (o.x <= part.x && Right(o) >= Right(part)) {
        if (o.y <= part.y) {
            part.h -= Bottom(o) - part.y;
            part.y = Bottom(o);
        } else if (Bottom(o) >= Bottom(part)) {
            part.h = o.y - part.y;
        }
    } else if (o.y <= part.y && Bottom(o) >= Bottom(part)) {
        if (o.x <= part.x) {
            part.w -= Right(o) - part.x;
            part.x = Right(o);
        } else if (Right(o) >= Right(part)) {
            part.w = o.x - part.x;
        }
    }
    return !Empty(part);
}

// Merges overlapping rectangles until none overlap: each region is drawn once, so no pixel is
// blended twice.
void MakeDisjoint(std::vector<SDL_Rect>& rects) {
    std::erase_if(rects, Empty);
    for (bool merged = true; merged;) {
        // A union can reach rectangles already passed, so the scan starts over after each merge.
        // Each merge removes one rectangle, so the loop ends.
        merged = false;
        for (size_t i = 0; i < rects.size() && !merged; ++i)
            for (size_t j = i + 1; j < rects.size(); ++j)
                if (Overlap(rects[i], rects[j])) {
                    rects[i] = Union(rects[i], rects[j]);
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
    }
}

enum class Kind : uint8_t { Fill, Copy, Geometry };

}  // namespace

// One recorded drawing operation, in target pixels.
struct Renderer::Cmd {
    Kind kind = Kind::Fill;
    bool blend = true;
    bool additive = false;  // triangles added to what is below instead of blended over it
    // Writes exactly the pixels of `bounds` (unscaled copies and fills in software), so it can be
    // trimmed and drawn in part with the same pixels as in whole.
    bool exact = false;
    // Draws the same pixels inside a clip as unclipped (exact commands and triangles; a clipped
    // scaled copy samples other texels).
    bool clipSafe = false;
    // Exact and replaces every pixel of `bounds` (nothing of what is under it shows).
    bool opaque = false;
    int flip = SDL_FLIP_NONE;
    SDL_Color color{255, 255, 255, 255};
    Texture* texture = nullptr;
    // Taken from the texture while recording, so Same can compare frames without touching a
    // texture the older frame pointed to.
    uint64_t serial = 0, version = 0;
    SDL_Rect src{};
    SDL_FRect dst{};
    // Ranges in the owning frame's arrays, used by Geometry; offsets, because those arrays move as
    // they grow.
    uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    // The graphic being drawn and the running number of its command: together they find the same
    // command in the previous frame. The address is only compared, not followed.
    const void* key = nullptr;
    uint32_t piece = 0;
    // The pixels the command may touch; damage, clipping and occlusion all go by it.
    SDL_Rect bounds{};
};

struct Renderer::Frame {
    std::vector<Cmd> cmds;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;  // relative to their command's first vertex
    SDL_Color bar{0, 0, 0, 255};
    int width = 0, height = 0;

    void Clear() {
        cmds.clear();
        vertices.clear();
        indices.clear();
    }
    // Same pixels wherever it is drawn over the same background.
    bool Same(const Cmd& a, const Frame& other, const Cmd& b) const {
        if (a.kind != b.kind || a.blend != b.blend || a.additive != b.additive || a.flip != b.flip ||
            a.serial != b.serial || a.version != b.version || Packed(a.color) != Packed(b.color) ||
            !SameRect(a.bounds, b.bounds))
            return false;
        // Vertices and indices are compared by content, not by offset, since an earlier command
        // that grew shifts the ranges of all that follow. The bytes must match exactly; a value
        // that differs only in form costs a redraw, not a wrong picture.
        if (a.kind == Kind::Geometry) {
            return a.vertexCount == b.vertexCount && a.indexCount == b.indexCount &&
                   std::memcmp(&vertices[a.firstVertex], &other.vertices[b.firstVertex],
                               a.vertexCount * sizeof(SDL_Vertex)) == 0 &&
                   std::equal(indices.begin() + a.firstIndex, indices.begin() + a.firstIndex + a.indexCount,
                              other.indices.begin() + b.firstIndex);
        }
        return SameRect(a.src, b.src) && std::memcmp(&a.dst, &b.dst, sizeof a.dst) == 0;
    }
};

// Owned by the renderer: DropTiles or the idle sweep in DrawRegions destroys the texture.
struct Renderer::Tile {
    uint32_t color = 0;
    int width = 0;
    SDL_Texture* texture = nullptr;
    int64_t lastUsed = 0;
};

using Cmd = Renderer::Cmd;

// Lists a changed frame needs, kept warm from frame to frame.
struct Renderer::Scratch {
    struct KeyHash {
        size_t operator()(const std::pair<const void*, uint32_t>& k) const {
            return std::hash<const void*>()(k.first) ^
                   (std::hash<uint32_t>()(k.second) * 0x9E3779B97F4A7C15ull);
        }
    };
    std::unordered_map<std::pair<const void*, uint32_t>, size_t, KeyHash> byKey;
    std::vector<char> kept, ordered;
    std::vector<std::pair<size_t, size_t>> same;  // (now index, before index) in now order
    std::vector<size_t> tails, tailAt, parent;
    std::vector<SDL_Rect> regions, occluders;
    std::vector<std::pair<size_t, SDL_Rect>> plan;

    // Where the commands of `now` differ in pixels from those of `before`: a command that is new,
    // gone or changed, or whose order against the unchanged ones changed, damages its bounds.
    void Damage(const Renderer::Frame& now, const Renderer::Frame& before) {
        regions.clear();
        byKey.clear();
        // emplace keeps the first of several commands with equal key and piece; the others find no
        // partner and count as gone.
        for (size_t j = 0; j < before.cmds.size(); ++j)
            byKey.emplace(std::make_pair(before.cmds[j].key, before.cmds[j].piece), j);
        kept.assign(before.cmds.size(), 0);
        same.clear();
        for (size_t i = 0; i < now.cmds.size(); ++i) {
            const Cmd& c = now.cmds[i];
            auto it = byKey.find({c.key, c.piece});
            // An old command can be claimed once, so duplicates in the new frame count as new.
            if (it != byKey.end() && !kept[it->second] && now.Same(c, before, before.cmds[it->second])) {
                kept[it->second] = 1;
                same.emplace_back(i, it->second);
            } else {
                // A moved command damages two places: its new bounds here and, as its old entry
                // stays unkept, its old bounds below.
                regions.push_back(c.bounds);
            }
        }
        for (size_t j = 0; j < before.cmds.size(); ++j)
            if (!kept[j]) regions.push_back(before.cmds[j].bounds);
        // The unchanged commands that keep their order: the longest increasing run of before-indices.
        tails.clear();
        tailAt.clear();
        parent.assign(same.size(), SIZE_MAX);
        // tails[n] is the smallest before-index that ends an increasing run of n + 1 entries,
        // tailAt[n] its position in `same`. With before-indices 0, 2, 1, 3 the tails grow to 0, 1,
        // 3, so the command that was at 2 changed its order and damages its bounds. Damaging it
        // alone is enough, because a swap can show only where both commands overlap.
        for (size_t k = 0; k < same.size(); ++k) {
            size_t b = same[k].second;
            auto pos = std::lower_bound(tails.begin(), tails.end(), b);
            size_t at = static_cast<size_t>(pos - tails.begin());
            if (pos == tails.end()) {
                tails.push_back(b);
                tailAt.push_back(k);
            } else {
                *pos = b;
                tailAt[at] = k;
            }
            // Links to the entry that ends the run one shorter; SIZE_MAX marks a start and stops
            // the walk back.
            if (at > 0) parent[k] = tailAt[at - 1];
        }
        ordered.assign(same.size(), 0);
        for (size_t k = tailAt.empty() ? SIZE_MAX : tailAt.back(); k != SIZE_MAX; k = parent[k])
            ordered[k] = 1;
        for (size_t k = 0; k < same.size(); ++k)
            if (!ordered[k]) regions.push_back(now.cmds[same[k].first].bounds);
    }
};

// ---------------------------------------------------------------- set-up

Renderer::Renderer()
    : frame_(std::make_unique<Frame>()),
      shown_(std::make_unique<Frame>()),
      scratch_(std::make_unique<Scratch>()) {}

std::unique_ptr<Renderer> Renderer::CreateForWindow(SDL_Window* window, bool vsync) {
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags);
    if (!r) {
        LogWarning(std::string("Renderer: no accelerated renderer (") + SDL_GetError() + "), using software");
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r) {
        LogError(std::string("Renderer: cannot create a renderer: ") + SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<Renderer> out(new Renderer());
    out->renderer_ = r;
    SDL_RendererInfo info;
    // Decided by what SDL reports, not by which call succeeded. If the query fails the renderer
    // counts as accelerated, the path that keeps nothing from an earlier present.
    out->software_ = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // Exposure and size changes lose or stale what the window shows.
    SDL_AddEventWatch(&Renderer::WatchWindow, out.get());
    out->windowWatched_ = true;
    Texture::SetLiveRenderer(r, out->software_);
    return out;
}

std::unique_ptr<Renderer> Renderer::CreateOffscreen(int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, Texture::PixelFormat());
    if (!s) {
        LogError(std::string("Renderer: cannot create the offscreen surface: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        LogError(std::string("Renderer: cannot create the software renderer: ") + SDL_GetError());
        SDL_FreeSurface(s);
        return nullptr;
    }
    std::unique_ptr<Renderer> out(new Renderer());
    out->renderer_ = r;
    // The renderer draws into this surface's pixels, so the surface must outlive it.
    out->surface_ = s;
    out->software_ = true;
    out->scaler_.SetTargetSize(width, height);
    Texture::SetLiveRenderer(r, true);
    return out;
}

Renderer::~Renderer() {
    // The watch goes first, so no event reaches an object being torn down. Tiles go before the
    // renderer, since SDL destroys a renderer's textures with it, and the surface goes last.
    if (windowWatched_) SDL_DelEventWatch(&Renderer::WatchWindow, this);
    DropTiles();
    Texture::SetLiveRenderer(nullptr);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

int Renderer::WatchWindow(void* self, SDL_Event* event) {
    if (event->type == SDL_WINDOWEVENT) {
        switch (event->window.event) {
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                static_cast<Renderer*>(self)->Invalidate();
                break;
            default:
                break;
        }
    }
    return 1;
}

void Renderer::Invalidate() {
    // Two flags, because both shortcuts must be off: redrawAll_ stops ExecuteFrame from finding
    // nothing changed, presentPending_ makes EndFrame present even if nothing was drawn.
    redrawAll_ = true;
    presentPending_ = true;
}

void Renderer::SetReuse(bool reuse) {
    if (reuse_ == reuse) return;
    reuse_ = reuse;
    redrawAll_ = true;
}

// ---------------------------------------------------------------- recording

void Renderer::BeginFrame(Color barColor) {
    int w = 0, h = 0;
    if (surface_) {
        w = surface_->w;
        h = surface_->h;
    } else {
        // Asked anew each frame, so a resized window shows as a size change in ExecuteFrame.
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    }
    scaler_.SetTargetSize(w, h);
    frame_->Clear();
    frame_->bar = {barColor.R8(), barColor.G8(), barColor.B8(), 255};
    frame_->width = w;
    frame_->height = h;
    // Lets this frame's first Flush compare and swap; the ones after it only add.
    executed_ = false;
    drewThisFrame_ = false;
    drawCalls_ = 0;
    pixelsDrawn_ = 0;
    ++frameNumber_;
}

void Renderer::DrawScene(const Scene& scene) {
    Rect canvas = scene.CanvasRect();
    for (auto& root : scene.roots()) DrawNode(*root, Affine2D{}, canvas, 1.f);
    key_ = nullptr;
    Flush();
}

void Renderer::DrawNode(const Node& node, const Affine2D& parentWorld, const Rect& parentRect, float alpha) {
    if (!node.activeSelf()) return;
    // Group alphas multiply on the way down: 0.5 inside 0.5 gives 0.25, or 0.5 when the inner
    // group ignores its parents.
    if (auto* group = node.canvasGroup(); group && group->enabled())
        alpha = (group->ignoreParentGroups ? 1.f : alpha) * group->alpha;
    if (alpha <= 0.f) return;
    const RectTransform& rt = node.rect();
    Affine2D world = parentWorld * rt.LocalMatrix(parentRect);
    Rect local = rt.LocalRect(parentRect);
    // A node's own graphics come before its children, so children cover their parent.
    for (Graphic* g : node.graphics()) {
        if (!g->enabled()) continue;
        key_ = g;
        // Numbering restarts for each graphic, so its commands can keep their numbers when
        // graphics before it draw more or less.
        piece_ = 0;
        DrawContext ctx{*this, world, local, alpha};
        g->Draw(ctx);
    }
    for (auto& child : node.children()) DrawNode(*child, world, local, alpha);
}

void Renderer::AddTriangles(Texture* texture, BlendMode blend, const Vertex* vertices, int vertexCount,
                            const int* indices, int indexCount) {
    Frame& f = *frame_;
    const uint64_t serial = texture ? texture->serial() : 0;
    const bool additive = blend == BlendMode::Additive;
    // Consecutive triangles of one texture and blend mode are one command (one call).
    if (f.cmds.empty() || f.cmds.back().kind != Kind::Geometry || f.cmds.back().texture != texture ||
        f.cmds.back().serial != serial || f.cmds.back().additive != additive) {
        Cmd c;
        c.kind = Kind::Geometry;
        c.additive = additive;
        c.texture = texture;
        c.serial = serial;
        c.version = texture ? texture->version() : 0;
        c.firstVertex = static_cast<uint32_t>(f.vertices.size());
        c.firstIndex = static_cast<uint32_t>(f.indices.size());
        c.clipSafe = true;
        // A batch carries the key of the graphic that opened it, even when later graphics join in.
        c.key = key_;
        c.piece = piece_++;
        f.cmds.push_back(c);
    }
    // Taken after the push, which may move the commands.
    Cmd& c = f.cmds.back();
    // Indices count from the command's first vertex: a second quad with indices 0, 1, 2, 0, 2, 3
    // joining four vertices is stored as 4, 5, 6, 4, 6, 7.
    const int base = static_cast<int>(c.vertexCount);
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        Vec2 p = scaler_.CanvasToWindow(v.pos);
        SDL_Vertex sv;
        sv.position = {p.x, p.y};
        sv.color = {v.color.R8(), v.color.G8(), v.color.B8(), v.color.A8()};
        sv.tex_coord = {v.uv.x, v.uv.y};
        f.vertices.push_back(sv);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    for (int i = 0; i < indexCount; ++i) f.indices.push_back(base + indices[i]);
    c.vertexCount += static_cast<uint32_t>(vertexCount);
    c.indexCount += static_cast<uint32_t>(indexCount);
    if (vertexCount > 0) c.bounds = Union(c.bounds, Around(x0, y0, x1, y1));
}

void Renderer::AddQuad(Texture* texture, const Vec2 corners[4], const Vec2 uvs[4], Color color) {
    Vec2 p[4];
    for (int i = 0; i < 4; ++i) p[i] = scaler_.CanvasToWindow(corners[i]);
    // Corners run around the quad: 0 to 1 and 2 to 3 must be level, 1 to 2 and 3 to 0 upright. A
    // quarter turn fails this and goes to triangles.
    auto same = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
    bool axisAligned = same(p[0].y, p[1].y) && same(p[2].y, p[3].y) && same(p[0].x, p[3].x) &&
                       same(p[1].x, p[2].x) && same(uvs[0].y, uvs[1].y) && same(uvs[2].y, uvs[3].y) &&
                       same(uvs[0].x, uvs[3].x) && same(uvs[1].x, uvs[2].x);
    if (!axisAligned) {
        Vertex v[4];
        for (int i = 0; i < 4; ++i) v[i] = {corners[i], uvs[i], color};
        static constexpr int kIdx[6] = {0, 1, 2, 0, 2, 3};
        AddTriangles(texture, v, 4, kIdx, 6);
        return;
    }
    // Unrotated rectangles go through the renderer's rectangle copy: far cheaper than triangles
    // in software, and batched just as well by the accelerated renderers.
    SDL_FRect dst{std::min(p[0].x, p[1].x), std::min(p[0].y, p[3].y), std::fabs(p[1].x - p[0].x),
                  std::fabs(p[0].y - p[3].y)};
    // Dropped here, as RecordFill would widen it to a whole pixel in software.
    if (dst.w < 0.01f || dst.h < 0.01f) return;
    SDL_Color c{color.R8(), color.G8(), color.B8(), color.A8()};
    if (!texture) {
        RecordFill(dst, c);
        return;
    }
    float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    float u0 = std::min(uvs[0].x, uvs[1].x), u1 = std::max(uvs[0].x, uvs[1].x);
    float v0 = std::min(uvs[0].y, uvs[3].y), v1 = std::max(uvs[0].y, uvs[3].y);
    // Rounded to whole texels: u from 0.25 to 0.5 of a 256-wide texture gives x = 64 and w = 64.
    SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)),
                 static_cast<int>(std::lround((u1 - u0) * tw)),
                 static_cast<int>(std::lround((v1 - v0) * th))};
    if (src.w <= 0 || src.h <= 0) return;
    // Mirrored only when screen and texture run in opposite directions; when both are reversed,
    // the two cancel out.
    bool flipH = (p[1].x < p[0].x) != (uvs[1].x < uvs[0].x);
    bool flipV = (p[3].y > p[0].y) != (uvs[3].y > uvs[0].y);
    RecordCopy(texture, src, dst, c, (flipH ? SDL_FLIP_HORIZONTAL : 0) | (flipV ? SDL_FLIP_VERTICAL : 0));
}

void Renderer::RecordFill(const SDL_FRect& dst, SDL_Color color) {
    Cmd c;
    c.kind = Kind::Fill;
    c.color = color;
    c.blend = color.a < 255;
    c.key = key_;
    c.piece = piece_++;
    if (software_) {
        // SDL's software fill truncates to whole pixels and fills at least one.
        SDL_Rect r = Truncated(dst);
        // A fill 0.6 pixels high truncates to 0 and still draws one row.
        r.w = std::max(r.w, 1);
        r.h = std::max(r.h, 1);
        c.dst = ToF(r);
        c.bounds = r;
        c.exact = c.clipSafe = true;
        c.opaque = !c.blend;
    } else {
        c.dst = dst;
        c.bounds = Around(dst.x, dst.y, dst.x + dst.w, dst.y + dst.h);
    }
    frame_->cmds.push_back(c);
}

void Renderer::RecordCopy(Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color color,
                          int flip) {
    Cmd c;
    c.kind = Kind::Copy;
    c.texture = texture;
    c.serial = texture->serial();
    c.version = texture->version();
    c.color = color;
    c.flip = flip;
    c.key = key_;
    // Each piece of a copy is its own command with its own number; texture, colour and key stay as
    // set above.
    auto push = [&](const SDL_Rect& s, const SDL_Rect& d, bool blend) {
        c.src = s;
        c.dst = ToF(d);
        c.bounds = d;
        c.blend = blend;
        c.opaque = !blend;
        c.piece = piece_++;
        frame_->cmds.push_back(c);
    };
    if (!software_) {
        const bool whole =
            src.x == 0 && src.y == 0 && src.w == texture->width() && src.h == texture->height();
        c.src = src;
        c.dst = dst;
        c.bounds = Around(dst.x, dst.y, dst.x + dst.w, dst.y + dst.h);
        // opaque stays false even without blending, because only exact commands may hide others.
        c.blend = !(reuse_ && whole && color.a == 255 && flip == SDL_FLIP_NONE && texture->FullyOpaque());
        c.piece = piece_++;
        frame_->cmds.push_back(c);
        return;
    }
    const SDL_Rect d = Truncated(dst);
    // Unlike a fill, a copy truncated to no pixels draws nothing.
    if (d.w <= 0 || d.h <= 0) return;
    const bool unscaled = src.w == d.w && src.h == d.h && flip == SDL_FLIP_NONE;
    if (!unscaled) {
        // Scaled or mirrored: drawn whole (a clipped scaled copy may sample other texels); opaque
        // pixels (a video frame) still stretch without blending, several times faster.
        c.src = src;
        c.dst = dst;
        c.bounds = Around(dst.x, dst.y, dst.x + dst.w, dst.y + dst.h);
        c.blend = !(reuse_ && color.a == 255 && texture->CornerInset(src.x, src.y, src.w, src.h) == 0);
        c.piece = piece_++;
        frame_->cmds.push_back(c);
        return;
    }
    c.exact = c.clipSafe = true;
    // -1 blends the region whole, 0 copies it whole, more splits it. A faded copy is blended
    // everywhere, so its texture isn't asked.
    const int k = reuse_ && color.a == 255 ? texture->CornerInset(src.x, src.y, src.w, src.h) : -1;
    if (k <= 0) {
        push(src, d, k != 0);
        return;
    }
    // Opaque bands copied as they are, the four translucent corners blended.
    const int w = src.w, h = src.h;
    auto at = [&](int x, int y, int pw, int ph) {
        return std::make_pair(SDL_Rect{src.x + x, src.y + y, pw, ph}, SDL_Rect{d.x + x, d.y + y, pw, ph});
    };
    // For 100 x 60 with k = 8: a middle band of 100 x 44, bands of 84 x 8 above and below, and
    // four 8 x 8 corners, 6000 pixels together. Nothing overlaps, so no pixel is blended over its
    // own copy. CornerInset keeps 2k below the shorter side, so every band has some size.
    const std::pair<SDL_Rect, SDL_Rect> bands[] = {at(0, k, w, h - 2 * k), at(k, 0, w - 2 * k, k),
                                                   at(k, h - k, w - 2 * k, k)};
    const std::pair<SDL_Rect, SDL_Rect> corners[] = {at(0, 0, k, k), at(w - k, 0, k, k), at(0, h - k, k, k),
                                                     at(w - k, h - k, k, k)};
    for (const auto& [s, dd] : bands)
        if (!Empty(s)) push(s, dd, false);
    for (const auto& [s, dd] : corners) push(s, dd, true);
}

// ---------------------------------------------------------------- drawing

void Renderer::Flush() {
    if (!executed_) {
        executed_ = true;
        // Must run before the swap: it compares frame_ with shown_.
        ExecuteFrame();
        // Done even when nothing had to be drawn, since the two lists then describe the same
        // pixels. The old list's buffers take the next recording.
        std::swap(frame_, shown_);
        frame_->Clear();
        return;
    }
    // Drawn after the frame's first flush: straight on top, and the next frame starts afresh.
    if (frame_->cmds.empty()) return;
    DrawAll(*frame_, false);
    frame_->Clear();
    // shown_ knows nothing of these pixels, so the next frame can't be compared against the
    // target.
    redrawAll_ = true;
    drewThisFrame_ = true;
}

void Renderer::ExecuteFrame() {
    const Frame& now = *frame_;
    const Frame& before = *shown_;
    // The bar colour is in no command, so it's compared here.
    const bool sizeChanged =
        now.width != before.width || now.height != before.height || Packed(now.bar) != Packed(before.bar);
    bool full = redrawAll_ || sizeChanged || !reuse_;
    // The cheap test for a still picture: same commands in the same order, without building the
    // key map.
    if (!full && now.cmds.size() == before.cmds.size()) {
        bool same = true;
        for (size_t i = 0; i < now.cmds.size() && same; ++i)
            same = now.Same(now.cmds[i], before, before.cmds[i]);
        // The target (or the window, which keeps showing the last present) has this frame already.
        if (same) return;
    }
    redrawAll_ = false;
    drewThisFrame_ = true;
    const SDL_Rect target{0, 0, now.width, now.height};
    // An accelerated back buffer holds nothing worth keeping after a present: all of it again.
    if (!software_ || !reuse_) {
        DrawAll(now, true);
        pixelsDrawn_ = Area(target);
        backbufferValid_ = true;
        return;
    }
    std::vector<SDL_Rect>& regions = scratch_->regions;
    regions.clear();
    if (!full) {
        scratch_->Damage(now, before);
        // Damage outside the target turns empty here, and MakeDisjoint drops it.
        for (auto& r : regions) r = Intersect(r, target);
        MakeDisjoint(regions);
        // Commands that do not draw the same in part are drawn whole: their region grows over them.
        for (bool grown = true; grown;) {
            grown = false;
            for (const Cmd& c : now.cmds) {
                if (c.clipSafe) continue;
                // Compared with the part of the command on the target, as a region can't grow past
                // the target; otherwise a command hanging over the edge would keep the loop going
                // forever. Growing can reach further commands, hence the repeat.
                for (auto& r : regions)
                    if (Overlap(r, c.bounds) && !Contains(r, Intersect(c.bounds, target))) {
                        r = Intersect(Union(r, c.bounds), target);
                        grown = true;
                    }
            }
            if (grown) MakeDisjoint(regions);
        }
        int64_t area = 0;
        for (auto& r : regions) area += Area(r);
        // On a 1242 x 2208 target, 2742336 pixels, damage above 1645401 means a full redraw.
        if (area > static_cast<int64_t>(kRegionShare * static_cast<double>(Area(target)))) full = true;
    }
    // A full redraw is a single region, so it too skips what opaque commands hide.
    if (full) regions.assign(1, target);
    DrawRegions(now, regions);
}

void Renderer::DrawAll(const Frame& frame, bool clear) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (clear) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, frame.bar.r, frame.bar.g, frame.bar.b, 255);
        SDL_RenderClear(renderer_);
    }
    for (const Cmd& c : frame.cmds) Issue(frame, c, nullptr);
}

// Draws a command whole, or (software regions) only `part` of an exact one.
void Renderer::Issue(const Frame& frame, const Cmd& c, const SDL_Rect* part) {
    switch (c.kind) {
        case Kind::Fill:
            if (part && c.blend) {
                FillTranslucent(*part, c.color);
            } else {
                SDL_SetRenderDrawBlendMode(renderer_, c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
                if (part) SDL_RenderFillRect(renderer_, part);
                else SDL_RenderFillRectF(renderer_, &c.dst);
            }
            break;
        case Kind::Copy: {
            SDL_Texture* tex = c.texture->Acquire(renderer_);
            if (!tex) return;
            // Tint, alpha and blend mode stay on an SDL texture, so each command sets all three
            // rather than inherit those of the last.
            SDL_SetTextureColorMod(tex, c.color.r, c.color.g, c.color.b);
            SDL_SetTextureAlphaMod(tex, c.color.a);
            SDL_SetTextureBlendMode(tex, c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            if (part && c.exact) {
                // The part moves the source by the same offset: with bounds.x = 100 and src.x =
                // 10, a part at 130 reads from 40. This holds because exact copies are one texel
                // to one pixel.
                const SDL_Rect src{c.src.x + part->x - c.bounds.x, c.src.y + part->y - c.bounds.y, part->w,
                                   part->h};
                SDL_RenderCopy(renderer_, tex, &src, part);
            } else {
                // Scaled copies go out whole, and the region's clip keeps them inside.
                SDL_RenderCopyExF(renderer_, tex, &c.src, &c.dst, 0, nullptr,
                                  static_cast<SDL_RendererFlip>(c.flip));
            }
            break;
        }
        case Kind::Geometry: {
            SDL_Texture* tex = c.texture ? c.texture->Acquire(renderer_) : nullptr;
            if (c.texture && !tex) return;
            // A texture draws with its own blend mode, flat colour with the renderer's.
            const SDL_BlendMode mode = c.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
            if (tex) {
                // The tint is in the vertices, so what an earlier copy left on the texture is
                // neutralised.
                SDL_SetTextureColorMod(tex, 255, 255, 255);
                SDL_SetTextureAlphaMod(tex, 255);
                SDL_SetTextureBlendMode(tex, mode);
            } else {
                SDL_SetRenderDrawBlendMode(renderer_, mode);
            }
            SDL_RenderGeometry(renderer_, tex, &frame.vertices[c.firstVertex],
                               static_cast<int>(c.vertexCount), &frame.indices[c.firstIndex],
                               static_cast<int>(c.indexCount));
            break;
        }
    }
    ++drawCalls_;
}

void Renderer::DrawRegions(const Frame& frame, const std::vector<SDL_Rect>& regions) {
    const SDL_Rect target{0, 0, frame.width, frame.height};
    std::vector<SDL_Rect>& occluders = scratch_->occluders;
    auto& plan = scratch_->plan;
    for (const SDL_Rect& region : regions) {
        const bool whole = SameRect(region, target);
        SDL_RenderSetClipRect(renderer_, whole ? nullptr : &region);
        // Back to front: what each command still shows once the opaque ones above it are drawn.
        occluders.clear();
        plan.clear();
        for (size_t i = frame.cmds.size(); i-- > 0;) {
            const Cmd& c = frame.cmds[i];
            SDL_Rect part = Intersect(c.bounds, region);
            if (Empty(part)) continue;
            bool shows = true;
            // An exact command is trimmed by one occluder after another; others can't be drawn in
            // part, so they go only when a single occluder covers all they show.
            for (const SDL_Rect& o : occluders) {
                if (c.exact ? !Trim(part, o) : Contains(o, part)) {
                    shows = false;
                    break;
                }
            }
            // Added after its own test, so it hides only commands below it.
            if (c.opaque) occluders.push_back(Intersect(c.bounds, region));
            if (shows) plan.emplace_back(i, part);
        }
        // The bar colour only where no opaque command lands: the letterbox bars, in a full redraw.
        SDL_Rect cover{};
        // One rectangle is enough: the largest leaves the least to paint, and bar colour under a
        // smaller occluder is covered later.
        for (const SDL_Rect& o : occluders)
            if (Area(o) > Area(cover)) cover = o;
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, frame.bar.r, frame.bar.g, frame.bar.b, 255);
        if (Empty(cover)) {
            SDL_RenderFillRect(renderer_, &region);
        } else {
            // Region {0, 0, 100, 100} with cover {0, 20, 100, 60} leaves strips of 20 rows at the
            // top and bottom; the side strips have no width and are skipped.
            const SDL_Rect bands[] = {{region.x, region.y, region.w, cover.y - region.y},
                                      {region.x, Bottom(cover), region.w, Bottom(region) - Bottom(cover)},
                                      {region.x, cover.y, cover.x - region.x, cover.h},
                                      {Right(cover), cover.y, Right(region) - Right(cover), cover.h}};
            for (const SDL_Rect& b : bands)
                if (!Empty(b)) SDL_RenderFillRect(renderer_, &b);
        }
        // The plan was gathered from the top down, so reading it backwards draws from the bottom
        // up.
        for (auto it = plan.rbegin(); it != plan.rend(); ++it)
            Issue(frame, frame.cmds[it->first], &it->second);
        pixelsDrawn_ += Area(region);
    }
    // Otherwise the last region's clip would confine whatever is drawn next.
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Tiles of colours no longer drawn go.
    std::erase_if(tiles_, [&](const Tile& t) {
        if (frameNumber_ - t.lastUsed <= kTileIdleFrames) return false;
        SDL_DestroyTexture(t.texture);
        return true;
    });
}

void Renderer::FillTranslucent(const SDL_Rect& rect, SDL_Color color) {
    // Without a tile the fill is drawn directly: slower, but with the same colour and alpha.
    SDL_Texture* tile = TileFor(color);
    if (!tile) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRect(renderer_, &rect);
        return;
    }
    // Set on each use, because fills of one colour with different alphas share a tile.
    SDL_SetTextureAlphaMod(tile, color.a);
    // A fill of 70 rows takes copies of 32, 32 and 6. The width fits, since parts are cut to the
    // target and tiles are as wide as it.
    for (int y = rect.y; y < Bottom(rect); y += kTileRows) {
        const int h = std::min(kTileRows, Bottom(rect) - y);
        const SDL_Rect src{0, 0, rect.w, h}, dst{rect.x, y, rect.w, h};
        SDL_RenderCopy(renderer_, tile, &src, &dst);
    }
}

SDL_Texture* Renderer::TileFor(SDL_Color color) {
    // Without alpha, so a fading fill keeps using one tile.
    const uint32_t rgb = Packed(color) & 0xFFFFFF;
    // After a resize the old tiles no longer match and age out.
    const int width = scaler_.targetWidth();
    for (Tile& t : tiles_)
        if (t.color == rgb && t.width == width) {
            t.lastUsed = frameNumber_;
            return t.texture;
        }
    SDL_Texture* tex =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, width, kTileRows);
    if (!tex) return nullptr;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * kTileRows, rgb);
    SDL_UpdateTexture(tex, nullptr, pixels.data(), width * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    tiles_.push_back({rgb, width, tex, frameNumber_});
    return tex;
}

void Renderer::DropTiles() {
    for (Tile& t : tiles_) SDL_DestroyTexture(t.texture);
    tiles_.clear();
}

void Renderer::EndFrame() {
    Flush();
    drawCallsLast_ = drawCalls_;
    pixelsDrawnLast_ = pixelsDrawn_;
    if (surface_) {
        // SDL queues its drawing; this makes it land in the surface's pixels.
        SDL_RenderFlush(renderer_);
    } else if (drewThisFrame_ || presentPending_) {
        // Skipped for an unchanged frame: the window keeps its picture, and no vsync wait happens
        // here.
        SDL_RenderPresent(renderer_);
        backbufferValid_ = false;
    }
    presentPending_ = false;
}

bool Renderer::SaveScreenshot(const std::filesystem::path& file) {
    // Brings in anything recorded but not yet drawn; right after EndFrame there is nothing left
    // and it returns at once.
    Flush();
    // An accelerated window's back buffer is undefined once presented: draw the frame again.
    if (!software_ && !backbufferValid_) {
        // After the swap in Flush the finished frame is in shown_, not frame_.
        DrawAll(*shown_, true);
        backbufferValid_ = true;
    }
    // Queued drawing must be done before the pixels are read.
    SDL_RenderFlush(renderer_);
    std::string why = "cannot read the pixels";
    bool ok = false;
    if (surface_) {
        ok = image_decoder::WritePng(file.string().c_str(), surface_->pixels, surface_->w, surface_->h,
                                     surface_->pitch, &why);
    } else {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (shot && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                                         shot->pitch) == 0)
            ok = image_decoder::WritePng(file.string().c_str(), shot->pixels, w, h, shot->pitch, &why);
        if (shot) SDL_FreeSurface(shot);
    }
    if (!ok) LogError("Renderer: cannot write screenshot '" + file.string() + "': " + why);
    return ok;
}

}  // namespace engine
