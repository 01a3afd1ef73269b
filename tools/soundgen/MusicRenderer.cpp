/*
 * Places the notes of a Score in a stereo mix one loop plus tail long, then applies echo, fold and
 * mastering. Echo runs before the fold so that repeats in the tail reach the loop's start, and
 * mastering runs last because the folded sum can be louder.
 */
#include "MusicRenderer.h"

#include <cmath>

#include "Echo.h"
#include "Limiter.h"
#include "Voice.h"

namespace soundgen {

Signal MusicRenderer::render(const Score& score) {
    const double beat = score.secondsPerBeat();
    const auto loopFrames =
        static_cast<std::size_t>(std::llround(score.loopSeconds() * kSampleRate));
    const auto tailFrames = static_cast<std::size_t>(std::llround(score.tail * kSampleRate));
    Signal mix(2, loopFrames + tailFrames);
    // A new seed for each note varies the noise between hits, yet repeats it on each run.
    std::uint32_t seed = 1;
    for (const Note& note : score.notes) {
        const Instrument& in = score.instruments[note.instrument];
        Voice voice(in);
        double held = note.beats * beat * in.gate;
        auto start = static_cast<std::size_t>(std::llround(note.startBeat * beat * kSampleRate));
        mix.addMono(voice.render(note.hz, held, note.velocity, seed++), start, in.gain, in.pan);
    }
    if (score.echo.delay > 0.0)
        Echo(score.echo.delay, score.echo.feedback, score.echo.wet, score.echo.damping).apply(mix);
    mix.wrapAt(loopFrames);
    master(mix, score.peakDb, score.driveDb, true);
    return mix;
}

}  // namespace soundgen
