// The tutorial hand: a picture that slides along the solution of the first level, cell by cell,
// over and over, until the player takes the first step. The picture's top-left corner is what
// lands on the cell centres.
#pragma once

#include <vector>

#include "engine/core/Types.h"
#include "engine/scene/Layer.h"

namespace qv {
class Sprite;
}

class NewComer : public qv::Layer {
public:
    static constexpr float kStepSeconds = 0.5f;
    static constexpr float kRestSeconds = 1.f;

    static NewComer* create();
    bool init() override;

    void updateData(const std::vector<qv::Vec2>& points) { points_ = points; }
    // Starts the endless demonstration (needs at least two points).
    void showLedView();
    // Stops it and hides the hand.
    void stopLed();

    qv::Sprite* getHand() const { return hand_; }
    const std::vector<qv::Vec2>& getPoints() const { return points_; }

private:
    qv::Sprite* hand_ = nullptr;
    std::vector<qv::Vec2> points_;
};
