#pragma once
// StartupTrace: where the time goes from exec to the first presented frame. With
// CUBETUMBLE_TRACE_STARTUP=1 the executable wraps its backend in one of these; each
// service call is timed into a phase until the first frame has been presented, and
// then one line per phase, "first-frame-ms N" and the CPU time taken by then,
// "first-frame-cpu-ms N", are printed on standard output.
// Only the main thread's time inside the backend is split by phase; the rest is
// "other". Calls made on other threads (images decoded ahead) are summed apart.

#include <array>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "backend/Backend.h"

class StartupTrace {
public:
    enum class Phase {
        WINDOW,          // host open: video subsystem, window or offscreen surface, renderer
        IMAGE_DECODE,    // PNG files into pixels
        TEXTURE_UPLOAD,  // pixels into the renderer's textures
        FONT_OPEN,       // font files opened at their sizes
        TEXT_RASTER,     // lines of text measured and drawn into pixels
        AUDIO,           // audio device open, sound files decoded, plays started
        FIRST_DRAW,      // the first frame's draw calls and its present
        COUNT,
    };

    // Whether the environment asks for the trace (CUBETUMBLE_TRACE_STARTUP=1).
    static bool requested();

    // Takes the clock: make it first thing in main.
    StartupTrace();

    // Wraps inner so that its calls are timed; the trace must outlive the result.
    std::unique_ptr<eng::backend::Backend> wrap(std::unique_ptr<eng::backend::Backend> inner);

    // Adds seconds spent in phase, while the first frame has not been presented.
    // Any thread may call it.
    void add(Phase phase, double seconds);
    // The first present has returned: prints the figures once; later calls do nothing.
    void frameEnded();

private:
    void print() const;

    std::chrono::steady_clock::time_point mainStart_;
    double beforeMainMs_ = 0;  // the process's CPU time when main started
    const std::thread::id mainThread_ = std::this_thread::get_id();
    mutable std::mutex mutex_;
    std::array<double, static_cast<std::size_t>(Phase::COUNT)> seconds_{};
    std::array<double, static_cast<std::size_t>(Phase::COUNT)> elsewhere_{};
    bool finished_ = false;
};
