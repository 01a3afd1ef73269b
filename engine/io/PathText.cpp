#include "io/PathText.h"

#include <vector>

namespace eng::path_text {

namespace {
// The steps between separators, empty ones (from "//") left out.
std::vector<std::string_view> stepsOf(std::string_view path) {
    std::vector<std::string_view> steps;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) steps.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return steps;
}
}  // namespace

std::string lexicallyNormal(std::string_view path) {
    // Separators alone stay as they are, as the desktop's library leaves them.
    if (path.find_first_not_of('/') == std::string_view::npos) return std::string(path);
    const bool absolute = path.front() == '/';
    std::vector<std::string_view> kept;
    // Whether the normal form ends with a separator: after a name that had one, after a
    // "." step, after a ".." that took a name out.
    bool trailing = false;
    for (std::string_view step : stepsOf(path)) {
        trailing = true;
        if (step == ".") continue;
        if (step == "..") {
            if (!kept.empty() && kept.back() != "..") {
                kept.pop_back();
            } else if (!absolute) {
                kept.push_back(step);
            }
            continue;
        }
        kept.push_back(step);
        trailing = false;
    }
    if (path.back() == '/') trailing = true;
    std::string normal = absolute ? "/" : "";
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) normal += '/';
        normal += kept[i];
    }
    if (kept.empty()) return absolute ? normal : ".";
    if (trailing && kept.back() != "..") normal += '/';
    return normal;
}

std::string joined(std::string_view base, std::string_view next) {
    if (base.empty() || (!next.empty() && next.front() == '/')) return std::string(next);
    std::string path(base);
    if (path.back() != '/') path += '/';
    path += next;
    return path;
}

bool climbsUp(std::string_view path) {
    for (std::string_view step : stepsOf(path)) {
        if (step == "..") return true;
    }
    return false;
}

}  // namespace eng::path_text
