#include "engine/backend/sdl/DrawListRenderer.h"

#include <algorithm>
#include <cmath>

namespace qv::sdl {

namespace {
constexpr int kMaxTextPixels = 512;
// Corners farther out than this come from a broken transform (a scale gone wild); SDL turns
// coordinates into ints, so such quads are dropped rather than handed on.
constexpr float kMaxCoordinate = 1e6f;

bool sane(const Vec2& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) < kMaxCoordinate &&
           std::fabs(p.y) < kMaxCoordinate;
}

SDL_Color toSdl(const Color4B& c) { return SDL_Color{c.r, c.g, c.b, c.a}; }

Color4B greyOf(const Color4B& c) {
    const auto g = static_cast<uint8_t>((c.r * 299 + c.g * 587 + c.b * 114 + 500) / 1000);
    return Color4B(g, g, g, c.a);
}

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
}  // namespace

DrawListRenderer::DrawListRenderer(SDL_Renderer* renderer)
    : renderer_(renderer), pictures_(renderer), text_(renderer), pieces_(renderer) {
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // Pieces are keyed by the picture's texture: they go with it.
    pictures_.setOnRelease([this](SDL_Texture* texture) { pieces_.forget(texture); });
}

void DrawListRenderer::draw(const DrawList& list, const Affine& toTarget) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) w = h = 0;
    bounded_ = false;
    drawWithin(list, toTarget, Rect(0.f, 0.f, static_cast<float>(w), static_cast<float>(h)));
}

void DrawListRenderer::draw(const DrawList& list, const Affine& toTarget, const Rect& bounds) {
    bounded_ = true;
    drawWithin(list, toTarget, bounds);
}

void DrawListRenderer::drawWithin(const DrawList& list, const Affine& toTarget, const Rect& bounds) {
    textScale_ = std::sqrt(std::fabs(toTarget.a * toTarget.d - toTarget.b * toTarget.c));
    if (!(textScale_ > 0.f) || !std::isfinite(textScale_)) textScale_ = 1.f;
    target_ = bounds;
    clips_.clear();
    clippedOut_ = false;
    applyClip(toTarget);

    // Every picture piece the frame shows, read before drawing: one pass over each file. What
    // lies off the target or outside its clip draws nothing and is not read.
    std::vector<Rect> shownClips;
    for (const DrawCommand& c : list) {
        if (c.kind == DrawKind::PushClip) shownClips.push_back(transformRect(toTarget, c.dest));
        else if (c.kind == DrawKind::PopClip && !shownClips.empty()) shownClips.pop_back();
        else if (c.kind == DrawKind::Quad && shows(c, toTarget, shownClips.empty() ? nullptr : &shownClips.back()))
            pictures_.ask(c.texture, c.grayscale, c.source);
    }
    pictures_.load();

    for (const DrawCommand& c : list) {
        switch (c.kind) {
            case DrawKind::PushClip:
                flush();
                clips_.push_back(c.dest);
                applyClip(toTarget);
                break;
            case DrawKind::PopClip:
                flush();
                if (!clips_.empty()) clips_.pop_back();
                applyClip(toTarget);
                break;
            case DrawKind::Quad:
                if (!clippedOut_ && shows(c, toTarget, nullptr)) drawQuad(c, toTarget * c.transform);
                break;
            case DrawKind::Rect:
                if (!clippedOut_) drawRect(c, toTarget * c.transform);
                break;
            case DrawKind::Text:
                if (!clippedOut_) drawText(c, toTarget * c.transform);
                break;
        }
    }
    flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
}

bool DrawListRenderer::shows(const DrawCommand& c, const Affine& toTarget, const Rect* clip) const {
    const Rect r = transformRect(toTarget * c.transform, c.dest);
    if (!std::isfinite(r.minX()) || !std::isfinite(r.minY()) || !std::isfinite(r.maxX()) || !std::isfinite(r.maxY()))
        return false;
    // A pixel of slack: edges are rounded when drawn.
    const auto meets = [&r](const Rect& b) {
        return r.maxX() >= b.minX() - 1.f && r.maxY() >= b.minY() - 1.f && r.minX() <= b.maxX() + 1.f &&
               r.minY() <= b.maxY() + 1.f;
    };
    if (target_.size.width > 0.f && !meets(target_)) return false;
    return !clip || meets(*clip);
}

