// The window's renderer is chosen from a helper's answer, so the game itself never
// makes a GL context: the names of GLs that draw on the CPU, and the helper beside
// the executable answering in one line (on SDL's offscreen video driver, which needs
// no display).

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "backend/sdl/RendererProbe.h"

namespace {

using eng::backend::RendererVerdict;

TEST(RendererProbe, KnowsTheGlsThatDrawOnTheCpu) {
    struct Case {
        const char* name;
        bool cpu;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer (swrast)", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eng::backend::isCpuRasteriserName(c.name), c.cpu) << c.name;
}

// Beside the executable in a build folder; in the helpers' folder of an installed prefix.
TEST(RendererProbe, FindsTheHelperBesideOrInstalled) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "cubetumble-probe-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    auto program = [](const fs::path& path, fs::perms perms) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "#!/bin/sh\n";
        fs::permissions(path, perms);
    };
    const std::string bin = (root / "prefix/bin").string();
    const char* installed = "../libexec/cubetumble";
    fs::create_directories(bin);
    EXPECT_EQ(eng::backend::rendererHelperFrom(bin, installed), "");
    const fs::path inLibexec = root / "prefix/libexec/cubetumble/cubetumble-renderer-probe";
    program(inLibexec, fs::perms::owner_read);  // not runnable: not taken
    EXPECT_EQ(eng::backend::rendererHelperFrom(bin, installed), "");
    fs::permissions(inLibexec, fs::perms::owner_all);
    EXPECT_EQ(fs::path(eng::backend::rendererHelperFrom(bin, installed)).lexically_normal(),
              inLibexec);
    program(root / "prefix/bin/cubetumble-renderer-probe", fs::perms::owner_all);
    EXPECT_EQ(eng::backend::rendererHelperFrom(bin + "/", installed),
              bin + "/cubetumble-renderer-probe");
    fs::remove_all(root);
}

TEST(RendererProbe, TheHelperAnswersWithAVerdictInOneLine) {
    std::string exe = CUBETUMBLE_EXE;
    std::string helper = exe.substr(0, exe.rfind('/') + 1) + "cubetumble-renderer-probe";
    std::string command = "SDL_VIDEODRIVER=offscreen timeout 30 '" + helper + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[512] = {};
    bool answered = fgets(line, sizeof line, pipe) != nullptr;
    int status = pclose(pipe);
    ASSERT_TRUE(answered) << "no answer from " << helper;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::string answer(line);
    ASSERT_FALSE(answer.empty());
    EXPECT_EQ(answer.back(), '\n');
    RendererVerdict verdict =
        eng::backend::verdictFromWord(answer.substr(0, answer.find_first_of(" \n")));
    EXPECT_NE(verdict, RendererVerdict::UNKNOWN) << answer;
    // Without a GPU device, whatever GL answered draws on the CPU.
    if (!eng::backend::gpuDevicePresent()) {
        EXPECT_NE(verdict, RendererVerdict::GPU) << answer;
    }
}

}  // namespace
