// Links the game library from outside its own build and reads one of its facts.
#include <cstdio>

#include "app/AppDelegate.h"

int main() {
    std::printf("design %gx%g\n", AppDelegate::kDesignSize.width, AppDelegate::kDesignSize.height);
    return AppDelegate::kDesignSize.width > 0 ? 0 : 1;
}
