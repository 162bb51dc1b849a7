/*
 * Shows one of up to three pictures on a child node, the face, which also draws the title. Loading
 * a picture, greying or changing the zoom refreshes the press state, and the state handlers hand a
 * picture, grey flag and scale to show(). layoutFace() recentres the face after the button's size
 * or the shown picture changes. init() makes the face, so it must succeed before the title and
 * nine-slice setters are used.
 */
#include "engine/ui/Button.h"

#include "engine/scene/SpriteFrameCache.h"

namespace qv::ui {

ButtonFace* ButtonFace::create() { return createAutoreleased<ButtonFace>(); }

void ButtonFace::draw(DrawContext& ctx, const Affine& world) {
    NineSliceSprite::draw(ctx, world);
    if (title.empty()) return;
    // A copy, so the forced centring and the face's grey last for this draw only and titleStyle
    // keeps its own settings.
    TextStyle style = titleStyle;
    style.align = TextAlign::Center;
    style.grayscale = style.grayscale || isGrayscale();
    style.draw(ctx, this, world, getContentSize(), title, getDisplayedColor(), getDisplayedOpacity());
}

Button* Button::create() { return createAutoreleased<Button>(); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    Button* b = create();
    if (b) b->loadTextures(normal, pressed, disabled, type);
    return b;
}

bool Button::init() {
    if (!Widget::init()) return false;
    face_ = ButtonFace::create();
    if (!face_) return false;
    face_->setScale9Enabled(false);
    face_->titleStyle.fontSize = 24.f;
    addProtectedChild(face_.get(), kFaceZOrder);
    setTouchEnabled(true);
    ignoreContentAdaptWithSize(true);
    return true;
}

std::shared_ptr<const SpriteFrame> Button::loadFrame(const std::string& name, TextureResType type) {
    // Null marks a state without a picture; show() given null leaves the face's picture as it is.
    if (name.empty()) return nullptr;
    if (type == TextureResType::Plist) return SpriteFrameCache::getInstance().getSpriteFrameOrPlaceholder(name);
    return SpriteFrame::fromFile(name);
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) {
    normal_ = loadFrame(name, type);
    // The size is updated first, because layoutFace() centres the face in it.
    updateContentSizeFromRenderer();
    layoutFace();
    refreshPressState();
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) {
    pressed_ = loadFrame(name, type);
    refreshPressState();
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    disabled_ = loadFrame(name, type);
    refreshPressState();
}

Node* Button::carryOntoFace(const std::string& childName, const Vec2& at) {
    return carryOntoFace(getChildByName(childName), at);
}

Node* Button::carryOntoFace(Node* node, const Vec2& at) {
    if (!node || !node->reparent(face_.get())) return nullptr;
    // Set after the move, because the position counts in the face's coordinates; a refused node is
    // not repositioned.
    node->setPosition(at);
    return node;
}

void Button::setScale9Enabled(bool on) {
    scale9_ = on;
    face_->setScale9Enabled(on);
    if (on) Widget::setContentSize(getContentSize());  // a stretched face has the size it was given
    layoutFace();
}

void Button::setCapInsets(const Rect& insets) { face_->setCapInsets(insets); }

void Button::setTitleFontSize(float size) {
    if (size > 0.f) face_->titleStyle.fontSize = size;
}

void Button::setTitleColor(const Color3B& color) {
    // Color3B has no alpha, so the title's current one is carried over.
    face_->titleStyle.color = Color4B(color, face_->titleStyle.color.a);
}

Color3B Button::getTitleColor() const {
    const Color4B& c = face_->titleStyle.color;
    return Color3B(c.r, c.g, c.b);
}

Size Button::getVirtualRendererSize() const { return normal_ ? normal_->getOriginalSize() : Size(); }

void Button::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    layoutFace();
}

void Button::ignoreContentAdaptWithSize(bool ignore) {
    Widget::ignoreContentAdaptWithSize(ignore);
    layoutFace();
}

void Button::setGrayscale(bool on) {
    grayscale_ = on;
    refreshPressState();
}

// In a 200x80 button the face's centre sits at (100, 40); with a 120x50 picture the face is 120x50
// without nine-slice and 200x80 with it. The picture on the face now sets the size, so a pressed
// picture keeps its own; the normal one counts only while the face has none.
void Button::layoutFace() {
    if (!face_) return;
    const Size size = getContentSize();
    face_->setAnchorPoint(Vec2(0.5f, 0.5f));
    face_->setPosition(size.width * 0.5f, size.height * 0.5f);
    const Size picture = face_->getSpriteFrame() ? face_->getOriginalSize() : getVirtualRendererSize();
    face_->setPreferredSize(scale9_ ? size : picture);
}

void Button::show(const std::shared_ptr<const SpriteFrame>& frame, bool grey, float scale) {
    if (!face_) return;
    // A null frame, or the one already shown, skips the relayout, but grey and scale below still
    // apply.
    if (frame && frame != face_->getSpriteFrame()) {
        face_->setSpriteFrame(frame);
        layoutFace();
    }
    face_->setGrayscale(grey || grayscale_);
    face_->setScale(scale);
}

void Button::onPressStateChangedToNormal() { show(normal_, false, 1.f); }

void Button::onPressStateChangedToPressed() {
    show(pressed_ ? pressed_ : normal_, false, zoomOnPress_ ? 1.f + zoomScale_ : 1.f);
}

void Button::onPressStateChangedToDisabled() {
    // A disabled picture is shown in its own colours unless setGrayscale() is on; the normal one
    // standing in for it is greyed.
    if (disabled_) show(disabled_, false, 1.f);
    else show(normal_, true, 1.f);
}

}  // namespace qv::ui
