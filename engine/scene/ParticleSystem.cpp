/*
 * Emits, moves and draws many short-lived squares or pictures from a table of settings. Creation
 * resolves the file, turns its map into a Config with defaults and limits applied, and loads the
 * picture. From then on each update ages the live particles, adds the new ones while emission is
 * on, asks for a redraw and may detach the finished node. Drawing only reads the particle list
 * that update left behind. Randomness comes from a state held in each system, so the order of
 * draws decides what a given seed shows.
 */
#include "scene/ParticleSystem.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <unordered_map>

#include "io/FileUtils.h"
#include "io/SpriteFrameCache.h"
#include "io/TextureCache.h"
#include "platform/Log.h"
#include "scene/RenderContext.h"
#include "scene/SpriteFrame.h"
#include "scene/Texture2D.h"

namespace eng {

namespace {

// Caps the count a definition may ask for, and with it the particles one step can add.
constexpr int kParticleLimit = 10000;
// Frame times summed in float fall a hair short of round lifetimes.
constexpr float kTimeEpsilon = 1e-5f;

// Spreads consecutive seeds over the whole state; xorshift must never hold 0.
std::uint32_t scrambleSeed(std::uint32_t seed) {
    // The sum comes first because the xor-shift and multiply steps below would all turn a seed of
    // 0 into 0.
    std::uint32_t z = seed + 0x9E3779B9u;
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    z ^= z >> 16;
    return z == 0 ? 1u : z;
}

// Atomic, so two systems initialised at once on different threads still get different numbers.
// Every init with a definition takes one, starting at 0.
std::uint32_t nextSystemSeed() {
    static std::atomic<std::uint32_t> counter{0};
    return counter.fetch_add(1);
}

// Besides a missing key, a null, NaN or infinite value also gives the fallback. Callers may
// therefore clamp and cast the result without testing it again.
float number(const ValueMap& map, const char* key, float fallback) {
    auto it = map.find(key);
    if (it == map.end() || it->second.isNull()) return fallback;
    float value = it->second.asFloat();
    return std::isfinite(value) ? value : fallback;
}

// A missing key gives the whole fallback, while a present one is filled channel by channel: only r
// = 0.5 over white gives 0.5, 1, 1, 1.
ParticleSystem::ColorF color(const ValueMap& map, const char* key,
                             const ParticleSystem::ColorF& fallback) {
    auto it = map.find(key);
    if (it == map.end()) return fallback;
    const ValueMap& c = it->second.asValueMap();
    auto channel = [&](const char* name, float base) {
        return std::clamp(number(c, name, base), 0.0f, 1.0f);
    };
    return {channel("r", fallback.r), channel("g", fallback.g), channel("b", fallback.b),
            channel("a", fallback.a)};
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// std::lround of unit * 255 (unit is clamped to 0..1) without the call, every particle
// of every frame: in double the sum is exact, and truncating it is the floor. NaN (from
// an odd particle file) is 0, as lround's result came out.
std::uint8_t toByte(float unit) {
    // Written as a negated test because every comparison with NaN is false, so NaN lands here
    // together with negative values.
    if (!(unit >= 0.0f)) return 0;
    // For example 0.5 becomes 127.5, then 128.
    return static_cast<std::uint8_t>(static_cast<long>(static_cast<double>(unit * 255.0f) + 0.5));
}

// Moves to position, then turns clockwise by degrees (y up), as nodes do.
AffineTransform placeAndTurn(Vec2 position, float degrees) {
    // With y up a positive angle turns anticlockwise, hence the minus sign: 90 degrees takes the
    // rightward axis to straight down.
    float radians = -degrees * std::numbers::pi_v<float> / 180.0f;
    // Unturned: cos 0 and sin ±0 are exact.
    float cosR = 1.0f, sinR = radians;
    if (radians != 0.0f) {
        cosR = std::cos(radians);
        sinR = std::sin(radians);
    }
    return {cosR, sinR, -sinR, cosR, position.x, position.y};
}

// Particle files never change while the game runs, and a row clear makes ten
// systems from one file at once: read each file once.
ValueMap definitionOf(const std::string& plistFile) {
    // Keyed by the resolved path, so different names for one file share an entry. An empty result
    // is not stored, and such a file is read again at the next request.
    static std::unordered_map<std::string, ValueMap> parsed;
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(plistFile);
    if (fullPath.empty()) return {};
    auto found = parsed.find(fullPath);
    if (found != parsed.end()) return found->second;
    ValueMap map = FileUtils::getInstance()->getValueMapFromFile(fullPath);
    if (!map.empty()) parsed.emplace(fullPath, map);
    return map;
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    return createAutoreleased(new ParticleSystem(), plistFile);
}

ParticleSystem* ParticleSystem::createWithDefinition(const ValueMap& definition) {
    return createAutoreleased(new ParticleSystem(), definition);
}

bool ParticleSystem::init(const std::string& plistFile) {
    ValueMap map = definitionOf(plistFile);
    if (map.empty()) {
        writeStandardError("cubetumble: ParticleSystem: \"" + plistFile +
                           "\" is missing or not a particle file; nothing is emitted\n");
    }
    // An empty map is passed on too, so a bad file still yields a usable node instead of a failed
    // init.
    return init(map);
}

bool ParticleSystem::init(const ValueMap& definition) {
    if (!Node::init()) return false;
    randomState_ = scrambleSeed(nextSystemSeed());
    if (definition.empty()) {
        // Zero room and zero duration hold even after resetSystem switches emission back on: the
        // next step adds nothing and stops again.
        config_.maxParticles = 0;
        config_.duration = 0;
        active_ = false;
    } else {
        config_ = readConfig(definition);
        loadTexture(definition.count("texture") ? definition.at("texture").asString()
                                                : std::string());
        active_ = true;
    }
    // Runs only while the system is part of the running scene.
    scheduleUpdate();
    return true;
}

ParticleSystem::~ParticleSystem() { releaseAndNull(frame_); }

ParticleSystem::Config ParticleSystem::readConfig(const ValueMap& map) {
    Config c;
    // Clamped while still a float, since casting a float outside int's range is undefined. A value
    // of -5 gives 0.
    c.maxParticles = static_cast<int>(std::clamp(number(map, "maxParticles", float(c.maxParticles)),
                                                 0.0f, float(kParticleLimit)));
    c.duration = number(map, "duration", c.duration);
    // Any negative duration means endless; emit compares the duration with the elapsed time only
    // when it is 0 or more.
    if (c.duration < 0) c.duration = -1;
    c.life = std::max(0.0f, number(map, "life", c.life));
    c.lifeVar = number(map, "lifeVar", c.lifeVar);
    // Needs maxParticles and life already read. With 100 particles and a life of 2 the rate is 50
    // a second, which keeps about 100 alive; a life of 0 gives rate 0 instead of a division by
    // zero.
    float defaultRate = c.life > 0 ? static_cast<float>(c.maxParticles) / c.life : 0.0f;
    c.emissionRate = std::max(0.0f, number(map, "emissionRate", defaultRate));
    c.speed = number(map, "speed", c.speed);
    c.speedVar = number(map, "speedVar", c.speedVar);
    c.angle = number(map, "angle", c.angle);
    c.angleVar = number(map, "angleVar", c.angleVar);
    c.gravity = {number(map, "gravityX", 0), number(map, "gravityY", 0)};
    c.startSize = std::max(0.0f, number(map, "startSize", c.startSize));
    c.startSizeVar = number(map, "startSizeVar", c.startSizeVar);
    // Not clamped at 0 like startSize, because addParticle takes a negative value as "keep the
    // start size".
    c.endSize = number(map, "endSize", c.endSize);
    c.startColor = color(map, "startColor", c.startColor);
    c.startColorVar = color(map, "startColorVar", c.startColorVar);
    // Falls back on the startColor just read, so a file without endColor fades only what
    // startColorVar has shifted.
    c.endColor = color(map, "endColor", c.startColor);
    c.positionVar = {number(map, "positionVarX", 0), number(map, "positionVarY", 0)};
    c.startSpin = number(map, "startSpin", c.startSpin);
    c.endSpin = number(map, "endSpin", c.endSpin);
    return c;
}

void ParticleSystem::loadTexture(const std::string& name) {
    if (name.empty()) return;
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        if (Texture2D* texture = TextureCache::getInstance()->addImage(name)) {
            Size size = texture->getContentSize();
            frame = SpriteFrame::create(texture, Rect(0, 0, size.width, size.height));
        }
    }
    assignRetained(frame_, frame);
}

void ParticleSystem::setSeed(std::uint32_t seed) { randomState_ = scrambleSeed(seed); }

float ParticleSystem::randomMinus1To1() {
    // xorshift32: small, fast and ours alone.
    randomState_ ^= randomState_ << 13;
    randomState_ ^= randomState_ >> 17;
    randomState_ ^= randomState_ << 5;
    // The top 24 bits fit a float exactly. Divided by 2^23 they span 0 up to just below 2, so the
    // result can be -1 but never 1.
    return static_cast<float>(randomState_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
}

void ParticleSystem::stopSystem() {
    active_ = false;
    emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
    // Tested before the clear, or the old particles would vanish from the list without a redraw
    // being asked for.
    if (!particles_.empty()) markForRedraw();
    particles_.clear();
    elapsed_ = 0;
    emitCounter_ = 0;
    active_ = true;
}

void ParticleSystem::update(float dt) {
    // Also turns away NaN, which a plain dt <= 0 would let through.
    if (!(dt > 0)) return;
    // Live particles move, fade or die every step; an empty system shows nothing new.
    bool hadParticles = !particles_.empty();
    // Goes before emit so that the dead make room first and a new particle is shown at its birth
    // point with its full life ahead.
    advanceParticles(dt);
    if (active_) emit(dt);
    if (hadParticles || !particles_.empty()) markForRedraw();
    removeSelfWhenFinished();
}

void ParticleSystem::advanceParticles(float dt) {
    for (Particle& p : particles_) {
        p.timeToLive -= dt;
        if (p.timeToLive <= kTimeEpsilon) continue;
        // Velocity changes before position: from rest, gravity -100 and dt 0.1 give speed -10 and
        // a move of -1 in the same step.
        p.velocity += config_.gravity * dt;
        p.position += p.velocity * dt;
        p.color.r = clamp01(p.color.r + p.deltaColor.r * dt);
        p.color.g = clamp01(p.color.g + p.deltaColor.g * dt);
        p.color.b = clamp01(p.color.b + p.deltaColor.b * dt);
        p.color.a = clamp01(p.color.a + p.deltaColor.a * dt);
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.timeToLive <= kTimeEpsilon; });
}

void ParticleSystem::emit(float dt) {
    auto room = static_cast<std::size_t>(config_.maxParticles);
    // A full system gathers no debt, so it does not burst when places come free. At 25 a second
    // and dt 0.1 the counter reaches 2.5: two are born and 0.5 waits for the next step.
    if (particles_.size() < room) emitCounter_ += dt * config_.emissionRate;
    // The tolerance keeps a burst of rate * dt particles whole despite float sums.
    float due = std::floor(emitCounter_ + 1e-4f);
    emitCounter_ = std::max(0.0f, emitCounter_ - due);
    // What does not fit is dropped; a huge rate must not overflow the count on its way there.
    auto owed = static_cast<std::size_t>(std::min(due, static_cast<float>(room)));
    for (std::size_t i = 0; i < owed && particles_.size() < room; ++i) addParticle();
    elapsed_ += dt;
    // Checked after emitting, so the step that reaches the end still gives its particles. A
    // duration of 0 thus emits for exactly one step.
    if (config_.duration >= 0 && elapsed_ + kTimeEpsilon >= config_.duration) stopSystem();
}

void ParticleSystem::addParticle() {
    const Config& c = config_;
    Particle p;
    p.timeToLive = std::max(0.0f, c.life + c.lifeVar * randomMinus1To1());
    // Braced lists are evaluated left to right, so x is drawn before y. Each particle takes ten
    // draws even where a spread is 0; reordering them changes what a seed produces.
    p.position = {c.positionVar.x * randomMinus1To1(), c.positionVar.y * randomMinus1To1()};
    float radians = (c.angle + c.angleVar * randomMinus1To1()) * std::numbers::pi_v<float> / 180;
    float speed = c.speed + c.speedVar * randomMinus1To1();
    p.velocity = Vec2(std::cos(radians), std::sin(radians)) * speed;
    p.size = std::max(0.0f, c.startSize + c.startSizeVar * randomMinus1To1());
    p.color = {clamp01(c.startColor.r + c.startColorVar.r * randomMinus1To1()),
               clamp01(c.startColor.g + c.startColorVar.g * randomMinus1To1()),
               clamp01(c.startColor.b + c.startColorVar.b * randomMinus1To1()),
               clamp01(c.startColor.a + c.startColorVar.a * randomMinus1To1())};
    p.rotation = c.startSpin;
    // A particle of no life dies at its first step; it needs no rates.
    if (p.timeToLive > 0) {
        // Rates are spread over this particle's own life: size 8 going to 0 in 2 seconds changes
        // by -4 a second.
        float perSecond = 1.0f / p.timeToLive;
        float endSize = c.endSize < 0 ? p.size : c.endSize;
        p.deltaSize = (endSize - p.size) * perSecond;
        p.deltaColor = {
            (c.endColor.r - p.color.r) * perSecond, (c.endColor.g - p.color.g) * perSecond,
            (c.endColor.b - p.color.b) * perSecond, (c.endColor.a - p.color.a) * perSecond};
        p.deltaRotation = (c.endSpin - c.startSpin) * perSecond;
    }
    particles_.push_back(p);
}

void ParticleSystem::removeSelfWhenFinished() {
    if (!autoRemoveOnFinish_ || !isFinished() || !getParent()) return;
    // The parent may hold the last reference; live until the frame's pool drains.
    retain();
    autorelease();
    removeFromParentAndCleanup(true);
}

void ParticleSystem::draw(RenderContext& context, const AffineTransform& transform,
                          std::uint8_t opacity) {
    Texture2D* texture = frame_ ? frame_->getTexture() : nullptr;
    // No frame, no texture and a texture with id 0 all end in the solid square below.
    backend::TextureId id = texture ? texture->getId() : 0;
    for (const Particle& p : particles_) {
        if (p.size <= 0) continue;
        // The product is worked out in int, so it cannot overflow a byte before the division: 128
        // * 128 / 255 gives 64.
        Color4B tint(toByte(p.color.r), toByte(p.color.g), toByte(p.color.b),
                     static_cast<std::uint8_t>(toByte(p.color.a) * opacity / 255));
        AffineTransform world = transform * placeAndTurn(p.position, p.rotation);
        // Centred on the origin so that the turn spins the particle about its own middle. The quad
        // is square, so a picture of another shape is stretched to fit.
        Rect quad(-p.size * 0.5f, -p.size * 0.5f, p.size, p.size);
        if (id != 0) {
            context.drawTexture(id, frame_->getRect(), quad, world, tint);
        } else {
            context.drawSolidRect(quad, world, tint);
        }
    }
}

}  // namespace eng
