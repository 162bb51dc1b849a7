// One cell of the board on screen: its floor picture, the marker of a possible next step and the
// hint arrow. A cell is free, covered by the cat, and independently marked or carrying an arrow;
// updateLook() shows the markers those flags ask for. The floor shrinks under the cat and grows
// back when the cat leaves, and every cell pops up when a level is laid out.
//
// The node's position is the cell's centre; its content size is the floor picture at the cell
// scale the class was given when the cell was made.
#pragma once

#include "engine/scene/Layer.h"

namespace qv {
class Sprite;
}

class Cell : public qv::Layer {
public:
    // The cell scale the class builds with (the process-wide cell scale); 1 until set.
    static float scaleFactor;
    static void setCellScaleFactor(float s) { scaleFactor = s; }

    // Floor "game/bg_01.png" .. "game/bg_04.png" by colorIndex mod 4; null when setup fails.
    static Cell* createWithColorIndex(const int& colorIndex);
    bool initWithColorIndex(int colorIndex);

    // Next-step marker visible when marked and not covered; arrow visible when hint shown.
    void updateLook();
    // The cat takes the cell: the floor (or the arrow) shrinks to 0.75 of its rest scale.
    void runForwardShow(const float& duration);
    // The cat leaves the cell: the floor (or the arrow) grows back from 0.75.
    void runShow(const float& duration);
    // Replays the floor's grow-back without touching any flag.
    void recoverDefualtScale(float duration);
    // The cell joins a shown hint path: the arrow turned to angle (degrees, clockwise) pops in.
    void showTipPath(const float& angle);

    void setColumn(int c) { column_ = c; }
    void setRow(int r) { row_ = r; }
    int getColumn() const { return column_; }
    int getRow() const { return row_; }

    // Flags as the board sets them; updateLook() applies them.
    void setMarked(bool on) { marked_ = on; }
    void setCovered(bool on) { covered_ = on; }
    void setHintShown(bool on) { hintShown_ = on; }
    bool isMarked() const { return marked_; }
    bool isCovered() const { return covered_; }
    bool isHintShown() const { return hintShown_; }

    float getDefaultScale() const { return defaultScale_; }
    qv::Sprite* getFloor() const { return floor_; }
    qv::Sprite* getNextMarker() const { return nextMarker_; }
    qv::Sprite* getHintMarker() const { return hintMarker_; }

    static const char* floorFrameName(int colorIndex);

private:
    qv::Sprite* animatedSprite() const;

    qv::Sprite* floor_ = nullptr;       // children; the tree owns them
    qv::Sprite* nextMarker_ = nullptr;
    qv::Sprite* hintMarker_ = nullptr;
    int column_ = 0;
    int row_ = 0;
    float defaultScale_ = 1.f;
    bool marked_ = false;
    bool covered_ = false;
    bool hintShown_ = false;
};
