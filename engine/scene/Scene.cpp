/*
 * Builds a node sized to the Director's window, taking that size before the base init runs.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace qv {

Scene::Scene() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Scene* Scene::create() { return createAutoreleased<Scene>(); }

bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return Node::init();
}

}  // namespace qv
