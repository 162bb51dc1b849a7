// Skeleton and texture files of the animation data: any input is read or refused without a
// crash, and what is accepted keeps its invariants while it plays and draws.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/scene/DrawList.h"
#include "engine/scene/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonNode.h"

// Reads the input as a skeleton first. If that succeeds, it checks the key frames, tries the same
// text as an atlas, and plays every animation on the nodes it could create; if not, only the atlas
// reader gets the text. The scene is shared by all inputs, so the nodes are removed at the end.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static qv::Scene* scene = [] {
        qv::log::setQuiet(true);
        qv::Scene* s = qv::Scene::create();
        qv::Director::getInstance()->runWithScene(s);
        return s;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto ske = std::make_shared<qv::SkeletonData>();
    if (qv::parseSkeletonData(text, "dragon/fuzz_ske.json", *ske)) {
        for (const auto& arm : ske->armatures) {
            for (const auto& anim : arm.animations) {
                if (anim.frameCount < 1) __builtin_trap();
                // Starting at -1 lets the first key sit on frame 0. With a frameCount of 10, keys
                // at 0, 4, 9 pass, while 4, 4 or a key at 10 traps.
                int last = -1;
                for (const auto& key : anim.keys) {
                    if (key.frame <= last || key.frame >= anim.frameCount) __builtin_trap();
                    last = key.frame;
                }
            }
        }
        auto atlas = std::make_shared<qv::SkeletonAtlas>();
        // A refused atlas becomes null, so nodes are also created and drawn without one.
        if (!qv::parseSkeletonAtlas(text, "dragon/fuzz_tex.json", *atlas)) atlas.reset();
        for (const auto& arm : ske->armatures) {
            qv::SkeletonNode* node = qv::SkeletonNode::create(ske, &arm, atlas);
            if (!node) continue;
            scene->addChild(node);
            for (const auto& anim : arm.animations) {
                // Half of the count is always a valid start, as frameCount is at least 1: 1 gives
                // frame 0, 5 gives frame 2.
                node->gotoAndPlayByFrame(anim.name, anim.frameCount / 2, 2);
                qv::Director::getInstance()->mainLoop(0.5f);
                if (node->getCurrentFrame() < 0 || node->getCurrentFrame() >= anim.frameCount) __builtin_trap();
                qv::DrawList list;
                qv::buildDrawList(list);
            }
        }
        scene->removeAllChildren();
    } else {
        qv::SkeletonAtlas tex;
        qv::parseSkeletonAtlas(text, "dragon/fuzz_tex.json", tex);
    }
    qv::AutoreleasePool::getInstance().clear();
    return 0;
}
