// Makes the renderer a window of the game would get, says on standard output whether
// it draws on a GPU ("gpu NAME"), on the CPU ("cpu NAME") or cannot be made ("none"),
// and exits: the game reads this instead of making a GL context of its own.

#include <SDL.h>

#include <cstdio>
#include <string>

#include "backend/sdl/RendererProbe.h"

int main(int, char**) {
    using eng::backend::RendererVerdict;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::printf("none\n");
        return 0;
    }
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    std::string name;
    RendererVerdict verdict = eng::backend::verdictFor(renderer, name);
    std::printf("%s %s\n", eng::backend::verdictWord(verdict), name.c_str());
    std::fflush(stdout);
    // Answered: the game does not wait for the rest, and the system frees it all anyway.
    std::_Exit(0);
}
