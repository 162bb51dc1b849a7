/*
 * Draws one level tile and answers its tap. init builds the button once and hangs icon, number and
 * stars on its normal renderer; resetView then fills the tile for a level and sends the saved path
 * through drawPath, pathRects and runRect to become tinted bars. setChapter and the three count
 * setters have to run before resetView, which works from the values they leave. resetView may
 * lower unlockedCount_ to 0, so the count has to be set again before the tile is reused.
 */
#include "game/screens/DrawElemt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/scene/ActionInterval.h"
#include "engine/core/Ref.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextAtlas.h"
#include "game/data/ConfigData.h"
#include "game/screens/MiniLayer.h"
#include "game/shell/GameScene.h"
#include "game/shell/Utils.h"

namespace {

const qv::Color3B kColours[DrawElemt::kColourCount] = {
    {255, 188, 88}, {145, 215, 76}, {198, 88, 255}, {86, 214, 255}, {255, 116, 88}};

constexpr const char* kClosedPicture = "Level/btn_03.png";
constexpr const char* kOpenPicture = "Level/btn_05.png";
constexpr const char* kMarkerName = "ani";
constexpr int kMarkerFrames = 19;
constexpr float kMarkerFrameDelay = 0.08f;
const qv::Vec2 kMarkerAt{104.f, 134.f};
constexpr float kLabelY = 45.f;
constexpr float kLabelScale = 0.75f;

}  // namespace

DrawElemt* DrawElemt::create() { return qv::createAutoreleased<DrawElemt>(); }

// Levels 1 to 3 give group 0, 4 to 6 group 1, and level 16 gives group 5, which wraps to colour 0.
// A level below 1 counts as 1, so the index is never negative.
qv::Color3B DrawElemt::tileColour(int level) {
    const int groupIndex = (std::max(level, 1) - 1) / 3;
    return kColours[groupIndex % kColourCount];
}

// The comparison is exact: only a difference of one along a single axis is a step. A repeated
// point, a diagonal or a skipped cell gives 0, which pathRects takes as a break.
int DrawElemt::getNextDir(const qv::Vec2& from, const qv::Vec2& to) {
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    if (dy == 0.f && dx == 1.f) return 1;
    if (dy == 0.f && dx == -1.f) return 2;
    if (dx == 0.f && dy == 1.f) return 3;
    if (dx == 0.f && dy == -1.f) return 4;
    return 0;
}

namespace {

struct Grid {
    double originX = 0.0, originY = 0.0, gap = 0.0, cell = 0.0, scale = 1.0;
};

// Splits the pitch 5 to 1 between cell and gap. For a 4 by 4 path the pitch is min(126 / 4, 140 /
// 4) = 31.5, so the gap is 5, the cell 26 and originX 104 - 119 / 2 = 44.5. The maxima start at 0,
// so the divisors are at least 1 even with negative coordinates.
Grid gridFor(const std::vector<qv::Vec2>& points) {
    // Doubles throughout: a damaged path file may hold any coordinate, and nothing may overflow.
    double maxX = 0.0, maxY = 0.0;
    for (const qv::Vec2& p : points) {
        maxX = std::max(maxX, static_cast<double>(p.x));
        maxY = std::max(maxY, static_cast<double>(p.y));
    }
    Grid g;
    const double pitch = std::min((DrawElemt::kBoxWidth - 30.0) / (maxX + 1.0), (DrawElemt::kBoxHeight - 30.0) / (maxY + 1.0));
    g.gap = std::floor(pitch / 6.0);
    g.cell = std::floor(pitch * 5.0 / 6.0);
    // A 6 by 6 path has pitch 21 and cell 17, so the scale becomes 17 / 21 and the cell 21. A huge
    // coordinate gives scale 0; its bars have no size and pathRects drops them.
    if (g.cell < DrawElemt::kMinCell) {
        // Small cells keep the bar picture's smallest size and shrink as a whole instead.
        g.scale = g.cell / DrawElemt::kMinCell;
        g.cell = DrawElemt::kMinCell;
    }
    g.originX = DrawElemt::kBoxWidth / 2.0 + 26.0 - g.scale * (maxX * g.gap + g.cell * (maxX + 1.0)) / 2.0;
    g.originY = DrawElemt::kBoxHeight / 2.0 + 50.0 - g.scale * ((maxY + 1.0) * g.cell + maxY * g.gap) / 2.0;
    return g;
}

// The bar of one straight run; an empty rectangle for a run without a step.
qv::Rect runRect(const Grid& g, const std::vector<qv::Vec2>& run) {
    if (run.size() < 2) return qv::Rect();
    const qv::Vec2 a = run.front();
    const qv::Vec2 b = run.back();
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double p = g.cell + g.gap;
    double left = g.originX + g.scale * a.x * p;
    double bottom = g.originY + g.scale * a.y * p;
    double w = 0.0, h = 0.0;
    const auto sign = [](double v) { return v < 0.0 ? -1.0 : 1.0; };
    // A run of n steps covers n + 1 cells and n gaps: with cell 26 and gap 5, two steps are 3 * 26
    // + 2 * 5 = 88 long.
    if (dx != 0.0) {
        w = g.scale * (g.gap * dx + g.cell * (std::fabs(dx) + 1.0) * sign(dx));
        h = g.scale * g.cell;
        // The width is negative here, so the start moves to the right edge of the first cell; the
        // bar then covers the same area as the run drawn the other way.
        if (dx < 0.0) left += g.scale * g.cell;
    } else if (dy != 0.0) {
        h = g.scale * (g.gap * dy + g.cell * (std::fabs(dy) + 1.0) * sign(dy));
        w = g.scale * g.cell;
        if (dy < 0.0) bottom += g.scale * g.cell;
    }
    const double cx = left + w / 2.0;
    const double cy = bottom + h / 2.0;
    const double aw = std::fabs(w), ah = std::fabs(h);
    return qv::Rect(static_cast<float>(cx - aw / 2.0), static_cast<float>(cy - ah / 2.0), static_cast<float>(aw),
                    static_cast<float>(ah));
}

}  // namespace

