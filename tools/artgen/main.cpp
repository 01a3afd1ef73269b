// artgen: draws every picture of the game and writes the atlases and background
// images into a resources folder, the same bytes on every run.
//   artgen --font <font.ttc> <resources dir>
//   artgen --font <font.ttc> --contact-sheet <sheet.png>
//   artgen --app-icon <dir>      (the desktop icon, <dir>/<size>.png at each size)
//   artgen --app-icons <dir>     (the installed page's icons, the same picture; no font needed)

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <string>

#include "AppIcon.h"
#include "Catalogue.h"
#include "ContactSheet.h"
#include "TextMask.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: artgen --font <font> <output dir>\n"
                 "       artgen --font <font> --contact-sheet <sheet.png>\n"
                 "       artgen --app-icon <dir>\n"
                 "       artgen --app-icons <dir>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // The icon needs no font: it is blocks and wood only.
    if (argc == 3 && std::string(argv[1]) == "--app-icon")
        return appicon::writeAll(argv[2]) ? 0 : 1;
    if (argc == 3 && std::string(argv[1]) == "--app-icons")
        return appicon::writePageIcons(argv[2]) ? 0 : 1;
    std::string font, outDir, sheet;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--font" && i + 1 < argc)
            font = argv[++i];
        else if (arg == "--contact-sheet" && i + 1 < argc)
            sheet = argv[++i];
        else if (!arg.empty() && arg[0] != '-' && outDir.empty())
            outDir = arg;
        else
            return usage();
    }
    if (font.empty() || (outDir.empty() == sheet.empty())) return usage();
    // The title and help pictures need the game font: without it the art would be wrong.
    if (!TextMask::openFont(font)) return 1;

    Catalogue art;
    art.build();
    bool ok = sheet.empty() ? art.write(outDir) : ContactSheet::write(art, sheet);
    TextMask::closeFonts();
    if (TTF_WasInit()) TTF_Quit();
    return ok ? 0 : 1;
}
