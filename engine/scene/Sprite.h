// A picture on screen: a sprite frame from an atlas or a whole picture file, tinted by the
// node's colour and opacity, optionally drawn in grey (the usual engines' grey-scale shader).
// Anchored at its centre. A frame or file that cannot be found logs and becomes a placeholder of
// the size that was expected, so layouts stay put.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

namespace qv {

// Nodes that can draw in grey. setNodeGrayscale / isNodeGrayscale reach any of them.
class GrayscaleCapable {
public:
    virtual ~GrayscaleCapable() = default;
    virtual void setGrayscale(bool on) = 0;
    virtual bool isGrayscale() const = 0;
};
// Grey (true) or normal drawing for any node that supports it; other nodes are left alone.
void setNodeGrayscale(Node* node, bool on);
bool isNodeGrayscale(const Node* node);

class Sprite : public Node, public GrayscaleCapable {
public:
    Sprite() = default;  // use create()
    // An empty sprite (draws nothing until given a frame).
    static Sprite* create();
    static Sprite* create(const std::string& file);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(std::shared_ptr<const SpriteFrame> frame);

    bool init() override;

    // Show another frame or picture; the content size follows the new picture.
    void setSpriteFrame(const std::string& frameName);
    void setSpriteFrame(std::shared_ptr<const SpriteFrame> frame);
    void setTexture(const std::string& file);
    // A part of the current picture (pixels, origin at the picture's top-left).
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }
    const std::shared_ptr<const SpriteFrame>& getSpriteFrame() const { return frame_; }
    const Texture* getTexture() const { return frame_ ? frame_->texture.get() : nullptr; }
    // True while the sprite shows a placeholder for a missing picture.
    bool isPlaceholder() const { return frame_ && frame_->texture->placeholder; }

    bool setDisplayFrameByName(const std::string& frameName) override;

    void setFlippedX(bool on) { flipX_ = on; }
    void setFlippedY(bool on) { flipY_ = on; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    void setGrayscale(bool on) override { grayscale_ = on; }
    bool isGrayscale() const override { return grayscale_; }

    void draw(DrawContext& ctx, const Affine& world) override;


private:
    std::shared_ptr<const SpriteFrame> frame_;
    Rect rect_;
    bool flipX_ = false;
    bool flipY_ = false;
    bool grayscale_ = false;
};

}  // namespace qv
