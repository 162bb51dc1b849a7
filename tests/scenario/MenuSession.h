// The real game headless in this process, run frame by frame on the virtual clock, with the
// store preset as `--set` would: for the tests of the main menu, the online-time rewards and the
// skin gallery, which look at the screens' widgets between frames.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "ScenarioFixture.h"
#include "app/runner/GameSession.h"
#include "engine/core/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Widget.h"
#include "game/shell/GameScene.h"

class MenuSession : public ScenarioTest {
protected:
    void TearDown() override {
        if (started_) session_.close();
        qv::log::setQuiet(false);
        ScenarioTest::TearDown();
    }

    // Starts the game with the store preset; runs the loading screen out when `load` is set.
    void begin(std::vector<std::string> sets, bool load = true, runner::AppOptions o = {}) {
        if (!o.headless) o = options();
        o.sets = std::move(sets);
        qv::log::setQuiet(true);
        std::vector<std::string> errors;
        ASSERT_TRUE(session_.prepare(o, true, errors)) << (errors.empty() ? "" : errors[0]);
        session_.start();
        started_ = true;
        startMicros_ = session_.clock()->nowMicros();
        frames_ = 0;
        if (load) seconds(3.0);
    }
    void end() {
        if (started_) session_.close();
        started_ = false;
    }

    void frame() {
        ++frames_;
        session_.clock()->setMicros(startMicros_ + frames_ * 1000000 / 60);
        qv::Director::getInstance()->mainLoop(1.f / 60.f);
        session_.host()->waitIdle();
    }
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) frame();
    }

    static qv::EventDispatcher* dispatcher() { return qv::Director::getInstance()->getEventDispatcher(); }
    static GameScene* game() { return GameScene::getSharedLayer(); }
    static int front() { return game() ? game()->getFrontScreenName() : -1; }

    static void tapAt(const qv::Vec2& world) {
        dispatcher()->handleTouchBegan(0, world);
        dispatcher()->handleTouchEnded(0, world);
    }
    static void tapNode(const qv::Node* n) {
        const qv::Rect b = n->getLocalBounds();
        tapAt(n->convertToWorldSpace(qv::Vec2(b.midX(), b.midY())));
    }
    // Taps the front-most visible, touchable widget of that name, as a finger would: screens
    // kept hidden behind the front one (the level select, the result) have buttons of the same
    // names. False when there is none or something on top of it took the tap.
    static bool press(const std::string& name) {
        qv::ui::Widget* w = nullptr;
        findFront(qv::Director::getInstance()->getRunningScene(), name, w);
        if (!w) return false;
        const qv::Rect b = w->getLocalBounds();
        const qv::Vec2 at = w->convertToWorldSpace(qv::Vec2(b.midX(), b.midY()));
        dispatcher()->handleTouchBegan(0, at);
        const std::vector<qv::Node*> holders = dispatcher()->touchHolders(0);
        dispatcher()->handleTouchEnded(0, at);
        return std::find(holders.begin(), holders.end(), w) != holders.end();
    }
    static void findFront(qv::Node* node, const std::string& name, qv::ui::Widget*& found) {
        if (!node || !node->isVisible()) return;
        if (node->getName() == name)
            if (auto* w = dynamic_cast<qv::ui::Widget*>(node); w && w->isVisibleInTree() && w->isTouchEnabled()) found = w;
        for (qv::Node* child : node->getChildren()) findFront(child, name, found);
    }
    // The texts of the toasts up on the running scene.
    static std::vector<std::string> toasts() {
        std::vector<std::string> out;
        for (qv::Node* n : qv::Director::getInstance()->getRunningScene()->getChildren()) {
            if (n->getName() != "system_tip") continue;
            for (qv::Node* c : n->getChildren())
                if (auto* l = dynamic_cast<qv::Label*>(c)) out.push_back(l->getString());
        }
        return out;
    }

    runner::GameSession session_;

private:
    bool started_ = false;
    int64_t startMicros_ = 0;
    long frames_ = 0;
};
