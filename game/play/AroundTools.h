// Decorations around the board: a few pictures on grid positions that are not cells, first in
// the gaps inside the board's bounding rectangle, then, when there are too few gaps, on free
// positions beside the board that stay clear of the screen edges, the bottom buttons and the top
// bar. Which pictures depends on the chapter, where they go is drawn with the C generator. The
// first five levels of chapter 1 stay plain.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "engine/scene/Layer.h"

class AroundTools : public qv::Layer {
public:
    static AroundTools* create();
    bool init() override;
    void initWithParent(qv::Layer* parent) { parent_ = parent; }

    // Prepares a level from the loaded map and the current cell scale (call after both are set).
    void setValues(const unsigned long& chapter, const unsigned long& level);
    // The same from given values (the board's own map, tests).
    void setValuesWith(unsigned long chapter, unsigned long level, const std::vector<qv::Vec2>& map, int maxX,
                       int maxY, float scale);
    // Removes the previous decorations and places the new ones.
    void resetView();

    // Key to sprite-frame name of every decoration picture.
    static const std::map<int, std::string>& pictures();
    // How many decorations a level gets.
    static int wantedFor(unsigned long chapter, unsigned long level);

    const std::vector<qv::Vec2>& getInnerGaps() const { return innerGaps_; }
    const std::vector<qv::Vec2>& getOuterCandidates() const { return outer_; }
    const std::vector<int>& getUsedKeys() const { return usedKeys_; }
    // Grid positions of the decorations placed by the last resetView, in placing order.
    const std::vector<qv::Vec2>& getPlaced() const { return placed_; }
    int getWanted() const { return wanted_; }

private:
    void place(const qv::Vec2& p);
    void searchOuter(int missing);
    bool onScreen(const qv::Vec2& p, bool vertical) const;

    unsigned long chapter_ = 0;
    unsigned long level_ = 0;
    qv::Size visibleSize_;
    qv::Vec2 visibleOrigin_;
    float scale_ = 1.f;
    int maxX_ = 0;
    int maxY_ = 0;
    std::vector<qv::Vec2> map_;
    std::vector<qv::Vec2> innerGaps_;
    std::vector<qv::Vec2> outer_;
    std::vector<int> usedKeys_;
    std::vector<qv::Vec2> placed_;
    int wanted_ = 0;
    qv::Layer* parent_ = nullptr;  // recorded only
};
