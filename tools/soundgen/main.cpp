// soundgen: synthesises the game's sounds as 16-bit 44100 Hz WAV files, the
// same bytes on every run.
//   soundgen effect NAME OUT.wav    one of the effects (mono)
//   soundgen music SCORE OUT.wav    a looping tune from a score file (stereo)

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "Effects.h"
#include "MusicRenderer.h"
#include "Score.h"
#include "WavWriter.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: soundgen effect NAME OUT.wav | soundgen music SCORE.txt OUT.wav\n");
    return 2;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "soundgen: %s\n", message.c_str());
    return 1;
}

int write(const soundgen::Signal& signal, const std::string& path) {
    std::string error;
    return soundgen::writeWav(signal, path, error) ? 0 : fail(error);
}

int effect(const std::string& name, const std::string& out) {
    soundgen::Signal signal(1, 0);
    if (!soundgen::renderEffect(name, signal)) {
        std::string known;
        for (const std::string& n : soundgen::effectNames()) known += " " + n;
        return fail("no effect called '" + name + "'; there are:" + known);
    }
    return write(signal, out);
}

int music(const std::string& scorePath, const std::string& out) {
    std::ifstream file(scorePath);
    if (!file) return fail("cannot read " + scorePath);
    std::stringstream text;
    text << file.rdbuf();
    soundgen::Score score;
    std::string error;
    if (!soundgen::Score::parse(text.str(), score, error)) return fail(scorePath + ": " + error);
    return write(soundgen::MusicRenderer::render(score), out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return usage();
    const std::string command = argv[1];
    if (command == "effect") return effect(argv[2], argv[3]);
    if (command == "music") return music(argv[2], argv[3]);
    return usage();
}
