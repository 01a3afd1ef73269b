#pragma once
// AppIcons: the icons a phone shows for the page once it is installed: a wooden
// tile with a falling piece of the game's blocks, at the sizes the web app manifest
// names, and a maskable one whose picture keeps inside the safe circle.

#include <string>

#include "Image.h"

namespace appicons {

// The icon of size x size pixels; maskable fills the square to the edges (the
// launcher cuts its own shape) and keeps the piece inside the central 80 %.
Image icon(int size, bool maskable);
// Writes icon-192.png, icon-512.png and icon-maskable-512.png into dir, and
// icon-48.png, the browser tab's (light enough for the first load).
bool write(const std::string& dir);

}  // namespace appicons
