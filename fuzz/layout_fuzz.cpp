// Layout files: any input is read or refused with log lines, never a crash; whatever builds must
// also survive being drawn and touched.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/scene/DrawList.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/ui/LayoutReader.h"

// Builds a node tree from the input and puts it through one draw, one touch and one frame. The
// scene is made on the first call and kept for later ones, so the tree must come off it again
// before the next input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static qv::Scene* scene = [] {
        qv::log::setQuiet(true);
        qv::Scene* s = qv::Scene::create();
        qv::Director::getInstance()->runWithScene(s);
        return s;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (qv::Node* root = qv::ui::LayoutReader::loadFromString(text, "ui/fuzz.json")) {
        scene->addChild(root);
        qv::DrawList list;
        qv::buildDrawList(list);
        auto* events = qv::Director::getInstance()->getEventDispatcher();
        // The three calls share the id 1, so they form one touch that moves before it ends.
        events->handleTouchBegan(1, qv::Vec2(375, 667));
        events->handleTouchMoved(1, qv::Vec2(300, 600));
        events->handleTouchEnded(1, qv::Vec2(300, 600));
        qv::Director::getInstance()->mainLoop(1.f / 60.f);
        scene->removeAllChildren();
    }
    qv::AutoreleasePool::getInstance().clear();
    return 0;
}
