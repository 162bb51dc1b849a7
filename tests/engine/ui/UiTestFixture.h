// The engine fixture plus a scratch asset folder: tests write the pictures (PNG headers are
// enough for sizes), atlases, layouts and animation files they need, and every cache starts
// empty. Also a few helpers to tap and drag through the event dispatcher and read the draw list.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/scene/DrawList.h"
#include "engine/core/EngineTestFixture.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextMeasure.h"
#include "engine/scene/TextureCache.h"
#include "engine/skeleton/SkeletonFactory.h"
#include "engine/system/FileUtils.h"

// The first 33 bytes of a PNG of the given size: signature and IHDR (CRC not checked).
inline std::string pngHeader(uint32_t w, uint32_t h) {
    std::string s("\x89PNG\r\n\x1a\n", 8);
    const auto be = [&](uint32_t v) {
        for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    be(13);
    s += "IHDR";
    be(w);
    be(h);
    s += std::string("\x08\x06\x00\x00\x00", 5);
    be(0);
    return s;
}

class UiTest : public EngineTest {
protected:
    // Every cache starts empty and the measurer is the approximation: the engine fixture's reset.
    void SetUp() override {
        EngineTest::SetUp();
        root = std::filesystem::temp_directory_path() /
               ("qv-ui-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        qv::FileUtils::getInstance().setSearchPaths({root.string()});
    }
    void TearDown() override {
        EngineTest::TearDown();
        std::filesystem::remove_all(root);
    }

    void write(const std::string& name, const std::string& content) {
        const auto path = root / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    void writePng(const std::string& name, uint32_t w, uint32_t h) { write(name, pngHeader(w, h)); }

    qv::EventDispatcher* dispatcher() { return director->getEventDispatcher(); }
    void tap(qv::Vec2 p, int id = 1) {
        dispatcher()->handleTouchBegan(id, p);
        dispatcher()->handleTouchEnded(id, p);
    }
    void drag(qv::Vec2 from, qv::Vec2 to, int steps = 4, int id = 1) {
        dispatcher()->handleTouchBegan(id, from);
        for (int i = 1; i <= steps; ++i)
            dispatcher()->handleTouchMoved(id, from + (to - from) * (static_cast<float>(i) / steps));
        dispatcher()->handleTouchEnded(id, to);
    }

    qv::DrawList drawList() { return qv::buildDrawList(); }
    // Commands emitted by nodes of that name.
    std::vector<qv::DrawCommand> commandsOf(const std::string& nodeName) {
        std::vector<qv::DrawCommand> out;
        for (auto& c : drawList())
            if (c.node && c.node->getName() == nodeName) out.push_back(c);
        return out;
    }
    static qv::Rect worldRect(const qv::DrawCommand& c) { return qv::transformRect(c.transform, c.dest); }

    std::filesystem::path root;
};

namespace qv {
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.minX() << ", " << r.minY() << " " << r.size.width << "x" << r.size.height << ")";
}
inline void PrintTo(const Vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
}  // namespace qv

inline bool rectNear(const qv::Rect& a, const qv::Rect& b) {
    constexpr float eps = 1e-3f;
    return std::fabs(a.minX() - b.minX()) <= eps && std::fabs(a.minY() - b.minY()) <= eps &&
           std::fabs(a.size.width - b.size.width) <= eps && std::fabs(a.size.height - b.size.height) <= eps;
}
#define EXPECT_RECT(a, b) EXPECT_PRED2(rectNear, a, b)
