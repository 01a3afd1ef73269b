#include "Atlas.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "ShelfPacker.h"

void Atlas::add(const std::string& frameName, Image image) {
    aliases_.erase(frameName);
    frames_[frameName] = std::move(image);
}

void Atlas::addAlias(const std::string& frameName, const std::string& sameAs) {
    frames_.erase(frameName);
    aliases_[frameName] = sameAs;
}

bool Atlas::write(const std::string& dir) const {
    std::vector<ShelfPacker::Item> items;
    for (const auto& [n, img] : frames_) items.push_back({n, img.width(), img.height()});
    int w = 0, h = 0;
    items = ShelfPacker(2).pack(std::move(items), w, h);

    Image sheet(w, h);
    std::ostringstream plist;
    plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          << "<!-- Made by artgen from its own drawing code; do not edit. -->\n"
          << "<plist version=\"1.0\">\n<dict>\n"
          << "    <key>texture</key><string>" << name_ << ".png</string>\n"
          << "    <key>frames</key>\n    <dict>\n";
    for (const ShelfPacker::Item& it : items) sheet.draw(frames_.at(it.name), it.x, it.y);
    // The frame list in name order, so it reads (and diffs) well.
    std::map<std::string, const ShelfPacker::Item*> byName;
    for (const ShelfPacker::Item& it : items) byName[it.name] = &it;
    for (const auto& [n, target] : aliases_) {
        auto found = byName.find(target);
        if (found == byName.end()) {
            std::fprintf(stderr, "artgen: %s in %s shows %s, which is not there\n", n.c_str(),
                         name_.c_str(), target.c_str());
            return false;
        }
        byName[n] = found->second;
    }
    for (const auto& [n, it] : byName) {
        plist << "        <key>" << n << "</key>\n        <dict>"
              << "<key>x</key><integer>" << it->x << "</integer>"
              << "<key>y</key><integer>" << it->y << "</integer>"
              << "<key>w</key><integer>" << it->w << "</integer>"
              << "<key>h</key><integer>" << it->h << "</integer></dict>\n";
    }
    plist << "    </dict>\n</dict>\n</plist>\n";

    std::string base = dir + "/" + name_;
    if (!sheet.savePng(base + ".png")) return false;
    std::ofstream out(base + ".plist", std::ios::binary | std::ios::trunc);
    out << plist.str();
    if (!out) {
        std::fprintf(stderr, "artgen: cannot write %s.plist\n", base.c_str());
        return false;
    }
    return true;
}
