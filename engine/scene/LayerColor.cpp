/*
 * Fills a layer's content box with one rectangle; the factories build on one another, adding first
 * the colour and then the size.
 */
#include "engine/scene/LayerColor.h"

#include "engine/scene/DrawList.h"

namespace qv {

LayerColor* LayerColor::create() { return createAutoreleased<LayerColor>(); }

LayerColor* LayerColor::create(const Color4B& color) {
    LayerColor* layer = create();
    if (layer) {
        layer->setColor(Color3B(color.r, color.g, color.b));
        // The colour's alpha becomes the node's opacity, so later fades replace it.
        layer->setOpacity(color.a);
    }
    return layer;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    LayerColor* layer = create(color);
    // Replaces the screen size from Layer::init.
    if (layer) layer->setContentSize(Size(width, height));
    return layer;
}

void LayerColor::draw(DrawContext& ctx, const Affine& world) {
    ctx.addRect(this, world, Rect(Vec2(), getContentSize()),
                Color4B(getDisplayedColor(), getDisplayedOpacity()));
}

}  // namespace qv
