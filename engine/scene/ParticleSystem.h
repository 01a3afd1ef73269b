#pragma once
// ParticleSystem: sparks, dust and the like, described by a property-list file
// of our own format (every key optional):
//   texture                 sprite-frame name, else an image file; none draws solid squares
//   maxParticles            how many may be alive at once
//   duration                seconds of emission; -1 emits until stopped
//   emissionRate            particles a second (default maxParticles / life)
//   life, lifeVar           seconds
//   speed, speedVar         points a second
//   angle, angleVar         degrees, 0 = right, 90 = up
//   gravityX, gravityY      points a second squared
//   startSize, startSizeVar, endSize (-1 = keep the start size)   points
//   startColor, startColorVar, endColor   {r, g, b, a} in 0..1 (end defaults to start)
//   positionVarX, positionVarY            spread of the birth point, points
//   startSpin, endSpin      degrees clockwise
// Particles live in the system's own space, so they move with the node. The
// system runs while it is in the running scene. A missing or broken file gives
// a system that emits nothing and is finished from the start.

#include <cstdint>
#include <string>
#include <vector>

#include "base/Value.h"
#include "scene/Node.h"

namespace eng {

class SpriteFrame;

class ParticleSystem : public Node {
public:
    struct ColorF {
        float r = 1, g = 1, b = 1, a = 1;
    };
    struct Particle {
        Vec2 position;
        Vec2 velocity;
        ColorF color;
        ColorF deltaColor;  // per second
        float size = 0;
        float deltaSize = 0;
        float rotation = 0;  // degrees clockwise
        float deltaRotation = 0;
        float timeToLive = 0;
    };

    // plistFile is found through FileUtils.
    static ParticleSystem* create(const std::string& plistFile);
    // From a definition already read (the file's keys); an empty one emits nothing.
    static ParticleSystem* createWithDefinition(const ValueMap& definition);
    using Node::init;  // keeps the base init() in view beside the overloads here
    bool init(const std::string& plistFile);
    bool init(const ValueMap& definition);
    ~ParticleSystem() override;

    // When on, the system removes itself from its parent (with clean-up) once it
    // has stopped emitting and its last particle has died.
    void setAutoRemoveOnFinish(bool autoRemove) { autoRemoveOnFinish_ = autoRemove; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
    // True while emitting.
    bool isActive() const { return active_; }
    // Not emitting and no particle left.
    bool isFinished() const { return !active_ && particles_.empty(); }
    // Stops emitting; live particles play out.
    void stopSystem();
    // Drops every particle and starts emitting again from time 0.
    void resetSystem();

    std::size_t getParticleCount() const { return particles_.size(); }
    int getTotalParticles() const { return config_.maxParticles; }
    float getDuration() const { return config_.duration; }
    // Live particles, positions in the system's node space.
    const std::vector<Particle>& getParticles() const { return particles_; }
    // Each system draws from its own generator, seeded differently per system unless
    // set here; the C library generator is left alone (the game's order depends on it).
    void setSeed(std::uint32_t seed);

    void update(float dt) override;
    void draw(RenderContext& context, const AffineTransform& transform,
              std::uint8_t opacity) override;

protected:
    ParticleSystem() = default;

private:
    struct Config {
        int maxParticles = 100;
        float duration = -1;
        float emissionRate = 0;
        float life = 1, lifeVar = 0;
        float speed = 0, speedVar = 0;
        float angle = 90, angleVar = 0;
        Vec2 gravity;
        float startSize = 8, startSizeVar = 0, endSize = -1;
        ColorF startColor, startColorVar{0, 0, 0, 0}, endColor;
        Vec2 positionVar;
        float startSpin = 0, endSpin = 0;
    };

    static Config readConfig(const ValueMap& map);
    void loadTexture(const std::string& name);
    void advanceParticles(float dt);
    void emit(float dt);
    void addParticle();
    void removeSelfWhenFinished();
    float randomMinus1To1();

    Config config_;
    std::vector<Particle> particles_;
    SpriteFrame* frame_ = nullptr;  // one reference; null draws solid squares
    bool active_ = false;
    bool autoRemoveOnFinish_ = false;
    float elapsed_ = 0;
    float emitCounter_ = 0;  // particles owed to the emission rate
    std::uint32_t randomState_ = 1;
};

}  // namespace eng
