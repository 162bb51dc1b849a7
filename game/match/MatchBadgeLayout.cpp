/*
 * Lays out badge and star nodes that the calling screen passes in, keeping no state between calls.
 * initPoses measures the nodes as scaled at that moment, so their pictures and scales must be set
 * before it runs. initStarPoses takes each x from starX, and setFrameIfKnown adds a log line to
 * showFramePicture.
 */
#include "game/match/MatchBadgeLayout.h"

#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/ImageView.h"

namespace MatchBadgeLayout {

namespace {
float shownWidth(const qv::Node* n) { return n ? n->getContentSize().width * n->getScaleX() : 0.f; }
}  // namespace

void initPoses(qv::Node* name, qv::Node* number, const qv::Vec2& centre, bool king) {
    const float a = shownWidth(name);
    const float b = king ? 0.f : shownWidth(number);
    // With shown widths 100 and 20 around x 200, the name goes to 190 and the number to 250, so
    // the pair spans 140 to 260.
    const float nameX = centre.x - (a + b) / 2.f + a / 2.f;
    if (name) name->setPosition(nameX, centre.y);
    if (number) {
        number->setPosition(nameX + a / 2.f + b / 2.f + (king ? 5.f : 0.f), centre.y);
        number->setVisible(!king);
    }
}

float starX(float centreX, int slots, int i, const StarRow& row) {
    // Three slots of 30 with gaps of 2 take 94, which puts the stars at centreX - 32, centreX and
    // centreX + 32.
    const float total = static_cast<float>(slots) * row.width + static_cast<float>(slots - 1) * row.gap;
    return centreX - total / 2.f + row.width / 2.f + (row.width + row.gap) * static_cast<float>(i);
}

void initStarPoses(const std::vector<qv::Sprite*>& stars, const qv::Vec2& centre, int lit, int slots, bool king,
                   const StarRow& row) {
    for (size_t k = 0; k < stars.size(); ++k) {
        qv::Sprite* star = stars[k];
        if (!star) continue;
        const int i = static_cast<int>(k);
        if (king) {
            star->setVisible(false);
            continue;
        }
        star->setSpriteFrame(i < lit ? "mcom/star_0.png" : "mcom/star_2.png");
        star->setPosition(starX(centre.x, slots, i, row), centre.y);
        star->setVisible(i < slots);
    }
}

bool showFramePicture(qv::Node* node, const std::string& frame) {
    if (!node || frame.empty()) return false;
    auto picture = qv::SpriteFrameCache::getInstance().getSpriteFrameByName(frame);
    if (!picture) return false;
    // A sprite takes the frame just found, while an image view loads it again by name.
    if (auto* sprite = dynamic_cast<qv::Sprite*>(node)) sprite->setSpriteFrame(picture);
    else if (auto* image = dynamic_cast<qv::ui::ImageView*>(node)) image->loadTexture(frame, qv::ui::TextureResType::Plist);
    else return false;
    return true;
}

void setFrameIfKnown(qv::Sprite* sprite, const std::string& frame) {
    if (sprite && !showFramePicture(sprite, frame)) QV_LOG("Error:country_res is not find %s", frame.c_str());
}

}  // namespace MatchBadgeLayout
