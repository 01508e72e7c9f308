#include "engine/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "engine/scene/canvas_group.h"
#include "engine/scene/graphic.h"
#include "engine/scene/scene.h"

namespace engine {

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
  Texture::SetLiveRenderer(r);
  return out;
}

std::unique_ptr<Renderer> Renderer::CreateOffscreen(int width, int height) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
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
  out->surface_ = s;
  out->scaler_.SetTargetSize(width, height);
  Texture::SetLiveRenderer(r);
  return out;
}

Renderer::~Renderer() {
  Texture::SetLiveRenderer(nullptr);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

void Renderer::BeginFrame(Color barColor) {
  int w = 0, h = 0;
  if (surface_) {
    w = surface_->w;
    h = surface_->h;
  } else {
    SDL_GetRendererOutputSize(renderer_, &w, &h);
  }
  scaler_.SetTargetSize(w, h);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, barColor.R8(), barColor.G8(), barColor.B8(), 255);
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  drawCalls_ = 0;
}

void Renderer::DrawScene(const Scene& scene) {
  Rect canvas = scene.CanvasRect();
  for (auto& root : scene.roots()) DrawNode(*root, Affine2D{}, canvas, 1.f);
  Flush();
}

void Renderer::DrawNode(const Node& node, const Affine2D& parentWorld, const Rect& parentRect, float alpha) {
  if (!node.activeSelf()) return;
  if (auto* group = node.GetComponent<CanvasGroup>(); group && group->enabled())
    alpha = (group->ignoreParentGroups ? 1.f : alpha) * group->alpha;
  if (alpha <= 0.f) return;
  const RectTransform& rt = node.rect();
  Affine2D world = parentWorld * rt.LocalMatrix(parentRect);
  Rect local = rt.LocalRect(parentRect);
  for (auto& c : node.components()) {
    auto* g = dynamic_cast<Graphic*>(c.get());
    if (!g || !g->enabled()) continue;
    DrawContext ctx{*this, world, local, alpha};
    g->Draw(ctx);
  }
  for (auto& child : node.children()) DrawNode(*child, world, local, alpha);
}

void Renderer::AddTriangles(Texture* texture, BlendMode blend, const Vertex* vertices, int vertexCount,
                            const int* indices, int indexCount) {
  if (texture != batchTexture_ || blend != batchBlend_) Flush();
  batchTexture_ = texture;
  batchBlend_ = blend;
  int base = static_cast<int>(verts_.size());
  for (int i = 0; i < vertexCount; ++i) {
    const Vertex& v = vertices[i];
    Vec2 p = scaler_.CanvasToWindow(v.pos);
    SDL_Vertex sv;
    sv.position = {p.x, p.y};
    sv.color = {v.color.R8(), v.color.G8(), v.color.B8(), v.color.A8()};
    sv.tex_coord = {v.uv.x, v.uv.y};
    verts_.push_back(sv);
  }
  for (int i = 0; i < indexCount; ++i) indices_.push_back(base + indices[i]);
}

void Renderer::AddQuad(Texture* texture, const Vec2 corners[4], const Vec2 uvs[4], Color color) {
  Vec2 p[4];
  for (int i = 0; i < 4; ++i) p[i] = scaler_.CanvasToWindow(corners[i]);
  auto same = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
  bool axisAligned = same(p[0].y, p[1].y) && same(p[2].y, p[3].y) && same(p[0].x, p[3].x) && same(p[1].x, p[2].x) &&
                     same(uvs[0].y, uvs[1].y) && same(uvs[2].y, uvs[3].y) && same(uvs[0].x, uvs[3].x) &&
                     same(uvs[1].x, uvs[2].x);
  if (!axisAligned) {
    Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {corners[i], uvs[i], color};
    static constexpr int kIdx[6] = {0, 1, 2, 0, 2, 3};
    AddTriangles(texture, v, 4, kIdx, 6);
    return;
  }
  // Unrotated rectangles go through the renderer's rectangle copy: far cheaper than triangles
  // in software, and batched just as well by the accelerated renderers.
  Flush();
  SDL_FRect dst{std::min(p[0].x, p[1].x), std::min(p[0].y, p[3].y), std::fabs(p[1].x - p[0].x),
                std::fabs(p[0].y - p[3].y)};
  if (dst.w < 0.01f || dst.h < 0.01f) return;
  if (!texture) {
    SDL_SetRenderDrawColor(renderer_, color.R8(), color.G8(), color.B8(), color.A8());
    bool opaque = color.A8() == 255;
    if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRectF(renderer_, &dst);
    if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    ++drawCalls_;
    return;
  }
  SDL_Texture* tex = texture->Acquire(renderer_);
  if (!tex) return;
  float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
  float u0 = std::min(uvs[0].x, uvs[1].x), u1 = std::max(uvs[0].x, uvs[1].x);
  float v0 = std::min(uvs[0].y, uvs[3].y), v1 = std::max(uvs[0].y, uvs[3].y);
  SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)),
               static_cast<int>(std::lround((u1 - u0) * tw)), static_cast<int>(std::lround((v1 - v0) * th))};
  if (src.w <= 0 || src.h <= 0) return;
  bool flipH = (p[1].x < p[0].x) != (uvs[1].x < uvs[0].x);
  bool flipV = (p[3].y > p[0].y) != (uvs[3].y > uvs[0].y);
  int flip = (flipH ? SDL_FLIP_HORIZONTAL : 0) | (flipV ? SDL_FLIP_VERTICAL : 0);
  SDL_SetTextureColorMod(tex, color.R8(), color.G8(), color.B8());
  SDL_SetTextureAlphaMod(tex, color.A8());
  if (texture->opaque())
    SDL_SetTextureBlendMode(tex, color.A8() == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_RenderCopyExF(renderer_, tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
  ++drawCalls_;
}

void Renderer::Flush() {
  if (verts_.empty()) return;
  SDL_Texture* tex = batchTexture_ ? batchTexture_->Acquire(renderer_) : nullptr;
  if (!batchTexture_ || tex) {
    // A texture draws with its own blend mode, flat colour with the renderer's: switch the one
    // in use for this call only.
    SDL_BlendMode before = SDL_BLENDMODE_BLEND;
    bool additive = batchBlend_ == BlendMode::Additive;
    if (additive) {
      if (tex) {
        SDL_GetTextureBlendMode(tex, &before);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_ADD);
      } else {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_ADD);
      }
    }
    SDL_RenderGeometry(renderer_, tex, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    if (additive) {
      if (tex) SDL_SetTextureBlendMode(tex, before);
      else SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    ++drawCalls_;
  }
  verts_.clear();
  indices_.clear();
}

void Renderer::EndFrame() {
  Flush();
  drawCallsLast_ = drawCalls_;
  if (surface_) {
    SDL_RenderFlush(renderer_);
  } else {
    SDL_RenderPresent(renderer_);
  }
}

bool Renderer::SaveScreenshot(const std::filesystem::path& file) {
  Flush();
  SDL_RenderFlush(renderer_);
  int rc = -1;
  if (surface_) {
    rc = IMG_SavePNG(surface_, file.string().c_str());
  } else {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (shot && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0)
      rc = IMG_SavePNG(shot, file.string().c_str());
    if (shot) SDL_FreeSurface(shot);
  }
  if (rc != 0) LogError("Renderer: cannot write screenshot '" + file.string() + "': " + IMG_GetError());
  return rc == 0;
}

}  // namespace engine
