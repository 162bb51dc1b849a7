// A layer filled with one colour: dimming behind dialogs, plain backgrounds. Its colour and
// opacity are the node's own, so tints and fades act on it like on any node.
#pragma once

#include "engine/scene/Layer.h"

namespace qv {

class LayerColor : public Layer {
public:
    LayerColor() = default;  // use create()
    // Screen-sized.
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    void draw(DrawContext& ctx, const Affine& world) override;

};

}  // namespace qv
