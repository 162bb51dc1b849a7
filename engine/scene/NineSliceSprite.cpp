/*
 * Shows a picture stretched to the node's size, as nine quads or as one. The ways to set a picture
 * all end in setSpriteFrame, which hands the frame to a PictureDrawing and, until a size has been
 * set explicitly, makes the node as large as the picture. Drawing works out the cap insets in
 * force, splits source and target into three columns and three rows, and adds one quad for each
 * pair.
 */
#include "engine/scene/NineSliceSprite.h"

#include <algorithm>

#include "engine/scene/DrawList.h"
#include "engine/scene/SpriteFrameCache.h"

namespace qv {

NineSliceSprite* NineSliceSprite::create() { return createAutoreleased<NineSliceSprite>(); }

NineSliceSprite* NineSliceSprite::create(const std::string& file) {
    NineSliceSprite* s = create();
    if (s) s->setTexture(file);
    return s;
}

NineSliceSprite* NineSliceSprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
    NineSliceSprite* s = create();
    if (s) {
        s->setTexture(file, rect);
        s->setCapInsets(capInsets);
    }
    return s;
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrameName(const std::string& frameName,
                                                            const Rect& capInsets) {
    NineSliceSprite* s = create();
    if (s) {
        s->setSpriteFrame(frameName);
        s->setCapInsets(capInsets);
    }
    return s;
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrame(std::shared_ptr<const SpriteFrame> frame,
                                                        const Rect& capInsets) {
    NineSliceSprite* s = create();
    if (s) {
        s->setSpriteFrame(std::move(frame));
        s->setCapInsets(capInsets);
    }
    return s;
}

bool NineSliceSprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void NineSliceSprite::setSpriteFrame(const std::string& frameName) {
    setSpriteFrame(SpriteFrameCache::getInstance().getSpriteFrameOrPlaceholder(frameName));
}

void NineSliceSprite::setSpriteFrame(std::shared_ptr<const SpriteFrame> frame) {
    // A frame without a texture is refused and the current picture stays, because isPlaceholder
    // reads the texture of a stored frame without a check.
    if (!frame || !frame->texture) return;
    picture_.setFrame(std::move(frame));
    // The qualified call goes past this class's override, so sizeSet_ stays false and the next
    // picture can change the size again.
    if (!sizeSet_) Node::setContentSize(picture_.shownSize());
}

void NineSliceSprite::setTexture(const std::string& file) { setSpriteFrame(SpriteFrame::fromFile(file)); }

void NineSliceSprite::setTexture(const std::string& file, const Rect& rect) {
    auto whole = SpriteFrame::fromFile(file, rect.size);
    // The loaded frame is const, so the narrower rectangle goes into a copy.
    auto part = std::make_shared<SpriteFrame>(*whole);
    // A part reaching outside the picture would sample nothing; keep what lies inside.
    part->rect = intersectRects(rect, Rect(Vec2(), whole->texture->size));
    // A rectangle with no overlap falls back to the whole picture.
    if (part->rect.size.width <= 0.f || part->rect.size.height <= 0.f) part->rect = whole->rect;
    setSpriteFrame(std::move(part));
}

void NineSliceSprite::setContentSize(const Size& size) {
    // From here on new pictures no longer change the size; setPreferredSize gets here too.
    sizeSet_ = true;
    Node::setContentSize(size);
}

bool NineSliceSprite::setDisplayFrameByName(const std::string& frameName) {
    setSpriteFrame(frameName);
    return true;
}

Rect PictureDrawing::effectiveCapInsets() const {
    const float w = rect.size.width, h = rect.size.height;
    // Insets count as absent when both size and origin are empty: a 30 by 60 picture then gets
    // (10, 20, 10, 20). An origin above zero with an empty size is still used, with a centre of no
    // width or height.
    if (capInsets.size.width <= 0.f && capInsets.size.height <= 0.f && capInsets.origin.x <= 0.f &&
        capInsets.origin.y <= 0.f)
        return Rect(w / 3.f, h / 3.f, w / 3.f, h / 3.f);
    // The origin is clamped first, so the room left for the size cannot be negative. With a width
    // of 30, an inset at 25 that is 10 wide is cut to 5.
    const float x = std::clamp(capInsets.origin.x, 0.f, w);
    const float y = std::clamp(capInsets.origin.y, 0.f, h);
    return Rect(x, y, std::clamp(capInsets.size.width, 0.f, w - x),
                std::clamp(capInsets.size.height, 0.f, h - y));
}

namespace {
// Splits a target length into (start cap, middle, end cap); caps shrink together when the
// length cannot hold them.
void splitLength(float length, float startCap, float endCap, float out[3]) {
    const float caps = startCap + endCap;
    // Caps of 10 and 20 split a length of 100 into 10, 70 and 20; a length of 15 halves them to 5
    // and 10 with no middle.
    if (length >= caps) {
        out[0] = startCap;
        out[1] = length - caps;
        out[2] = endCap;
    } else {
        const float f = caps > 0.f ? length / caps : 0.f;
        out[0] = startCap * f;
        out[1] = 0.f;
        out[2] = endCap * f;
    }
}
}  // namespace

void PictureDrawing::draw(DrawContext& ctx, const Node* owner, const Affine& world, const Size& size,
                          Color4B color, bool grayscale) const {
    if (!frame) return;
    const Texture* tex = frame->texture.get();
    if (!scale9) {
        // Cap insets play no part here.
        ctx.addQuad(owner, world, tex, rect, Rect(Vec2(), size), color, grayscale);
        return;
    }
    const Rect caps = effectiveCapInsets();
    const float left = caps.origin.x, top = caps.origin.y;
    const float right = rect.size.width - caps.maxX(), bottom = rect.size.height - caps.maxY();
    // Source columns left to right and rows top to bottom, in picture pixels.
    const float srcX[3] = {rect.origin.x, rect.origin.x + left, rect.origin.x + caps.maxX()};
    const float srcW[3] = {left, caps.size.width, right};
    const float srcY[3] = {rect.origin.y, rect.origin.y + top, rect.origin.y + caps.maxY()};
    const float srcH[3] = {top, caps.size.height, bottom};
    // Caps keep their size in design units, whatever the picture's density.
    const Vec2 k = frame->pixelsPerUnit();
    float dstW[3], dstH[3];
    // Source caps are in pixels and the target in units: a cap of 20 pixels at 2 pixels per unit
    // takes 10 units.
    splitLength(size.width, left / k.x, right / k.x, dstW);
    splitLength(size.height, top / k.y, bottom / k.y, dstH);  // [top, middle, bottom]
    const float dstX[3] = {0.f, dstW[0], dstW[0] + dstW[1]};
    // Node space is y up: the top row sits highest.
    const float dstY[3] = {dstH[2] + dstH[1], dstH[2], 0.f};
    // Numbers the quads 1 to 9 from the top left, row by row.
    uint8_t piece = 1;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col, ++piece) {
            ctx.addQuad(owner, world, tex, Rect(srcX[col], srcY[row], srcW[col], srcH[row]),
                        Rect(dstX[col], dstY[row], dstW[col], dstH[row]), color, grayscale, piece);
        }
    }
}

void NineSliceSprite::draw(DrawContext& ctx, const Affine& world) {
    picture_.draw(ctx, this, world, getContentSize(), Color4B(getDisplayedColor(), getDisplayedOpacity()),
                  grayscale_);
}

}  // namespace qv
