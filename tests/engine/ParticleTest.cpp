// Particle systems on the null backend, stepped at 1/60 s: a burst that removes
// itself, the particle cap, broken files, and runs that repeat exactly.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "backend/Backend.h"
#include "core/Director.h"
#include "scene/ParticleSystem.h"
#include "scene/Scene.h"

namespace {

// Steps particle systems through the Director's main loop with a fixed time step, so durations and
// lifetimes in seconds turn into exact frame counts that the tests can assert. Most tests obtain a
// system through add(), which loads a fixture, takes a reference and attaches the system to the
// running scene. The references collected in held_ are given back in TearDown before the Director
// is destroyed.
constexpr float kDt = 1.0f / 60;

std::string fixture(const std::string& name) {
    return std::string(TEST_FIXTURES_DIR) + "/particles/" + name;
}

class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene_);
    }
    void TearDown() override {
        // Gives back only the test's own reference; a system still attached remains alive through
        // its parent.
        for (eng::ParticleSystem* system : held_) system->release();
        eng::Director::destroyInstance();
    }
    void step(int frames) {
        for (int i = 0; i < frames; ++i) eng::Director::getInstance()->mainLoop(kDt);
    }
    // Retained by the test, so it can be inspected after it leaves the scene.
    eng::ParticleSystem* add(const std::string& file, bool autoRemove = false) {
        eng::ParticleSystem* system = eng::ParticleSystem::create(file);
        system->retain();
        held_.push_back(system);
        system->setAutoRemoveOnFinish(autoRemove);
        scene_->addChild(system);
        return system;
    }
    // Not retained here: the pointer relies on the Director keeping the scene it runs.
    eng::Scene* scene_ = nullptr;
    // Each entry stands for one retain(), so code that pushes a system here must retain it first.
    std::vector<eng::ParticleSystem*> held_;
};

// burst.plist: 40 particles emitted over 0.1 s (6 frames), each living 0.4 s (24 frames).
TEST_F(ParticleTest, BurstFinishesAfterDurationPlusLife) {
    for (bool autoRemove : {true, false}) {
        SCOPED_TRACE(autoRemove ? "auto-remove" : "stays");
        eng::ParticleSystem* system = add(fixture("burst.plist"), autoRemove);
        std::size_t peak = 0;
        // Emission ends on frame 6 and the first particles expire around frame 24, so all 40 are
        // alive together in between. The last ones live until about frame 30, so some must remain
        // at frame 28.
        for (int frame = 1; frame <= 28; ++frame) {
            step(1);
            peak = std::max(peak, system->getParticleCount());
            EXPECT_EQ(system->isActive(), frame < 6) << "frame " << frame;
        }
        EXPECT_EQ(peak, 40u);
        EXPECT_EQ(system->getParent(), scene_);
        EXPECT_GT(system->getParticleCount(), 0u);

        // Reaches frame 32, two past the expected end at 6 + 24 = 30, which leaves room for
        // rounding in the summed time steps.
        step(4);
        EXPECT_TRUE(system->isFinished());
        EXPECT_EQ(system->getParent() == scene_, !autoRemove);
        EXPECT_EQ(system->isRunning(), !autoRemove);
        if (!autoRemove) system->removeFromParent();
    }
}

TEST_F(ParticleTest, CountStaysWithinTheCapAndEachParticleDraws) {
    eng::ParticleSystem* system = add(fixture("fountain.plist"));
    ASSERT_EQ(system->getTotalParticles(), 30);
    for (int frame = 0; frame < 120; ++frame) {
        step(1);
        ASSERT_LE(system->getParticleCount(), 30u) << "frame " << frame;
    }
    EXPECT_EQ(system->getParticleCount(), 30u);
    EXPECT_TRUE(system->isActive());  // duration absent: emits until stopped

    // Draws without advancing time, so the 30 particles just counted are the ones drawn, one call
    // each.
    eng::Director::getInstance()->drawScene();
    EXPECT_EQ(eng::backend::Backend::get().render().drawCallsLastFrame(), 30);

    system->stopSystem();
    // Stopping ends emission but lets living particles age out. One second is 60 frames, and one
    // more covers rounding.
    step(61);  // life 1 s
    EXPECT_TRUE(system->isFinished());
    system->resetSystem();
    step(1);
    EXPECT_TRUE(system->isActive());
    EXPECT_GT(system->getParticleCount(), 0u);
}

