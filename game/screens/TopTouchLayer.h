// The level select's touch catcher, above its pages: it claims every touch without swallowing
// it, so the buttons and tiles below get the same touches, and hands began, moved and ended to
// the screen, which pages between chapters by the drag.
#pragma once

#include "engine/scene/Layer.h"

namespace qv {
class EventListenerTouchOneByOne;
}

class ChapterLayer;

class TopTouchLayer : public qv::Layer {
public:
    explicit TopTouchLayer(ChapterLayer* owner) : owner_(owner) {}  // use create()
    static TopTouchLayer* create(ChapterLayer* owner);
    bool init() override;

    // Pauses (false) or resumes (true) the listener; a hidden screen takes no drags.
    void setListening(bool on);
    bool isListening() const { return listening_; }

private:
    ChapterLayer* owner_ = nullptr;  // the screen this layer sits on
    qv::EventListenerTouchOneByOne* listener_ = nullptr;  // owned by the dispatcher
    bool listening_ = true;
};
