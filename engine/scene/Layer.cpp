/*
 * Gives a node the director's window size in init; the constructor makes its position mean the
 * corner, not the centre.
 */
#include "engine/scene/Layer.h"

#include "engine/scene/Director.h"

namespace qv {

Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Layer* Layer::create() { return createAutoreleased<Layer>(); }

bool Layer::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return Node::init();
}

}  // namespace qv
