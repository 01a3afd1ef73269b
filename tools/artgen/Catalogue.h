#pragma once
// Catalogue: every picture of the game by name — the four atlases' frames and
// the background images — drawn in memory, ready to write or to show.

#include <string>
#include <utility>
#include <vector>

#include "Atlas.h"
#include "Image.h"

class Catalogue {
public:
    // Draws everything; the game font must already be open for the titled pictures.
    void build();

    const std::vector<Atlas>& atlases() const { return atlases_; }
    // Background images by their path under the resources folder ("imgs/bgs/menu_bg.png").
    const std::vector<std::pair<std::string, Image>>& backgrounds() const { return backgrounds_; }
    const Image* background(const std::string& path) const;
    const Image* frame(const std::string& name) const;

    // Writes imgs/pics/<atlas>.png/.plist and imgs/bgs/*.png under dir; false on any failure.
    bool write(const std::string& dir) const;

private:
    std::vector<Atlas> atlases_;
    std::vector<std::pair<std::string, Image>> backgrounds_;
};