// Walks the points once and cuts them into straight runs. (0,0), (1,0), (2,0), (2,1) has the
// directions 1, 1, 3 and gives two bars: three cells of row 0, then two cells of column 2.
std::vector<qv::Rect> DrawElemt::pathRects(const std::vector<qv::Vec2>& points) {
    std::vector<qv::Rect> out;
    if (points.empty()) return out;
    const Grid g = gridFor(points);
    const auto flush = [&](const std::vector<qv::Vec2>& run) {
        const qv::Rect r = runRect(g, run);
        if (r.size.width > 0.f && r.size.height > 0.f) out.push_back(r);
    };
    std::vector<qv::Vec2> run{points.front()};
    int previous = -1;
    for (size_t j = 1; j < points.size(); ++j) {
        const int dir = getNextDir(points[j - 1], points[j]);
        if (dir == 0) {
            // No grid step (a damaged path): what came before is drawn, the jump is not.
            flush(run);
            run = {points[j]};
        } else if (previous == -1 || previous == 0 || dir == previous) {
            if (previous == 0) run = {points[j - 1]};
            run.push_back(points[j]);
        } else {
            flush(run);
            // The corner cell ends the old run and starts the new one, so the two bars overlap
            // there and the turn shows no gap.
            run = {points[j - 1], points[j]};
        }
        previous = dir;
    }
    flush(run);
    return out;
}

bool DrawElemt::init() {
    if (!qv::ui::Layout::init()) return false;
    Utils* utils = Utils::getInstance();

    number_ = qv::ui::TextAtlas::create("12", "fonts/num_02.png", 24, 37, "0");
    tip_ = qv::Sprite::createWithSpriteFrameName("game/tip_00.png");
    button_ = qv::ui::Button::create(kClosedPicture, "", "", qv::ui::TextureResType::Plist);
    if (!number_ || !tip_ || !button_) return false;
    button_->setName("btn_tile");

    // Everything drawn on the tile is a child of this renderer and uses its coordinates: path bars
    // and marker at z 1, labels at 2, stars at 3.
    qv::NineSliceSprite* face = button_->getRendererNormal();
    for (qv::Node* n : {static_cast<qv::Node*>(tip_), static_cast<qv::Node*>(number_)}) {
        n->setColor(kColours[0]);
        n->setAnchorPoint(qv::Vec2(0.f, 0.5f));
        n->setScale(kLabelScale);
        face->addChild(n, 2);
    }
    tip_->setPosition(40.f, kLabelY);
    number_->setPosition(130.f, kLabelY);

    setContentSize(qv::Size(150.f, 150.f));
    setScale(utils->getScaleToAllX());
    setIgnoreAnchorPointForPosition(false);
    const qv::Size picture = face->getContentSize();
    button_->setPosition(picture.width / 2.f, picture.height / 2.f);
    button_->setContentSize(qv::Size(172.f, 184.f));
    button_->addClickEventListener([this](qv::Ref* sender) { onClickGrade(sender); });
    addChild(button_);

    const float starY = picture.height - 12.f;
    // Star 0 is the rightmost, so a single star stands at the right and further ones fill in to
    // the left.
    const float starX[3] = {picture.width / 2.f + 60.f, picture.width / 2.f + 30.f, picture.width / 2.f};
    for (int k = 0; k < 3; ++k) {
        stars_[k] = qv::Sprite::createWithSpriteFrameName("Level/ico_01.png");
        stars_[k]->setScale(1.f);
        stars_[k]->setVisible(false);
        stars_[k]->setPosition(starX[k], starY);
        face->addChild(stars_[k], 3);
    }
    return true;
}

void DrawElemt::setChapter(const int& chapter, MiniLayer* page) {
    chapter_ = chapter;
    page_ = page;
}