void DrawListRenderer::applyClip(const Affine& toTarget) {
    clippedOut_ = false;
    hasClip_ = false;
    if (clips_.empty() && !bounded_) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    float fx0 = target_.minX(), fy0 = target_.minY(), fx1 = target_.maxX(), fy1 = target_.maxY();
    if (!clips_.empty()) {
        const Rect r = transformRect(toTarget, clips_.back());
        if (bounded_) {
            fx0 = std::max(fx0, r.minX());
            fy0 = std::max(fy0, r.minY());
            fx1 = std::min(fx1, r.maxX());
            fy1 = std::min(fy1, r.maxY());
        } else {
            fx0 = r.minX();
            fy0 = r.minY();
            fx1 = r.maxX();
            fy1 = r.maxY();
        }
    }
    const auto x0 = static_cast<int>(std::lround(fx0)), y0 = static_cast<int>(std::lround(fy0));
    const auto x1 = static_cast<int>(std::lround(fx1)), y1 = static_cast<int>(std::lround(fy1));
    if (x1 <= x0 || y1 <= y0) {
        clippedOut_ = true;
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    clip_ = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
    hasClip_ = true;
    SDL_RenderSetClipRect(renderer_, &clip_);
}

bool DrawListRenderer::copyPiece(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color color,
                                 int flip) {
    // Upright quads sit on whole pixels (addQuad rounds them).
    const SDL_Rect to{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w), static_cast<int>(dst.h)};
    const uint32_t rgb = static_cast<uint32_t>(color.r) << 16 | static_cast<uint32_t>(color.g) << 8 | color.b;
    if (to.w == src.w && to.h == src.h && rgb == 0xFFFFFFu) return false;  // a plain copy already
    bool made = false;
    const ScaledPiece* piece =
        pieces_.get(PieceKey{texture, src, to.w, to.h, rgb, static_cast<uint8_t>(flip)}, made);
    if (made) SDL_RenderSetClipRect(renderer_, hasClip_ ? &clip_ : nullptr);  // the target switch dropped it
    if (!piece) return false;
    const bool plain = piece->opaque && color.a == 255;
    SDL_SetTextureBlendMode(piece->texture, plain ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(piece->texture, color.a);
    SDL_RenderCopy(renderer_, piece->texture, nullptr, &to);
    return true;
}

void DrawListRenderer::drawQuad(const DrawCommand& c, const Affine& m) {
    const PictureTexture pic = pictures_.get(c.texture, c.grayscale, c.source);
    if (!pic.texture) return;
    float u0 = 0.f, v0 = 0.f, u1 = 1.f, v1 = 1.f;
    // A placeholder spreads its checker over its declared size; a picture maps its pixels (an
    // atlas frame's from its own corner).
    float w = static_cast<float>(pic.width), h = static_cast<float>(pic.height);
    if (pic.checker) {
        w = c.texture ? c.texture->size.width : 0.f;
        h = c.texture ? c.texture->size.height : 0.f;
    }
    if (w > 0.f && h > 0.f && c.source.size.width > 0.f && c.source.size.height > 0.f) {
        const float x = static_cast<float>(pic.x), y = static_cast<float>(pic.y);
        u0 = clamp01((c.source.minX() - x) / w);
        u1 = clamp01((c.source.maxX() - x) / w);
        v0 = clamp01((c.source.minY() - y) / h);
        v1 = clamp01((c.source.maxY() - y) / h);
    }
    if (c.flipX) std::swap(u0, u1);
    if (c.flipY) std::swap(v0, v1);
    // Grey pictures keep their tint as the shaders do; the placeholder stays loud.
    opaqueTexture_ = pic.opaque;
    pictureQuad_ = !pic.checker;
    addQuad(pic.texture, pic.width, pic.height, m, c.dest, toSdl(c.color), u0, v0, u1, v1);
    opaqueTexture_ = pictureQuad_ = false;
}

void DrawListRenderer::drawRect(const DrawCommand& c, const Affine& m) {
    addQuad(nullptr, 0, 0, m, c.dest, toSdl(c.grayscale ? greyOf(c.color) : c.color), 0.f, 0.f, 0.f, 0.f);
}

void DrawListRenderer::drawText(const DrawCommand& c, const Affine& m) {
    if (!(c.fontSize > 0.f) || !std::isfinite(c.fontSize)) return;
    TextRun run;
    run.text = c.text;
    run.font = c.font;
    run.pixelSize = std::clamp(static_cast<int>(std::lround(c.fontSize * textScale_)), 1, kMaxTextPixels);
    run.align = c.align;
    const Color4B color = c.grayscale ? greyOf(c.color) : c.color;
    SDL_Color tint;
    if (c.outlineWidth > 0.f) {
        // Two colours in one picture: bake both, let the vertices carry only the opacity.
        const Color4B outline = c.grayscale ? greyOf(c.outlineColor) : c.outlineColor;
        run.color = SDL_Color{color.r, color.g, color.b, 255};
        run.outlineColor = SDL_Color{outline.r, outline.g, outline.b, 255};
        const float outlinePixels = std::min(c.outlineWidth * static_cast<float>(run.pixelSize) / c.fontSize,
                                             static_cast<float>(kMaxTextPixels));
        run.outlinePixels = std::max(1, static_cast<int>(std::lround(outlinePixels)));
        tint = SDL_Color{255, 255, 255, color.a};
    } else {
        // White glyphs tinted by the vertices: one texture serves every colour and fade.
        tint = toSdl(color);
    }
    const TextTexture& t = text_.get(run);
    if (!t.texture) return;
    const float k = static_cast<float>(run.pixelSize) / c.fontSize;  // pixels per node unit
    const float w = static_cast<float>(t.width) / k, h = static_cast<float>(t.height) / k;
    float x = 0.f;
    if (c.align == TextAlign::Center) x = (c.dest.size.width - w) * 0.5f;
    else if (c.align == TextAlign::Right) x = c.dest.size.width - w;
    const float y = (c.dest.size.height - h) * 0.5f;
    addQuad(t.texture, t.width, t.height, m, Rect(c.dest.minX() + x, c.dest.minY() + y, w, h), tint, 0.f, 0.f, 1.f,
            1.f);
}

void DrawListRenderer::addQuad(SDL_Texture* texture, int texW, int texH, const Affine& m, const Rect& dest,
                               SDL_Color color, float u0, float v0, float u1, float v1) {
    // Node space is y up: the top edge (maxY) takes the picture's top row (v0).
    Vec2 tl = m.apply(Vec2(dest.minX(), dest.maxY()));
    Vec2 br = m.apply(Vec2(dest.maxX(), dest.minY()));
    Vec2 tr = m.apply(Vec2(dest.maxX(), dest.maxY()));
    Vec2 bl = m.apply(Vec2(dest.minX(), dest.minY()));
    if (!sane(tl) || !sane(br) || !sane(tr) || !sane(bl)) return;
    const bool upright = m.b == 0.f && m.c == 0.f;
    if (upright) {
        // Whole pixels for upright quads: SDL cuts their edges to ints on its own, position and
        // size apart, which opens one-pixel seams between the pieces of a nine-slice. Rounding
        // each edge here makes neighbours share it exactly.
        tl = Vec2(std::round(tl.x), std::round(tl.y));
        br = Vec2(std::round(br.x), std::round(br.y));
        if (tl.x == br.x || tl.y == br.y) return;  // thinner than half a pixel
        tr = Vec2(br.x, tl.y);
        bl = Vec2(tl.x, br.y);
    }
    // Off the target entirely: nothing to draw (most of a scrolled-away list, for one).
    if (target_.size.width > 0.f) {
        const float x0 = std::min({tl.x, tr.x, br.x, bl.x}), x1 = std::max({tl.x, tr.x, br.x, bl.x});
        const float y0 = std::min({tl.y, tr.y, br.y, bl.y}), y1 = std::max({tl.y, tr.y, br.y, bl.y});
        if (x1 < target_.minX() || y1 < target_.minY() || x0 > target_.maxX() || y0 > target_.maxY()) return;
    }
    if (upright && copyUpright(texture, texW, texH, tl, br, color, u0, v0, u1, v1)) return;
    if (!upright && software_ && copyTurned(texture, texW, texH, tl, tr, bl, color, u0, v0, u1, v1)) return;

    if (texture != batchTexture_) {
        flush();
        batchTexture_ = texture;
    }
    const int base = static_cast<int>(vertices_.size());
    vertices_.push_back(SDL_Vertex{SDL_FPoint{tl.x, tl.y}, color, SDL_FPoint{u0, v0}});
    vertices_.push_back(SDL_Vertex{SDL_FPoint{tr.x, tr.y}, color, SDL_FPoint{u1, v0}});
    vertices_.push_back(SDL_Vertex{SDL_FPoint{br.x, br.y}, color, SDL_FPoint{u1, v1}});
    vertices_.push_back(SDL_Vertex{SDL_FPoint{bl.x, bl.y}, color, SDL_FPoint{u0, v1}});
    for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
}

bool DrawListRenderer::copyUpright(SDL_Texture* texture, int texW, int texH, const Vec2& tl, const Vec2& br,
                                   SDL_Color color, float u0, float v0, float u1, float v1) {
    const SDL_FRect dst{std::min(tl.x, br.x), std::min(tl.y, br.y), std::fabs(br.x - tl.x), std::fabs(br.y - tl.y)};
    if (!texture) {
        flush();
        SDL_SetRenderDrawBlendMode(renderer_, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(renderer_, &dst);
        return true;
    }
    // The copy call takes whole source pixels; a fractional source stays on the triangle path.
    const auto whole = [](float v, int& out) {
        const float r = std::round(v);
        if (std::fabs(v - r) > 1e-3f) return false;
        out = static_cast<int>(r);
        return true;
    };
    int sx = 0, sy = 0, sx1 = 0, sy1 = 0;
    if (!whole(std::min(u0, u1) * static_cast<float>(texW), sx) || !whole(std::max(u0, u1) * static_cast<float>(texW), sx1) ||
        !whole(std::min(v0, v1) * static_cast<float>(texH), sy) || !whole(std::max(v0, v1) * static_cast<float>(texH), sy1) ||
        sx1 <= sx || sy1 <= sy)
        return false;
    flush();
    const SDL_Rect src{sx, sy, sx1 - sx, sy1 - sy};
    // Mirrored either by the texture coordinates or by a negative scale, not both.
    int flip = SDL_FLIP_NONE;
    if ((u0 > u1) != (tl.x > br.x)) flip |= SDL_FLIP_HORIZONTAL;
    if ((v0 > v1) != (tl.y > br.y)) flip |= SDL_FLIP_VERTICAL;
    if (software_ && pictureQuad_ && copyPiece(texture, src, dst, color, flip)) return true;
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    // An opaque picture drawn at full opacity covers what is below: a plain copy, several times
    // cheaper than blending in software (a full-screen background above all).
    const bool plain = opaqueTexture_ && color.a == 255;
    if (plain) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopyExF(renderer_, texture, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    if (plain) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Triangles tint through their vertices; leave no modulation behind for them.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    return true;
}

namespace {
// Source pixels between two texture coordinates, when both land on whole pixels.
bool wholeSource(float a, float b, int size, int& from, int& to) {
    const auto whole = [size](float v, int& out) {
        const float p = v * static_cast<float>(size);
        const float r = std::round(p);
        if (std::fabs(p - r) > 1e-3f) return false;
        out = static_cast<int>(r);
        return true;
    };
    return whole(std::min(a, b), from) && whole(std::max(a, b), to) && to > from;
}
}  // namespace

bool DrawListRenderer::copyTurned(SDL_Texture* texture, int texW, int texH, const Vec2& tl, const Vec2& tr,
                                  const Vec2& bl, SDL_Color color, float u0, float v0, float u1, float v1) {
    if (!texture) return false;
    const Vec2 across(tr.x - tl.x, tr.y - tl.y), down(bl.x - tl.x, bl.y - tl.y);
    const float w = std::hypot(across.x, across.y), h = std::hypot(down.x, down.y);
    if (!(w >= 1.f) || !(h >= 1.f)) return false;
    // Turned and scaled, not sheared: the edges stay square to each other.
    if (std::fabs(across.x * down.x + across.y * down.y) > 1e-3f * w * h) return false;
    int sx = 0, sy = 0, sx1 = 0, sy1 = 0;
    if (!wholeSource(u0, u1, texW, sx, sx1) || !wholeSource(v0, v1, texH, sy, sy1)) return false;
    const float angle = std::atan2(across.y, across.x);
    // Turning by angle takes "down" to (-sin, cos); pointing the other way is a mirror.
    const bool mirrored = down.x * -std::sin(angle) + down.y * std::cos(angle) < 0.f;
    int flip = SDL_FLIP_NONE;
    if (u0 > u1) flip |= SDL_FLIP_HORIZONTAL;
    if ((v0 > v1) != mirrored) flip |= SDL_FLIP_VERTICAL;
    const float cx = tl.x + (across.x + down.x) * 0.5f, cy = tl.y + (across.y + down.y) * 0.5f;
    const SDL_FRect dst{cx - w * 0.5f, cy - h * 0.5f, w, h};
    const SDL_Rect src{sx, sy, sx1 - sx, sy1 - sy};
    flush();
    SDL_ScaleMode mode = SDL_ScaleModeLinear;
    SDL_GetTextureScaleMode(texture, &mode);
    // The software triangles sample the nearest pixel anyway; turning a copy the same way is
    // several times faster than filling two triangles.
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    SDL_RenderCopyExF(renderer_, texture, &src, &dst, static_cast<double>(angle) * 180.0 / M_PI, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
    SDL_RenderFlush(renderer_);  // the copy reads the scale mode when it runs
    SDL_SetTextureScaleMode(texture, mode);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    return true;
}

void DrawListRenderer::flush() {
    if (indices_.empty()) {
        batchTexture_ = nullptr;
        return;
    }
    // Untextured triangles take the draw blend mode, which the fill path may have changed.
    if (!batchTexture_) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
    vertices_.clear();
    indices_.clear();
    batchTexture_ = nullptr;
}

}  // namespace qv::sdl
