#include "Effects.h"

#include <cmath>
#include <functional>
#include <map>

#include "Echo.h"
#include "Limiter.h"
#include "Voice.h"

namespace soundgen {

namespace {

std::size_t framesOf(double seconds) {
    return static_cast<std::size_t>(std::llround(seconds * kSampleRate));
}

void addNote(Signal& out, const Instrument& in, double hz, double start, double held,
             std::uint32_t seed = 1) {
    out.addMono(Voice(in).render(hz, held, 1.0f, seed), framesOf(start), in.gain);
}

Instrument make(Shape shape, Envelope envelope, float gain) {
    Instrument in;
    in.shape = shape;
    in.envelope = envelope;
    in.gain = gain;
    return in;
}

// Every effect ends in exact silence, so it never clicks off.
Signal finish(Signal out, double peakDb, double driveDb, double fadeSeconds) {
    master(out, peakDb, driveDb, false);
    out.fadeOut(framesOf(fadeSeconds));
    return out;
}

// A soft pop: a sine that drops quickly in pitch, with a breath of noise on top.
Signal button() {
    Signal out(1, framesOf(0.06));
    Instrument pop = make(Shape::SINE, Envelope(0.002, 0.045, 0.0, 0.01), 1.0f);
    pop.sweepFrom = 1.6;
    pop.sweepTime = 0.02;
    addNote(out, pop, 620.0, 0.0, 0.048);
    Instrument breath = make(Shape::NOISE, Envelope(0.0005, 0.006, 0.0, 0.002), 0.12f);
    breath.lowPassHz = 2500.0;
    addNote(out, breath, 0.0, 0.0, 0.006, 7);
    return finish(out, -5.0, 0.0, 0.003);
}

// Heard up to ten times a second: short, fairly high and quiet, with no low end to tire.
Signal move() {
    Signal out(1, framesOf(0.04));
    Instrument tick = make(Shape::TRIANGLE, Envelope(0.001, 0.028, 0.0, 0.006), 1.0f);
    tick.sweepFrom = 1.25;
    tick.sweepTime = 0.008;
    tick.highPassHz = 400.0;
    tick.lowPassHz = 5000.0;
    addNote(out, tick, 1150.0, 0.0, 0.032);
    return finish(out, -10.0, 0.0, 0.003);
}

// A landing: a falling low sine for weight, a dull knock for contact.
Signal down() {
    Signal out(1, framesOf(0.15));
    Instrument body = make(Shape::SINE, Envelope(0.001, 0.11, 0.0, 0.02), 1.0f);
    body.sweepFrom = 3.5;
    body.sweepTime = 0.06;
    addNote(out, body, 48.0, 0.0, 0.125);
    Instrument knock = make(Shape::NOISE, Envelope(0.0008, 0.04, 0.0, 0.01), 0.45f);
    knock.lowPassHz = 900.0;
    addNote(out, knock, 0.0, 0.0, 0.04, 11);
    Instrument wood = make(Shape::TRIANGLE, Envelope(0.001, 0.03, 0.0, 0.01), 0.25f);
    addNote(out, wood, 210.0, 0.0, 0.03);
    return finish(out, -2.0, 2.0, 0.01);
}

// A rising major arpeggio with a bell sheen and a shimmer of bright noise.
Signal clear() {
    Signal out(1, framesOf(0.6));
    const double notes[] = {1046.5, 1318.5, 1568.0, 2093.0};  // C6 E6 G6 C7
    Instrument bell = make(Shape::TRIANGLE, Envelope(0.003, 0.3, 0.0, 0.06), 0.5f);
    bell.detuneCents = 7.0;
    bell.sweepFrom = 0.97;
    bell.sweepTime = 0.03;
    Instrument sheen = make(Shape::SINE, Envelope(0.003, 0.2, 0.0, 0.05), 0.18f);
    for (int i = 0; i < 4; ++i) {
        double start = 0.05 * i;
        addNote(out, bell, notes[i], start, 0.34);
        addNote(out, sheen, notes[i] * 2.0, start, 0.25);
    }
    Instrument shimmer = make(Shape::NOISE, Envelope(0.06, 0.25, 0.0, 0.05), 0.06f);
    shimmer.highPassHz = 6000.0;
    addNote(out, shimmer, 0.0, 0.0, 0.3, 5);
    Echo(0.07, 0.3, 0.25, 5000.0).apply(out);
    return finish(out, -3.0, 1.0, 0.05);
}

// A gentle fall down a major chord; the last note sags a little and fades.
Signal fail() {
    Signal out(1, framesOf(1.5));
    Instrument lead = make(Shape::TRIANGLE, Envelope(0.01, 0.25, 0.45, 0.12), 0.6f);
    lead.detuneCents = 6.0;
    lead.lowPassHz = 2500.0;
    const double steps[] = {493.88, 392.0, 329.63};  // B4 G4 E4
    for (int i = 0; i < 3; ++i) addNote(out, lead, steps[i], 0.3 * i, 0.24);
    Instrument last = lead;
    last.sweepFrom = 1.03;
    last.sweepTime = 0.45;
    last.vibratoDepth = 0.004;
    last.envelope = Envelope(0.01, 0.4, 0.5, 0.2);
    addNote(out, last, 261.63, 0.9, 0.38);  // C4
    Instrument low = make(Shape::SINE, Envelope(0.02, 0.4, 0.4, 0.2), 0.35f);
    addNote(out, low, 130.81, 0.9, 0.38);  // C3 under it
    Echo(0.18, 0.25, 0.2, 2500.0).apply(out);
    return finish(out, -4.0, 1.0, 0.12);
}

const std::map<std::string, std::function<Signal()>>& designs() {
    static const std::map<std::string, std::function<Signal()>> kDesigns = {
        {"button", button}, {"move", move}, {"down", down}, {"clear", clear}, {"fail", fail}};
    return kDesigns;
}

}  // namespace

std::vector<std::string> effectNames() {
    std::vector<std::string> names;
    for (const auto& [name, design] : designs()) names.push_back(name);
    return names;
}

bool renderEffect(const std::string& name, Signal& out) {
    auto found = designs().find(name);
    if (found == designs().end()) return false;
    out = found->second();
    return true;
}

}  // namespace soundgen
