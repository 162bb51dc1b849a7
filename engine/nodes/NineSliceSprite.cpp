/*
 * Draws one picture as a grid of nine quads so that it can fill a node of any size. The factories
 * create the node, load a picture and then store the cap insets; the picture setters all end in
 * the setSpriteFrame() that takes a frame pointer, which records the frame and its rectangle.
 * draw() turns the insets into source columns and rows, fits them to the node's size and emits the
 * quads. Insets are stored raw and clamped when used, so picture, insets and size may be set in
 * any order.
 */
#include "engine/nodes/NineSliceSprite.h"

#include <algorithm>

#include "engine/backend/DrawList.h"
#include "engine/nodes/SpriteFrameCache.h"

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
    // A null frame or one without a texture leaves the present picture in place. draw() and
    // isPlaceholder() read the texture of a stored frame without testing it.
    if (!frame || !frame->texture) return;
    frame_ = std::move(frame);
    rect_ = frame_->rect;
    // The qualified call matters: this class's own setContentSize() would set sizeSet_, and the
    // node would stop following its picture.
    if (!sizeSet_) Node::setContentSize(rect_.size);
}

void NineSliceSprite::setTexture(const std::string& file) { setSpriteFrame(SpriteFrame::fromFile(file)); }

void NineSliceSprite::setTexture(const std::string& file, const Rect& rect) {
    auto whole = SpriteFrame::fromFile(file, rect.size);
    // Only a copy is narrowed, so the frame that fromFile() returned keeps its full rectangle.
    auto part = std::make_shared<SpriteFrame>(*whole);
    // A part reaching outside the picture would sample nothing; keep what lies inside.
    part->rect = intersectRects(rect, Rect(Vec2(), whole->texture->size));
    // Nothing of the part lies inside the picture, so the whole picture is shown.
    if (part->rect.size.width <= 0.f || part->rect.size.height <= 0.f) part->rect = whole->rect;
    setSpriteFrame(std::move(part));
}

// An explicit size, also one given through setPreferredSize(), holds from now on; later pictures
// no longer change it.
void NineSliceSprite::setContentSize(const Size& size) {
    sizeSet_ = true;
    Node::setContentSize(size);
}

bool NineSliceSprite::setDisplayFrameByName(const std::string& frameName) {
    setSpriteFrame(frameName);
    return true;
}

Rect NineSliceSprite::getEffectiveCapInsets() const {
    const float w = rect_.size.width, h = rect_.size.height;
    // The middle third applies only when all four values are zero or less: a 90x60 picture then
    // gives (30, 20, 30, 20).
    if (capInsets_.size.width <= 0.f && capInsets_.size.height <= 0.f && capInsets_.origin.x <= 0.f &&
        capInsets_.origin.y <= 0.f)
        return Rect(w / 3.f, h / 3.f, w / 3.f, h / 3.f);
    // The origin is clamped first so that the size can be limited to what is left: in a picture 30
    // wide, x 20 and width 15 give width 10. This keeps the far caps in draw() from going
    // negative.
    const float x = std::clamp(capInsets_.origin.x, 0.f, w);
    const float y = std::clamp(capInsets_.origin.y, 0.f, h);
    return Rect(x, y, std::clamp(capInsets_.size.width, 0.f, w - x),
                std::clamp(capInsets_.size.height, 0.f, h - y));
}

namespace {
// Splits a target length into (start cap, middle, end cap); caps shrink together when the
// length cannot hold them.
void splitLength(float length, float startCap, float endCap, float out[3]) {
    // With caps of 10 and 30, a length of 100 splits into 10, 60, 30, while a length of 20 scales
    // by 0.5 into 5, 0, 15.
    const float caps = startCap + endCap;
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

void NineSliceSprite::draw(DrawContext& ctx, const Affine& world) {
    if (!frame_) return;
    const Texture* tex = frame_->texture.get();
    const Color4B color(getDisplayedColor(), getDisplayedOpacity());
    const Size size = getContentSize();
    if (!scale9_) {
        ctx.addQuad(this, world, tex, rect_, Rect(Vec2(), size), color, grayscale_);
        return;
    }
    const Rect caps = getEffectiveCapInsets();
    const float left = caps.origin.x, top = caps.origin.y;
    // The far caps are what the near cap and the centre leave of the frame.
    const float right = rect_.size.width - caps.maxX(), bottom = rect_.size.height - caps.maxY();
    // Source columns left to right and rows top to bottom, in picture pixels.
    const float srcX[3] = {rect_.origin.x, rect_.origin.x + left, rect_.origin.x + caps.maxX()};
    const float srcW[3] = {left, caps.size.width, right};
    const float srcY[3] = {rect_.origin.y, rect_.origin.y + top, rect_.origin.y + caps.maxY()};
    const float srcH[3] = {top, caps.size.height, bottom};
    float dstW[3], dstH[3];
    splitLength(size.width, left, right, dstW);
    splitLength(size.height, top, bottom, dstH);  // [top, middle, bottom]
    // Each column starts where the one before it ends: width 100 with side caps of 10 gives 0, 10
    // and 90.
    const float dstX[3] = {0.f, dstW[0], dstW[0] + dstW[1]};
    // Node space is y up: the top row sits highest.
    const float dstY[3] = {dstH[2] + dstH[1], dstH[2], 0.f};
    // Pieces count from 1 at the top left, row by row, so the centre is 5 and the bottom right 9.
    uint8_t piece = 1;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col, ++piece) {
            ctx.addQuad(this, world, tex, Rect(srcX[col], srcY[row], srcW[col], srcH[row]),
                        Rect(dstX[col], dstY[row], dstW[col], dstH[row]), color, grayscale_, piece);
        }
    }
}

}  // namespace qv
