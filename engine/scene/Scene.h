// The root of a tree the Director can run. Screen-sized, positioned by its corner.
#pragma once

#include "engine/scene/Node.h"

namespace qv {

class Scene : public Node {
public:
    Scene();
    static Scene* create();
    bool init() override;
};

}  // namespace qv
