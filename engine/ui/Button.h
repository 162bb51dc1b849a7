// A button: normal, pressed and disabled pictures (files or sprite frames), an optional title,
// and the press zoom of usual 2D engines (the face scales to 1.1 while pressed).
//
// The face is a real node: getRendererNormal() is the picture the button shows, and children
// added to it follow the press zoom (screens move icons and counters onto it). It shows the
// picture of the current state: pressed (when loaded) while pressed, disabled (when loaded) while
// disabled, else the normal one, drawn in grey while disabled. Without nine-slice stretching the
// face keeps its picture's size, centred in the button, so coordinates on it are picture pixels;
// with it the face takes the button's size. Clicks hit the button's own rectangle.
//
// The face is a protected child (z-order kFaceZOrder, under everything added to the button):
// getChildren() and getChildByName() list only what was added, and removeAllChildren() keeps it.
// Widgets put on the face are asked for touches before the button itself.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/ui/Widget.h"

namespace qv::ui {

// The node a button shows: its picture, plus the title drawn over it.
class ButtonFace : public NineSliceSprite {
public:
    ButtonFace() = default;  // use create()
    static ButtonFace* create();

    std::string title;
    TextStyle titleStyle;

    void draw(DrawContext& ctx, const Affine& world) override;
};

class Button : public Widget, public GrayscaleCapable {
public:
    static constexpr int kFaceZOrder = -(1 << 30);

    Button() = default;  // use create()
    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "", TextureResType type = TextureResType::Local);
    bool init() override;

    // Empty names leave that state without a picture of its own.
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::Local);
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::Local);
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::Local);
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::Local);
    bool hasPressedTexture() const { return pressed_ != nullptr; }
    bool hasDisabledTexture() const { return disabled_ != nullptr; }

    // The face (see above). Never null.
    NineSliceSprite* getRendererNormal() const { return face_.get(); }
    // Moves a node (an icon, a counter) onto the face at `at`, in the face's coordinates, so it
    // follows the press zoom; it keeps its actions, tag, name and z-order (Node::reparent). The
    // named form takes the button's own child of that name. Returns the node moved, or null when
    // there is none or it cannot go there.
    Node* carryOntoFace(const std::string& childName, const Vec2& at);
    Node* carryOntoFace(Node* node, const Vec2& at);

    void setScale9Enabled(bool on);
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return face_->getCapInsets(); }

    // The press zoom: on by default, 0.1 (the face grows to 1.1).
    void setPressedActionEnabled(bool on) { zoomOnPress_ = on; refreshPressState(); }
    bool isPressedActionEnabled() const { return zoomOnPress_; }
    void setZoomScale(float scale) { zoomScale_ = scale; refreshPressState(); }
    float getZoomScale() const { return zoomScale_; }

    void setTitleText(const std::string& text) { face_->title = text; }
    const std::string& getTitleText() const { return face_->title; }
    void setTitleFontName(const std::string& font) { face_->titleStyle.font = font; }
    const std::string& getTitleFontName() const { return face_->titleStyle.font; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return face_->titleStyle.fontSize; }
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const;

    Size getVirtualRendererSize() const override;
    void setContentSize(const Size& size) override;
    void ignoreContentAdaptWithSize(bool ignore) override;

    // Greys the face whatever the state (the game greys a button's icons the same way).
    void setGrayscale(bool on) override;
    bool isGrayscale() const override { return grayscale_; }

protected:
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;

private:
    static std::shared_ptr<const SpriteFrame> loadFrame(const std::string& name, TextureResType type);
    void show(const std::shared_ptr<const SpriteFrame>& frame, bool grey, float scale);
    void layoutFace();

    // Also held here, so the face outlives anything that detaches it from the button.
    RefPtr<ButtonFace> face_;
    std::shared_ptr<const SpriteFrame> normal_, pressed_, disabled_;
    bool scale9_ = false;
    bool zoomOnPress_ = true;
    float zoomScale_ = 0.1f;
    bool grayscale_ = false;
};

}  // namespace qv::ui
