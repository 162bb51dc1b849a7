/*
 * Draws one picture and takes the widget's size from it while the size is not set by hand.
 * Changing the frame or its rect therefore updates the content size straight after.
 */
#include "engine/ui/ImageView.h"

#include "engine/scene/SpriteFrameCache.h"

namespace qv::ui {

ImageView* ImageView::create() { return createAutoreleased<ImageView>(); }

ImageView* ImageView::create(const std::string& name, TextureResType type) {
    ImageView* v = create();
    if (v) v->loadTexture(name, type);
    return v;
}

bool ImageView::init() {
    if (!Widget::init()) return false;
    ignoreContentAdaptWithSize(true);
    return true;
}

void ImageView::loadTexture(const std::string& name, TextureResType type) {
    // An empty name keeps the current picture and size.
    if (name.empty()) return;
    picture_.setFrame(type == TextureResType::Plist
                          ? SpriteFrameCache::getInstance().getSpriteFrameOrPlaceholder(name)
                          : SpriteFrame::fromFile(name));
    updateContentSizeFromRenderer();
}

void ImageView::setTextureRect(const Rect& rect) {
    picture_.rect = rect;
    updateContentSizeFromRenderer();
}

void ImageView::setScale9Enabled(bool on) {
    // Turning stretching on hands the current size back as a given one; turning it off does not
    // return to the picture's size here.
    picture_.scale9 = on;
    // A stretched picture takes the size it is given rather than its own.
    if (on && isIgnoreContentAdaptWithSize()) Widget::setContentSize(getContentSize());
}

void ImageView::draw(DrawContext& ctx, const Affine& world) {
    picture_.draw(ctx, this, world, getContentSize(), Color4B(getDisplayedColor(), getDisplayedOpacity()),
                  grayscale_);
}

}  // namespace qv::ui
