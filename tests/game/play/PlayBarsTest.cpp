// The free band of the board layout against the real play screens on each frame of today's
// phones and tablets: the widgets of the level screen and the match screen, as their layouts
// place them, lie outside the band and its edges touch the nearest of them; the cells of the
// largest boards, as the screens build them, lie inside it and cover no widget.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "PlayScreenFixture.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Layout.h"
#include "game/data/ConfigData.h"
#include "game/match/MatchPlay.h"

namespace {

struct Frame {
    const char* name;
    float width, height;
};
// Named by the frame in test listings.
void PrintTo(const Frame& f, std::ostream* os) { *os << f.name; }

// World rectangles of a widget and everything drawn under it that has a size.
void collectBoxes(const qv::Node* n, std::vector<qv::Rect>& out) {
    if (!n || !n->isVisible()) return;
    const qv::Rect b = n->getLocalBounds();
    // A layout with neither picture nor colour only groups its children.
    const auto* group = dynamic_cast<const qv::ui::Layout*>(n);
    const bool drawn = !group || group->hasBackGroundImage() ||
                       group->getBackGroundColorType() != qv::ui::Layout::BackGroundColorType::None;
    if (drawn && b.size.width > 0.f && b.size.height > 0.f) {
        const qv::Vec2 a = n->convertToWorldSpace(b.origin);
        const qv::Vec2 c = n->convertToWorldSpace({b.maxX(), b.maxY()});
        out.push_back({std::min(a.x, c.x), std::min(a.y, c.y), std::abs(c.x - a.x), std::abs(c.y - a.y)});
    }
    for (const qv::Node* child : n->getChildren()) collectBoxes(child, out);
}

std::vector<qv::Rect> boxes(std::initializer_list<const qv::Node*> widgets) {
    std::vector<qv::Rect> out;
    for (const qv::Node* w : widgets) {
        EXPECT_NE(w, nullptr);
        collectBoxes(w, out);
    }
    return out;
}

float lowest(const std::vector<qv::Rect>& r) {
    float y = 1e9f;
    for (const auto& b : r) y = std::min(y, b.minY());
    return y;
}
float highest(const std::vector<qv::Rect>& r) {
    float y = -1e9f;
    for (const auto& b : r) y = std::max(y, b.maxY());
    return y;
}

std::string row(int columns, int rows) {
    std::string s = "[";
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            const int c = y % 2 ? columns - 1 - x : x;
            s += (s.size() > 1 ? ",[" : "[") + std::to_string(c) + "," + std::to_string(y) + "]";
        }
    return s + "]";
}

class PlayBars : public PlayScreenFixture, public ::testing::WithParamInterface<Frame> {
protected:
    void SetUp() override {
        PlayScreenFixture::SetUp();
        director->setDesignResolutionSize(750, 1334, qv::ResolutionPolicy::NoBorder);
        director->setFrameSize(GetParam().width, GetParam().height);
        // Chapter 2 shows the whole display; its levels 1 to 3 are the full, the widest and the
        // tallest board.
        std::string levels = "{";
        for (int k = 1; k <= 9; ++k) levels += "\"" + std::to_string(k) + "\":[[0,0],[1,0]],";
        levels += "\"10\":" + row(9, 12) + ",\"11\":" + row(9, 1) + ",\"12\":" + row(1, 12) + "}";
        writeLevelFile(1, levels);
    }
    void TearDown() override {
        director->setFrameSize(750, 1334);
        PlayScreenFixture::TearDown();
    }

    // The cells of the board on screen: inside the visible width and the band, clear of the
    // widgets.
    void expectCellsClear(const std::vector<Cell*>& cells, const std::vector<qv::Rect>& widgets, size_t count) {
        const qv::Vec2 vo = director->getVisibleOrigin();
        const qv::Size vs = director->getVisibleSize();
        const board::Band band = board::freeBand(vo, vs);
        ASSERT_EQ(cells.size(), count);
        for (const Cell* c : cells) {
            const qv::Rect floor = boxes({c->getFloor()}).front();
            // The floor grows to its resting size; the cell's own rectangle is that size.
            const qv::Rect r{c->getPosition().x - floor.size.width * 0.5f, c->getPosition().y - floor.size.height * 0.5f,
                             floor.size.width, floor.size.height};
            EXPECT_GE(r.minX(), vo.x - 0.5f);
            EXPECT_LE(r.maxX(), vo.x + vs.width + 0.5f);
            EXPECT_GE(r.minY(), band.bottom - 0.5f);
            EXPECT_LE(r.maxY(), band.top + 0.5f);
            for (const auto& w : widgets) EXPECT_FALSE(r.intersects(w)) << "cell " << c->getColumn() << "," << c->getRow();
        }
    }
};

}  // namespace

