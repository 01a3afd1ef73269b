#pragma once
// Which renderer a window should get, asked of a short-lived helper process: a GL
// context maps the driver into the process that makes it (mesa's llvmpipe: LLVM, 60 MB
// and more, and a thread pool that stays to the end), so the game asks without one.

#include <SDL.h>

#include <string>

namespace eng::backend {

// What the window's renderer is to be: decided by the probe, or forced.
enum class RendererChoice { AUTOMATIC, SOFTWARE, ACCELERATED };

enum class RendererVerdict {
    GPU,      // an accelerated renderer that draws on a GPU: use it
    CPU,      // the accelerated renderer is a GL that rasterises on the CPU: draw in software
    NONE,     // no accelerated renderer can be made: draw in software
    UNKNOWN,  // the helper could not say (missing, failed, too slow): ask in this process
};

// The helper program for an executable in exeFolder: beside it (a build folder), else in
// exeFolder/installedRelative (installed: "../libexec/cubetumble"); "" when neither runs.
std::string rendererHelperFrom(const std::string& exeFolder, const std::string& installedRelative);
// True for the name of a GL that draws on the CPU (mesa's llvmpipe, softpipe, swrast).
bool isCpuRasteriserName(const std::string& glRendererName);
// Whether the machine has a device node a GPU's GL draws through (DRM, NVIDIA's).
bool gpuDevicePresent();
// The verdict for a renderer just made (its GL context current); GPU when it cannot be asked.
RendererVerdict verdictFor(SDL_Renderer* renderer, std::string& name);
// The verdict's word on the helper's first line, and back.
const char* verdictWord(RendererVerdict verdict);
RendererVerdict verdictFromWord(const std::string& word);

// Starts the helper (rendererHelperFrom this executable's folder); finish() collects its answer.
// The helper and the window can then come up at the same time.
class RendererProbe {
public:
    RendererProbe() = default;
    ~RendererProbe();
    RendererProbe(const RendererProbe&) = delete;
    RendererProbe& operator=(const RendererProbe&) = delete;

    // False when the helper cannot be started (finish() then says UNKNOWN). Where the
    // machine has no GPU device at all, the GL can only be a CPU one: no helper is
    // started and finish() says CPU at once.
    bool start();
    // Waits (at most timeoutSeconds) for the answer; the helper is gone afterwards.
    RendererVerdict finish(double timeoutSeconds, std::string& name);

private:
    void reap(bool kill);
    int pid_ = -1;
    int readFd_ = -1;
    bool noGpu_ = false;
};

}  // namespace eng::backend
