/*
 * Forwards sound calls to the page's JavaScript, which does the playing and knows each sound by a
 * handle numbered here.
 */
#include "backend/web/WebAudioDevice.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>

namespace eng::backend {

namespace {
// clang-format off: the bodies are JavaScript (web_audio.js), which clang-format would mangle.
EM_JS(void, web_audio_play, (int handle, const char* path, int loop, float volume), {
    Module.web.audio.play(handle, UTF8ToString(path), loop != 0, volume);
});
EM_JS(void, web_audio_stop, (int handle), { Module.web.audio.stop(handle); });
EM_JS(void, web_audio_stop_all, (), { Module.web.audio.stopAll(); });
EM_JS(void, web_audio_pause_all, (), { Module.web.audio.pauseAll(); });
EM_JS(void, web_audio_resume_all, (), { Module.web.audio.resumeAll(); });
EM_JS(int, web_audio_is_playing, (int handle), {
    return Module.web.audio.isPlaying(handle) ? 1 : 0;
});
// clang-format on

bool isFile(const std::string& path) {
    struct stat info {};
    // A directory also passes stat, so only regular files count.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
}  // namespace

int WebAudioDevice::play(const std::string& path, bool loop, float volume) {
    if (!isFile(path)) return -1;
    // Handles start at 0 and are not reused after a stop, so an old one cannot reach a newer
    // sound. A missing file uses up no number.
    int handle = nextHandle_++;
    web_audio_play(handle, path.c_str(), loop ? 1 : 0, std::clamp(volume, 0.0f, 1.0f));
    return handle;
}

void WebAudioDevice::stop(int handle) {
    // Lets callers pass on the -1 of a failed play without checking it.
    if (handle >= 0) web_audio_stop(handle);
}

void WebAudioDevice::stopAll() { web_audio_stop_all(); }

void WebAudioDevice::pauseAll() { web_audio_pause_all(); }

void WebAudioDevice::resumeAll() { web_audio_resume_all(); }

bool WebAudioDevice::isPlaying(int handle) { return handle >= 0 && web_audio_is_playing(handle); }

// Only silences what is playing; nextHandle_ carries on, so handles stay distinct afterwards.
void WebAudioDevice::shutdown() { web_audio_stop_all(); }

}  // namespace eng::backend