TEST_F(ParticleTest, UnusableFileGivesASystemThatIsFinishedAtOnce) {
    for (const char* name : {"missing.plist", "broken.plist"}) {
        SCOPED_TRACE(name);
        eng::ParticleSystem* system = add(fixture(name), true);
        // Loading failure still yields an object, so callers can attach it without a null check;
        // with auto-remove on, it leaves the scene on the first step.
        ASSERT_NE(system, nullptr);
        EXPECT_FALSE(system->isActive());
        EXPECT_TRUE(system->isFinished());
        step(1);
        EXPECT_EQ(system->getParticleCount(), 0u);
        EXPECT_EQ(system->getParent(), nullptr);
    }
}

// A rate no frame could hold (read from a file as it is) fills the cap and no more.
TEST_F(ParticleTest, HugeEmissionRateFillsTheCap) {
    // At 1/60 s this rate asks for about 5e36 particles a frame, far beyond any integer type, so
    // the amount has to be limited before it becomes a count. A life of 0.05 s is 3 frames, so the
    // ten frames below also check that expired particles are replaced at once.
    eng::ValueMap definition{{"maxParticles", eng::Value(50)},
                             {"emissionRate", eng::Value(3e38)},
                             {"life", eng::Value(0.05)}};
    eng::ParticleSystem* system = eng::ParticleSystem::createWithDefinition(definition);
    system->retain();
    held_.push_back(system);
    scene_->addChild(system);
    for (int frame = 0; frame < 10; ++frame) {
        step(1);
        ASSERT_EQ(system->getParticleCount(), 50u) << "frame " << frame;
    }
}

TEST_F(ParticleTest, NothingHappensOutsideARunningScene) {
    eng::ParticleSystem* system = eng::ParticleSystem::create(fixture("fountain.plist"));
    // No parent holds the system during the next ten frames, so without this the pool would
    // destroy it.
    system->retain();
    held_.push_back(system);
    step(10);
    EXPECT_EQ(system->getParticleCount(), 0u);
    scene_->addChild(system);
    step(1);
    EXPECT_GT(system->getParticleCount(), 0u);
}

// Copies positions in storage order, so comparing two results demands the same particles in the
// same sequence with exactly equal coordinates.
std::vector<eng::Vec2> positions(const eng::ParticleSystem& system) {
    std::vector<eng::Vec2> out;
    for (const auto& p : system.getParticles()) out.push_back(p.position);
    return out;
}

TEST_F(ParticleTest, SameSeedSameParticlesAndTheGameGeneratorIsLeftAlone) {
    std::srand(1234);
    int expectedRand = std::rand();
    // Rewinds the generator after noting its first value. If a particle system drew even one
    // number from rand(), the last check would see a later value of the sequence.
    std::srand(1234);

    eng::ParticleSystem* first = add(fixture("burst.plist"));
    eng::ParticleSystem* second = add(fixture("burst.plist"));
    eng::ParticleSystem* other = add(fixture("burst.plist"));
    // Seeds are set before the first step, while no particle has been emitted yet.
    first->setSeed(7);
    second->setSeed(7);
    other->setSeed(8);
    // Frame 12 falls after emission ends at 6 and before the first particles expire near 24, so
    // all 40 can be compared.
    step(12);

    ASSERT_EQ(first->getParticleCount(), 40u);
    EXPECT_EQ(positions(*first), positions(*second));
    EXPECT_NE(positions(*first), positions(*other));
    EXPECT_EQ(std::rand(), expectedRand);
}

TEST_F(ParticleTest, UnseededSystemsDiffer) {
    eng::ParticleSystem* first = add(fixture("burst.plist"));
    eng::ParticleSystem* second = add(fixture("burst.plist"));
    // Both systems are about half way through the same burst, so the difference has to come from
    // the random values and not from the timing.
    step(3);
    EXPECT_NE(positions(*first), positions(*second));
}

}  // namespace
