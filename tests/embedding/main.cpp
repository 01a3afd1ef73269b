// Links the game library from outside its own build and calls into it: the version, and a
// stored number written and read back as the store keeps it.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/AppDelegate.h"
#include "data/QxTools.h"

namespace cubetumble {
const char* gameVersion();
}

int main() {
    const std::string text = QxTools::qxIntToStr(1200);
    const std::string stored = QxTools::qxEncodeData(text.data(), static_cast<int>(text.size()));
    const bool roundTrip = QxTools::qxDecodeData(stored) == "1200";
    std::printf("cubetumble %s, design %gx%g, stored 1200 as %s\n", cubetumble::gameVersion(),
                AppDelegate::kDesignSize.width, AppDelegate::kDesignSize.height, stored.c_str());
    return roundTrip && std::strlen(cubetumble::gameVersion()) > 0 ? 0 : 1;
}
