#pragma once
// Atlas: named frames packed into one image, written as "<name>.png" and its
// frame list "<name>.plist" (root dict with "texture" and "frames", each frame
// {x, y, w, h} in pixels, y down), the format the game's frame cache reads.

#include <map>
#include <string>

#include "Image.h"

class Atlas {
public:
    explicit Atlas(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    // Adds a frame; a second frame of the same name replaces the first.
    void add(const std::string& frameName, Image image);
    // Adds a frame name that shows the pixels of frame sameAs: the pixels are packed
    // once and both names give the same rectangle.
    void addAlias(const std::string& frameName, const std::string& sameAs);
    const std::map<std::string, Image>& frames() const { return frames_; }
    // Packs and writes both files into dir; false when either cannot be written.
    bool write(const std::string& dir) const;

private:
    std::string name_;
    std::map<std::string, Image> frames_;
    std::map<std::string, std::string> aliases_;  // frame name -> the frame it shows
};
