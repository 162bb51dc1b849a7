// Every board up to the board limits, and every shipped level, on the frames of today's phones
// and tablets: the cell pictures inside the visible width and between the play screens' bars,
// the rule's scale kept wherever the board fits at it, and a touch on a cell picture taking
// that cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "game/data/LevelFileReader.h"
#include "game/play/BoardGeometry.h"
#include "game/play/BoardModel.h"

namespace {

struct Frame {
    const char* name;
    float width, height;
};
const Frame kFrames[] = {{"750x1334", 750, 1334},   {"1080x2340", 1080, 2340}, {"1080x2400", 1080, 2400},
                         {"1080x2520", 1080, 2520}, {"1536x2048", 1536, 2048}};

class BoardFit : public ::testing::Test {
protected:
    void TearDown() override { use({"750x1334", 750, 1334}); }
    static void use(const Frame& f) {
        qv::Director* d = qv::Director::getInstance();
        d->setDesignResolutionSize(750, 1334, qv::ResolutionPolicy::NoBorder);
        d->setFrameSize(f.width, f.height);
    }

    // Lays the level out as the play screens do and checks where its cells land; returns the
    // scale.
    static float expectOnScreen(const std::vector<qv::Vec2>& map, const Frame& f) {
        const qv::Director* d = qv::Director::getInstance();
        const qv::Vec2 vo = d->getVisibleOrigin();
        const qv::Size vs = d->getVisibleSize();
        int maxX = 0, maxY = 0;
        for (const auto& p : map) {
            maxX = std::max(maxX, static_cast<int>(p.x));
            maxY = std::max(maxY, static_cast<int>(p.y));
        }
        const std::string what = std::to_string(maxX + 1) + " x " + std::to_string(maxY + 1) + " on " + f.name;
        const float s = applyBoardLayout(maxX, maxY);
        const board::Band band = board::freeBand(vo, vs);
        EXPECT_LT(band.bottom, band.top) << what;
        const float half = board::kCellSize * 0.5f * s;
        bool inside = true;
        for (const auto& p : map) {
            const qv::Vec2 c = MapLogicAxisToPixelPoint(p);
            inside = inside && c.x - half >= vo.x && c.x + half <= vo.x + vs.width && c.y - half >= band.bottom &&
                     c.y + half <= band.top;
        }
        EXPECT_TRUE(inside) << what << " at scale " << s;

        // Where the rule's scale and place fit, the layout is the rule's.
        const float rule = board::chooseCellScale(vs, maxX, maxY);
        const qv::Vec2 ruleOrigin = board::boardOrigin(vo, vs, rule, maxX, maxY);
        const qv::Rect ruled = board::boardExtent(ruleOrigin, rule, maxX, maxY);
        const float room = board::kBoardRoom;
        const bool ruleFits = ruled.minX() >= vo.x + room && ruled.maxX() <= vo.x + vs.width - room &&
                              ruled.minY() >= band.bottom + room && ruled.maxY() <= band.top - room;
        EXPECT_LE(s, rule) << what;
        if (ruleFits) {
            EXPECT_FLOAT_EQ(s, rule) << what;
            EXPECT_EQ(GetCellOrgCoord(), ruleOrigin) << what;
        }

        // A touch anywhere on a cell's picture takes that cell; between pictures none.
        BoardModel model;
        model.beginLevel(map);
        bool hits = true;
        for (size_t i = 0; i < map.size(); ++i) {
            const qv::Vec2 c = MapLogicAxisToPixelPoint(map[i]);
            for (const qv::Vec2 off : {qv::Vec2(0, 0), qv::Vec2(-1, -1), qv::Vec2(1, 1), qv::Vec2(-1, 1), qv::Vec2(1, -1)})
                hits = hits && model.hitCell(c + off * (half - 1.f)) == static_cast<int>(i);
        }
        EXPECT_TRUE(hits) << what;
        return s;
    }

    static std::vector<qv::Vec2> rect(int columns, int rows) {
        std::vector<qv::Vec2> map;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x) map.emplace_back(static_cast<float>(y % 2 ? columns - 1 - x : x), y);
        return map;
    }
};

}  // namespace

