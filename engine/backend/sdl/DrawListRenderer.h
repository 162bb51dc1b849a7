// Draws a frame's draw list on an SDL renderer: the window's in the desktop game, a software one
// on a surface for screenshots. Quads under a turn or a shear become triangles through
// SDL_RenderGeometry, so the nodes' full transforms come out exactly; consecutive ones of one
// texture go in one call. Upright quads with whole-pixel sources take SDL's copy and fill calls
// instead, which the software renderer does several times faster. Clip commands set SDL's clip
// rectangle; a clip that covers nothing suppresses drawing (SDL reads an empty rectangle as no
// clip at all).
//
// For SDL's software renderer, where every pixel costs, three more shortcuts: opaque pictures
// at full opacity are copied without blending; turned (not sheared) quads become turned copies,
// which sample the nearest pixel like its triangles do but run several times faster; scaled or
// tinted picture quads come from a cache of ready-made pieces (ScaledPieces).
#pragma once

#include <SDL.h>

#include <vector>

#include "engine/scene/DrawList.h"
#include "engine/backend/sdl/PictureTextures.h"
#include "engine/backend/sdl/ScaledPieces.h"
#include "engine/backend/sdl/TextTextures.h"

namespace qv::sdl {

class DrawListRenderer {
public:
    explicit DrawListRenderer(SDL_Renderer* renderer);

    // Draws list; toTarget maps design space (y up) to the target's pixels (y down).
    void draw(const DrawList& list, const Affine& toTarget);
    // The same, with nothing drawn outside bounds (target pixels): a letterboxed frame leaves
    // its bars black even where the scene reaches past the frame's edges.
    void draw(const DrawList& list, const Affine& toTarget, const Rect& bounds);
    // Call once per presented frame: unused text textures and pieces age out, and pictures
    // past the budget go.
    void endFrame() {
        text_.endFrame();
        pieces_.endFrame();
        pictures_.endFrame();
    }

    // SDL's software renderer: every pixel drawn costs the processor.
    bool software() const { return software_; }
    const PictureTextures& pictures() const { return pictures_; }
    TextTextures& texts() { return text_; }
    const ScaledPieces& pieces() const { return pieces_; }
    // Drops every uploaded picture and the pieces made of them (keyed by their textures).
    void clearPictures() {
        pieces_.clear();
        pictures_.clear();
    }

private:
    void drawWithin(const DrawList& list, const Affine& toTarget, const Rect& bounds);
    void drawQuad(const DrawCommand& c, const Affine& m);
    void drawRect(const DrawCommand& c, const Affine& m);
    void drawText(const DrawCommand& c, const Affine& m);
    void applyClip(const Affine& toTarget);
    // Whether a quad lands on the target (and inside clip, target pixels, when given).
    bool shows(const DrawCommand& c, const Affine& toTarget, const Rect* clip) const;
    // One quad: dest in node space mapped by m; (u0, v0) is the texture coordinate of its
    // top-left corner, (u1, v1) of the bottom-right; texture size in pixels for the copy path.
    void addQuad(SDL_Texture* texture, int texW, int texH, const Affine& m, const Rect& dest, SDL_Color color,
                 float u0, float v0, float u1, float v1);
    bool copyUpright(SDL_Texture* texture, int texW, int texH, const Vec2& tl, const Vec2& br, SDL_Color color,
                     float u0, float v0, float u1, float v1);
    // The software renderer's faster way for a turned (not sheared) quad: a turned copy.
    bool copyTurned(SDL_Texture* texture, int texW, int texH, const Vec2& tl, const Vec2& tr, const Vec2& bl,
                    SDL_Color color, float u0, float v0, float u1, float v1);
    // A scaled or tinted picture quad from the software renderer's piece cache; false: not cached.
    bool copyPiece(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color color, int flip);
    void flush();

    SDL_Renderer* renderer_;
    bool software_ = false;  // SDL's software renderer, whose triangles are slow
    PictureTextures pictures_;
    TextTextures text_;
    float textScale_ = 1.f;
    Rect target_;  // where drawing may land, in target pixels
    bool bounded_ = false;  // target_ is narrower than the whole output
    std::vector<Rect> clips_;
    bool clippedOut_ = false;
    bool opaqueTexture_ = false;  // the quad being added comes from an opaque picture
    bool pictureQuad_ = false;    // ... from a picture (not a text or the placeholder)
    SDL_Rect clip_{};
    bool hasClip_ = false;
    ScaledPieces pieces_;

    SDL_Texture* batchTexture_ = nullptr;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace qv::sdl
