#pragma once
// Scene: the root of what the director shows; as large as the window.

#include "scene/Node.h"

namespace eng {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    Scene() = default;
};

}  // namespace eng
