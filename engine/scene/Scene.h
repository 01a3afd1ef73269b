#pragma once
// Scene: the root of what the director shows; as large as the window.

#include <string>

#include "scene/Node.h"

namespace eng {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

    // The picture (a resource path) that continues the scene into the margins of a
    // window of another shape than the design area: the director shows it softened
    // and dimmed around the design area. Empty (the default): the clear colour.
    void setBackdropPicture(const std::string& path) { backdropPicture_ = path; }
    const std::string& getBackdropPicture() const { return backdropPicture_; }

protected:
    Scene() = default;

private:
    std::string backdropPicture_;
};

}  // namespace eng