TEST_P(PlayBars, TheBandLiesBetweenTheLevelScreensWidgets) {
    start(false);
    GameLayer* g = play(2, 1);
    ASSERT_NE(g, nullptr);
    seconds(0.5f);  // the cells have grown to their resting size
    const qv::Vec2 vo = director->getVisibleOrigin();
    const qv::Size vs = director->getVisibleSize();
    const board::Band band = board::freeBand(vo, vs);
    auto top = boxes({g->findWidget("panel"), g->findWidget("img_bg"), g->getCountdownFrame(),
                      g->findWidget("btn_home"), g->findWidget("img_ba_c")});
    const auto bottom = boxes({g->getButton(GameLayer::kBtnTip), g->getButton(GameLayer::kBtnVideo)});
    const float k = board::barScale(vs);
    // The countdown bar is the lowest of the bars on top, the hint button the highest below.
    EXPECT_NEAR(lowest(top), vo.y + vs.height - board::kCountdownBelowTop - board::kCountdownHalfHeight * k, 0.5f);
    EXPECT_NEAR(highest(bottom), band.bottom, 0.5f);
    // The reward gift (shown when a box is due) hangs lower, at the right; its picture pulses a
    // little past its touch area.
    const qv::Node* gift = qv::ui::seekNodeByName(g, "reward_gift");
    ASSERT_NE(gift, nullptr);
    const qv::Rect touch = gift->getLocalBounds();
    const float giftBottom = gift->convertToWorldSpace(touch.origin).y;
    EXPECT_NEAR(giftBottom, vo.y + vs.height - board::kGiftBelowTop, 0.5f);
    top.push_back({gift->convertToWorldSpace(touch.origin).x, giftBottom - board::kGiftPictureBelow * k,
                   touch.size.width * k, touch.size.height * k + board::kGiftPictureBelow * k});
    EXPECT_NEAR(lowest(top), band.top, 0.5f);

    std::vector<qv::Rect> widgets = top;
    widgets.insert(widgets.end(), bottom.begin(), bottom.end());
    expectCellsClear(g->getBoard().cells(), widgets, 108);
    for (int level : {2, 3}) {
        g = play(2, level);
        seconds(0.5f);
        expectCellsClear(g->getBoard().cells(), widgets, level == 2 ? 9 : 12);
    }
}

TEST_P(PlayBars, TheBandLiesBetweenTheMatchScreensWidgets) {
    start(false);
    GameScene::getSharedLayer()->transitionView(kLayerMatchPlay);
    frame();
    auto* m = static_cast<MatchPlay*>(GameScene::getSharedLayer()->getScreen(kLayerMatchPlay));
    ASSERT_NE(m, nullptr);
    const qv::Vec2 vo = director->getVisibleOrigin();
    const qv::Size vs = director->getVisibleSize();
    const board::Band band = board::freeBand(vo, vs);
    const auto top = boxes({m->findWidget("panel"), m->findWidget("btn_home")});
    const auto bottom = boxes({m->findWidget("btn_tip"), m->findWidget("btn_video")});
    const float k = board::barScale(vs);
    EXPECT_NEAR(lowest(top), vo.y + vs.height - board::matchPanelDrop(vs) - board::kMatchPanelReach * k, 0.5f);
    EXPECT_GE(lowest(top), band.top - 0.5f);
    EXPECT_NEAR(highest(bottom), band.bottom, 0.5f);

    // The full board as the match screen lays it out.
    ConfigData::getInstance()->baseEnterGame(2, 1);
    GameLayer::setCellScaleFactor(1);
    m->resetView(2, 1);
    seconds(0.5f);
    std::vector<qv::Rect> widgets = top;
    widgets.insert(widgets.end(), bottom.begin(), bottom.end());
    expectCellsClear(m->getBoard().cells(), widgets, 108);
}

INSTANTIATE_TEST_SUITE_P(Frames, PlayBars,
                         ::testing::Values(Frame{"750x1334", 750, 1334}, Frame{"1080x2340", 1080, 2340},
                                           Frame{"1080x2400", 1080, 2400}, Frame{"1080x2520", 1080, 2520},
                                           Frame{"1536x2048", 1536, 2048}),
                         [](const ::testing::TestParamInfo<Frame>& f) { return std::string("f") + f.param.name; });