void DrawElemt::resetView(const int& level, const int& grade) {
    ConfigData* data = ConfigData::getInstance();
    const bool chapterBought = data->isChapterUnlock(chapter_);
    // The first level of a chapter that is neither reached nor bought stays closed.
    if (chapter_ > 1 && chapter_ > progressChapter_ && unlockedCount_ == 1 && !chapterBought) unlockedCount_ = 0;

    level_ = level;
    grade_ = std::clamp(grade, 0, 3);
    // Has to be set before updateLebel and drawPath, which both tint with it.
    colour_ = tileColour(level);
    shownNumber_ = data->getCurrentGrade(chapter_, level);
    updateLebel(shownNumber_);

    unlocked_ = unlockedCount_ >= level;
    bool lastSolved = false;
    if (unlocked_) {
        const std::vector<qv::Vec2> path = data->readDrawGrade(chapter_, level);
        if (!path.empty()) {
            drawPath(path);
            // When the count of open levels stops at the chapter's last level, it cannot show that
            // level as solved, so a saved path does. With 30 levels, all open, level 29 is passed
            // by the count and level 30 by its path.
            lastSolved = levelCount_ == level;
        }
    }
    const bool passed = lastSolved || level < unlockedCount_;
    for (int k = 0; k < 3; ++k)
        if (stars_[k]) stars_[k]->setVisible(k < grade_ && (passed || chapter_ < progressChapter_));

    qv::NineSliceSprite* face = button_->getRendererNormal();
    // The old marker goes first, so repeated resets do not stack two and a tile that is no longer
    // the newest loses its own.
    face->removeChildByName(kMarkerName);
    openLook_ = passed || (level == unlockedCount_ && chapterBought);
    button_->loadTextureNormal(openLook_ ? kOpenPicture : kClosedPicture, qv::ui::TextureResType::Plist);
    if (!passed && level == unlockedCount_ && chapterBought) {
        // The newest open level: a marker that keeps pulsing.
        std::vector<std::string> frames;
        char name[32];
        for (int i = 1; i <= kMarkerFrames; ++i) {
            std::snprintf(name, sizeof name, "ani/%02d.png", i);
            frames.emplace_back(name);
        }
        qv::Sprite* marker = qv::Sprite::createWithSpriteFrameName(frames.front());
        marker->setName(kMarkerName);
        marker->setPosition(kMarkerAt);
        face->addChild(marker, 1);
        marker->runAction(qv::RepeatForever::create(qv::Animate::create(frames, kMarkerFrameDelay)));
    }
}

// Fewer digits take less room, so icon and number move right together: 7 puts them at 50 and 145,
// 42 at 40 and 135, 128 at 35 and 125.
void DrawElemt::updateLebel(const int& number) {
    if (number_) number_->setString(std::to_string(number));
    float iconX = 35.f, labelX = 125.f;
    if (number < 10) {
        iconX = 50.f;
        labelX = 145.f;
    } else if (number < 100) {
        iconX = 40.f;
        labelX = 135.f;
    }
    if (tip_) {
        tip_->setPosition(iconX, kLabelY);
        tip_->setColor(colour_);
    }
    if (number_) {
        number_->setPosition(labelX, kLabelY);
        number_->setColor(colour_);
    }
}

// The tree owns the old bars, so their pointers are dropped as soon as they are removed from it.
void DrawElemt::drawPath(const std::vector<qv::Vec2>& points) {
    for (qv::NineSliceSprite* r : rects_) r->removeFromParent();
    rects_.clear();
    qv::NineSliceSprite* face = button_ ? button_->getRendererNormal() : nullptr;
    if (!face) return;
    for (const qv::Rect& r : pathRects(points)) {
        qv::NineSliceSprite* bar = qv::NineSliceSprite::createWithSpriteFrameName("res/cell32.png");
        if (!bar) continue;
        bar->setColor(colour_);
        bar->setContentSize(r.size);
        bar->setPosition(r.midX(), r.origin.y + r.size.height / 2.f);
        face->addChild(bar, 1);
        rects_.push_back(bar);
    }
}

void DrawElemt::onClickGrade(qv::Ref* /*sender*/) {
    ConfigData::getInstance()->playEffect(Sound::kButton);
    // Before the setters and resetView have run both numbers are 0 and the first test alone would
    // pass; the second keeps such a tap from starting a level 0.
    if (unlockedCount_ >= level_ && level_ >= 1) {
        if (GameScene* scene = GameScene::getSharedLayer())
            scene->jumpToGameLayer(static_cast<unsigned>(chapter_), static_cast<unsigned>(level_));
    } else if (page_) {
        page_->onShowTip();
    }
}

int DrawElemt::getShownStars() const {
    int n = 0;
    for (const qv::Sprite* s : stars_) n += s && s->isVisible();
    return n;
}

bool DrawElemt::hasMarker() const {
    return button_ && button_->getRendererNormal()->getChildByName(kMarkerName) != nullptr;
}