TEST_F(BoardFit, EveryBoardShapeUpToTheLimitsLiesBetweenTheBarsOnEveryFrame) {
    ASSERT_EQ(LevelFileReader::kMaxColumns, 9);
    ASSERT_EQ(LevelFileReader::kMaxRows, 12);
    // The table the note quotes: the scale of the widest, the tallest and the full board.
    std::string table;
    for (const Frame& f : kFrames) {
        use(f);
        for (int columns = 1; columns <= LevelFileReader::kMaxColumns; ++columns)
            for (int rows = 1; rows <= LevelFileReader::kMaxRows; ++rows) {
                const float s = expectOnScreen(rect(columns, rows), f);
                if ((columns == 9 && (rows == 1 || rows == 12)) || (columns == 1 && rows == 12) ||
                    (columns == 7 && rows == 9)) {
                    char line[96];
                    std::snprintf(line, sizeof line, "%s %dx%d %.3f\n", f.name, columns, rows, static_cast<double>(s));
                    table += line;
                }
            }
    }
    // The smallest cells, those of 9 x 12, stay about a fingertip wide (some 7 to 8 mm at the
    // frames' usual densities, about 400 dpi on the phones and 264 on the tablet).
    use(kFrames[4]);
    const float onScreen = board::kCellSize * applyBoardLayout(8, 11) * qv::Director::getInstance()->getScaleX();
    EXPECT_GT(onScreen, 80.f);
    use(kFrames[1]);
    const float phone = board::kCellSize * applyBoardLayout(8, 11) * qv::Director::getInstance()->getScaleX();
    EXPECT_GT(phone, 100.f);
    RecordProperty("fit", table);
}

TEST_F(BoardFit, TheRulesScaleAndPlaceStayWhereTheBoardFits) {
    use(kFrames[0]);
    // 5 x 5 on the design frame: the rule's 0.92 at the rule's place.
    EXPECT_FLOAT_EQ(applyBoardLayout(4, 4), 0.92f);
    EXPECT_NEAR(GetCellOrgCoord().x, 111.88f, 1e-3f);
    EXPECT_NEAR(GetCellOrgCoord().y, 439.88f, 1e-3f);
    // 7 columns: the rule's 0.695 fits the design frame's width, not the 1080x2340 frame's.
    EXPECT_NEAR(applyBoardLayout(6, 3), 690.f / 993.f, 1e-4f);
    use(kFrames[1]);
    const qv::Size vs = qv::Director::getInstance()->getVisibleSize();
    EXPECT_NEAR(applyBoardLayout(6, 3), (vs.width - 16.f) / 993.f, 1e-4f);
    // The tablet: a 5 x 9 board is shrunk to the band and centred in it, not on the screen.
    use(kFrames[4]);
    const qv::Vec2 vo = qv::Director::getInstance()->getVisibleOrigin();
    const board::Band band = board::freeBand(vo, qv::Director::getInstance()->getVisibleSize());
    const float s = applyBoardLayout(4, 8);
    EXPECT_NEAR(s, (band.top - band.bottom - 16.f) / (8 * 143.f + 135.f), 1e-4f);
    const float mid = (MapLogicAxisToPixelPoint({0, 0}).y + MapLogicAxisToPixelPoint({0, 8}).y) * 0.5f;
    EXPECT_NEAR(mid, (band.bottom + band.top) * 0.5f, 1e-3f);
}

TEST_F(BoardFit, EveryShippedLevelLiesBetweenTheBarsOnEveryFrame) {
    // Whatever set assets/config holds when the test runs.
    int levels = 0;
    for (int file = 1; file <= 6; ++file) {
        std::ifstream in(std::string(QV_SOURCE_DIR) + "/assets/config/Level" + std::to_string(file) + ".json");
        ASSERT_TRUE(in) << "Level" << file << ".json";
        std::stringstream text;
        text << in.rdbuf();
        const LevelFileReader::Content content = LevelFileReader::parse(text.str());
        ASSERT_TRUE(content.readable);
        for (const auto& cells : content.levels) {
            if (cells.empty()) continue;
            ASSERT_EQ(LevelFileReader::boardLimitProblem(cells), "");
            std::vector<qv::Vec2> map;
            for (const auto& c : cells) map.emplace_back(static_cast<float>(c.x), static_cast<float>(c.y));
            for (const Frame& f : kFrames) {
                use(f);
                SCOPED_TRACE("Level" + std::to_string(file) + " level " + std::to_string(&cells - content.levels.data() + 1));
                expectOnScreen(map, f);
            }
            ++levels;
        }
    }
    EXPECT_EQ(levels, 894);  // 9 + 59 x 15: the six files, the last one shorter
}
