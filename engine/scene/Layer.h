// A full-screen node: content size = the design resolution, positioned by its corner, scaled
// and rotated about its centre. Screens and overlays derive from it.
#pragma once

#include "engine/scene/Node.h"

namespace qv {

class Layer : public Node {
public:
    Layer();
    static Layer* create();
    bool init() override;
};

}  // namespace qv
