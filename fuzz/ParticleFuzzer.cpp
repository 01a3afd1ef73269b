// The particle file reader on any bytes: the definition is read as the game reads the file,
// the system is made from it and runs (and draws) for a few frames in a running scene. Counts
// stay within the system's cap, and a system that emits nothing is finished.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/AutoreleasePool.h"
#include "core/Director.h"
#include "io/FileUtils.h"
#include "io/PlistReader.h"
#include "io/TextureCache.h"
#include "scene/ParticleSystem.h"
#include "scene/Scene.h"
#include "support/FixedImageBackend.h"
#include "support/FuzzCheck.h"
#include "support/ScratchFolder.h"

namespace {

constexpr float kDt = 1.0f / 60;
// Enough for a burst to be emitted and to start dying.
constexpr int kFrames = 12;
// Textures are kept between inputs, as in the game (a load copies a 16 MB picture); dropping
// them now and then keeps the caches' notes of missing names from growing for ever.
constexpr int kInputsPerTextureCache = 65536;

eng::Scene* scene = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietStandardError();
    fuzzing::FixedImageBackend::install();
    const fuzzing::ScratchFolder& scratch = fuzzing::ScratchFolder::get();
    // The image the game's particle file names.
    scratch.write("particle_spark.png", "");
    eng::FileUtils::getInstance()->setResourceRoot(scratch.path());
    scene = eng::Scene::create();
    scene->retain();
    eng::Director::getInstance()->runWithScene(scene);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int inputs = 0;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    eng::ValueMap definition = eng::PlistReader::parseValueMap(bytes, "fuzz input");
    eng::ParticleSystem* system = eng::ParticleSystem::createWithDefinition(definition);
    fuzzing::check(system != nullptr, "every definition gives a system");
    system->setSeed(1);
    system->setAutoRemoveOnFinish(size % 2 == 0);
    scene->addChild(system);
    system->retain();
    for (int frame = 0; frame < kFrames; ++frame) {
        eng::Director::getInstance()->mainLoop(kDt);
        eng::Director::getInstance()->drawScene();
        fuzzing::check(
            system->getParticleCount() <= static_cast<std::size_t>(system->getTotalParticles()),
            "no more particles than the cap");
    }
    fuzzing::check(!definition.empty() || system->isFinished(),
                   "a system that emits nothing is finished");
    system->removeFromParentAndCleanup(true);
    system->release();
    if (++inputs % kInputsPerTextureCache == 0) eng::TextureCache::destroyInstance();
    eng::AutoreleasePool::current().drain();
    return 0;
}
