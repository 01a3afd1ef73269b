/*
 * Finds out whether accelerated drawing would really run on a GPU, leaving the GL work to a child
 * process. start() spawns the helper with its stdout on a pipe, finish() reads one line from it up
 * to a deadline and parses that into a verdict, and reap() closes the pipe and collects the child.
 * pid_ and readFd_ carry the state between them, -1 meaning none. verdictFor() judges a renderer
 * that already exists in the calling process, and verdictWord() and verdictFromWord() keep the
 * words of the line in one place.
 */
#include "backend/sdl/RendererProbe.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

extern char** environ;

namespace eng::backend {

// Where an installed executable's helper programs are, from its own folder; CMake derives
// it from the install folders.
#ifndef CUBETUMBLE_INSTALLED_HELPERS
#define CUBETUMBLE_INSTALLED_HELPERS "../libexec/cubetumble"
#endif

namespace {
constexpr const char* kHelperName = "cubetumble-renderer-probe";

std::string helperPath() {
    char* base = SDL_GetBasePath();
    if (!base) return "";
    const std::string folder = base;
    SDL_free(base);
    return rendererHelperFrom(folder, CUBETUMBLE_INSTALLED_HELPERS);
}

// Needs a current GL context, which verdictFor() checks first. The function is looked up through
// SDL at run time, so nothing here links against GL; an empty string means the name could not be
// had.
std::string glRendererName() {
    using GetString = const unsigned char* (*)(unsigned int);
    void* address = SDL_GL_GetProcAddress("glGetString");
    if (!address) return "";
    GetString getString = nullptr;
    // Copies the bits because C++ does not guarantee a cast from an object pointer to a function
    // pointer.
    std::memcpy(&getString, &address, sizeof getString);
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* text = getString(kGlRenderer);
    return text ? std::string(reinterpret_cast<const char*>(text)) : "";
}
}  // namespace

std::string rendererHelperFrom(const std::string& exeFolder, const std::string& installedRelative) {
    std::string folder = exeFolder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    // The order matters: a helper beside the executable wins over an installed one. For
    // "/opt/game/bin" the second path tried is
    // "/opt/game/bin/../libexec/cubetumble/cubetumble-renderer-probe".
    for (const std::string& path :
         {folder + kHelperName, folder + installedRelative + "/" + kHelperName}) {
        if (access(path.c_str(), X_OK) == 0) return path;
    }
    return "";
}

bool isCpuRasteriserName(const std::string& glRendererName) {
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast"})
        if (glRendererName.find(cpu) != std::string::npos) return true;
    return false;
}

bool gpuDevicePresent() {
    if (access("/dev/nvidiactl", F_OK) == 0) return true;
    DIR* dri = opendir("/dev/dri");
    if (!dri) return false;
    bool found = false;
    while (dirent* entry = readdir(dri)) {
        std::string name = entry->d_name;
        // Matches nodes such as card0 and renderD128, and passes over ".", ".." and the by-path
        // folder.
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) found = true;
    }
    closedir(dri);
    return found;
}

RendererVerdict verdictFor(SDL_Renderer* renderer, std::string& name) {
    if (!renderer) return RendererVerdict::NONE;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return RendererVerdict::GPU;
    name = info.name;
    // Comparing six characters takes in "opengl" as well as "opengles2". Other backends have no GL
    // string to ask for and count as GPU.
    if (std::strncmp(info.name, "opengl", 6) != 0 || !SDL_GL_GetCurrentContext())
        return RendererVerdict::GPU;
    std::string gl = glRendererName();
    if (!gl.empty()) name += " (" + gl + ")";
    // An empty GL name matches none of the CPU rasterisers, so a failed lookup ends as GPU too.
    return isCpuRasteriserName(gl) ? RendererVerdict::CPU : RendererVerdict::GPU;
}

const char* verdictWord(RendererVerdict verdict) {
    switch (verdict) {
        case RendererVerdict::GPU: return "gpu";
        case RendererVerdict::CPU: return "cpu";
        case RendererVerdict::NONE: return "none";
        case RendererVerdict::UNKNOWN: return "unknown";
    }
    return "unknown";
}

RendererVerdict verdictFromWord(const std::string& word) {
    // UNKNOWN is left out of the loop since it is the fallback: its own word, an empty one and any
    // unexpected text all end there.
    for (RendererVerdict v : {RendererVerdict::GPU, RendererVerdict::CPU, RendererVerdict::NONE})
        if (word == verdictWord(v)) return v;
    return RendererVerdict::UNKNOWN;
}

// Covers a probe that was started but never finished: the helper is killed and collected, not left
// behind as a zombie.
RendererProbe::~RendererProbe() { reap(true); }

bool RendererProbe::start() {
    if (!gpuDevicePresent()) {
        noGpu_ = true;
        return true;
    }
    std::string path = helperPath();
    if (path.empty() || access(path.c_str(), X_OK) != 0) return false;
    int fds[2];
    // Close-on-exec keeps the pipe's original descriptors out of the helper. The copy that dup2
    // puts on its stdout does not inherit the flag and stays open.
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(kHelperName), nullptr};
    pid_t pid = -1;
    int failed = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end: while it is open, read() would never report end of
    // file, and a helper that died silently would cost the whole timeout.
    close(fds[1]);
    if (failed != 0) {
        close(fds[0]);
        return false;
    }
    pid_ = pid;
    readFd_ = fds[0];
    return true;
}

RendererVerdict RendererProbe::finish(double timeoutSeconds, std::string& name) {
    if (noGpu_) {
        name = "no GPU device";
        return RendererVerdict::CPU;
    }
    if (pid_ < 0) return RendererVerdict::UNKNOWN;
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    std::string answer;
    char buffer[256];
    while (answer.find('\n') == std::string::npos) {
        // Worked out anew each round, so an answer arriving in small pieces cannot stretch the
        // total wait. The cast drops fractions: with less than a millisecond left the count is 0
        // and the loop ends.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd p{readFd_, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        ssize_t n = read(readFd_, buffer, sizeof buffer);
        // Zero is end of file: the helper closed its output without finishing the line.
        if (n <= 0) break;
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    bool complete = answer.find('\n') != std::string::npos;
    // Without a whole line the helper may be hanging, so it is killed first; otherwise the
    // waitpid() in reap() could block far past the deadline.
    reap(!complete);
    if (!complete) return RendererVerdict::UNKNOWN;
    std::string line = answer.substr(0, answer.find('\n'));
    std::size_t space = line.find(' ');
    // "cpu opengl (llvmpipe)" splits at the first space into the word "cpu" and the name "opengl
    // (llvmpipe)". With no space, the whole line is the word and the name is empty.
    name = space == std::string::npos ? "" : line.substr(space + 1);
    return verdictFromWord(line.substr(0, space));
}

// The helper answers before it tears its window down: that tail need not be waited
// for, only reaped, so a helper still closing gets a signal instead.
void RendererProbe::reap(bool kill) {
    if (readFd_ >= 0) close(readFd_);
    readFd_ = -1;
    if (pid_ < 0) return;
    if (kill) ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    // Once collected, the pid may be given to another process, so it is forgotten here. The
    // destructor's reap() after finish() then signals nobody, and a second finish() says UNKNOWN.
    pid_ = -1;
}

}  // namespace eng::backend
