#pragma once
// AlsaErrors: ALSA's own error printer, switched off. ALSA prints to stderr
// whatever goes wrong while SDL opens audio (nine lines of configuration errors
// on a machine without a sound card), ahead of the one line the audio device
// writes itself. libasound is looked up at run time; without it nothing happens.

namespace eng::backend {

// Replaces ALSA's error handler by one that prints nothing, once per process. Call
// before SDL opens audio.
void silenceAlsaErrors();

}  // namespace eng::backend
