// A fresh Director with a running scene per test, a log that tests can read, and frame
// stepping. Everything is purged afterwards so no node, timer or listener leaks across tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Ref.h"
#include "engine/nodes/Scene.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        qv::Director::purge();
        qv::MainThreadQueue::shared().drain();
        qv::log::setQuiet(true);
        qv::log::setSink([this](const std::string& l) { logs.push_back(l); });
        director = qv::Director::getInstance();
        scene = qv::Scene::create();
        director->runWithScene(scene);
    }
    void TearDown() override {
        qv::Director::purge();
        qv::MainThreadQueue::shared().drain();
        qv::AutoreleasePool::getInstance().clear();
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
