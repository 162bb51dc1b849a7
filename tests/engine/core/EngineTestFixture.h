// A fresh Director with a running scene per test, a log that tests can read, and frame
// stepping. The engine's process-wide state is reset before and after (qv::resetEngineState),
// so no node, timer, listener, cache entry, store, clock or search path leaks across tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/state/EngineState.h"
#include "engine/system/FileUtils.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        startSearchPaths_ = qv::FileUtils::getInstance().getSearchPaths();
        qv::resetEngineState(startSearchPaths_);
        qv::log::setQuiet(true);
        qv::log::setSink([this](const std::string& l) { logs.push_back(l); });
        director = qv::Director::getInstance();
        scene = qv::Scene::create();
        director->runWithScene(scene);
    }
    void TearDown() override {
        qv::resetEngineState(startSearchPaths_);
        qv::log::setSink({});
        qv::log::setQuiet(false);
    }
    void frame(float dt = 1.f / 60.f) { director->mainLoop(dt); }
    void frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) director->mainLoop(dt);
    }
    bool logged(const std::string& part) const {
        for (const auto& l : logs)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    qv::Director* director = nullptr;
    qv::Scene* scene = nullptr;
    std::vector<std::string> logs;
    // For probes that report onEnter/onExit: outlives the teardown in TearDown.
    std::vector<std::string> events;

private:
    std::vector<std::string> startSearchPaths_;
};

// A node that counts its destruction, for ownership tests.
class CountedNode : public qv::Node {
public:
    explicit CountedNode(int* deaths) : deaths_(deaths) {}
    ~CountedNode() override { ++*deaths_; }
    static CountedNode* create(int* deaths) { return qv::createAutoreleased<CountedNode>(deaths); }

private:
    int* deaths_;
};
