#include "backend/raster/ScaledCopies.h"

#include <algorithm>
#include <vector>

namespace eng::backend::raster {

const Picture* ScaledCopies::find(std::uint32_t id, const Picture& picture, const PictureArea& area,
                                  int width, int height) {
    std::size_t needed = static_cast<std::size_t>(width) * height * sizeof(Pixel);
    // Decided by the size alone, so a picture is always drawn the same way.
    if (width <= 0 || height <= 0 || needed > budget_ / 4) return nullptr;
    Key key{id, area, width, height};
    auto found = entries_.find(key);
    if (found != entries_.end()) {
        found->second.lastAsked = frame_;
        return &found->second.copy;
    }
    makeRoom(needed);
    Picture copy = resampled(picture, area, width, height);
    if (copy.empty()) return nullptr;
    bytes_ += copy.bytes();
    Entry& entry = entries_[key];
    entry.copy = std::move(copy);
    entry.lastAsked = frame_;
    return &entry.copy;
}

// The copies asked for longest ago go first.
void ScaledCopies::makeRoom(std::size_t needed) {
    if (bytes_ + needed <= budget_) return;
    std::vector<std::pair<std::uint64_t, Key>> kept;
    for (const auto& [key, entry] : entries_) kept.emplace_back(entry.lastAsked, key);
    std::sort(kept.begin(), kept.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [asked, key] : kept) {
        if (bytes_ + needed <= budget_) break;
        auto it = entries_.find(key);
        bytes_ -= it->second.copy.bytes();
        entries_.erase(it);
    }
}

void ScaledCopies::drop(std::uint32_t id) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->first.id != id) {
            ++it;
            continue;
        }
        bytes_ -= it->second.copy.bytes();
        it = entries_.erase(it);
    }
}

void ScaledCopies::clear() {
    entries_.clear();
    bytes_ = 0;
}

}  // namespace eng::backend::raster
