/*
 * Sets up the host and a data folder, launches the application, then plays the part of the
 * executable's loop: input events go straight to the application and step() advances the Director
 * by a fixed dt. Touch and key helpers are built from those two moves, so an event is delivered at
 * once and the frames after it show its effect. Searches, sounds and pixels are read from the
 * process-wide Director, AudioEngine and Backend, so drivers must follow one another and not
 * overlap.
 */
#include "TestDriver.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "MemoryFrameBackend.h"
#include "app/AppDelegate.h"
#include "app/GameScene.h"
#include "app/GameServices.h"
#include "cli/CommandLine.h"
#include "core/Director.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "screens/GameLayer.h"
#include "setup/HostSetup.h"

namespace testsupport {

namespace {
// Visits a node before its children, in the order getChildren() gives. With firstOnly, the check
// at the top ends the remaining sibling calls once something is found; without it, the children of
// a match are searched too.
void collect(eng::Node* node, const std::function<bool(eng::Node*)>& match,
             std::vector<eng::Node*>& out, bool firstOnly) {
    if (firstOnly && !out.empty()) return;
    if (match(node)) {
        out.push_back(node);
        if (firstOnly) return;
    }
    for (eng::Node* child : node->getChildren()) collect(child, match, out, firstOnly);
}
}  // namespace

std::string makeTempDir(const std::string& prefix) {
    std::string pattern = ::testing::TempDir() + "/" + prefix + "-XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs a writable, null-terminated copy. An
    // empty string comes back when the folder could not be made.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = mkdtemp(buffer.data());
    return made ? std::string(made) : std::string();
}

void removeTree(const std::string& path) {
    // The error_code overload keeps a failed removal from throwing, which matters because the
    // destructor calls this.
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
}

bool temporaryLeftBeside(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path file(path);
    const std::string prefix = file.filename().string() + ".tmp";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(file.parent_path(), ec)) {
        // rfind from position 0 is a prefix test: for "save.dat" it accepts "save.dat.tmp-1" but
        // not "old-save.dat.tmp-1". A folder that cannot be opened gives an empty loop, hence
        // false.
        if (entry.path().filename().string().rfind(prefix, 0) == 0) return true;
    }
    return false;
}

TestDriver::TestDriver(AppFactory makeApp) : TestDriver(std::move(makeApp), Options()) {}

TestDriver::TestDriver(AppFactory makeApp, Options options) {
    dataDir_ = options.dataDir;
    if (dataDir_.empty()) {
        dataDir_ = makeTempDir("cubetumble-data");
        // Only a folder made here is deleted at the end; one passed in through the options
        // outlives the driver, so another can start from it.
        ownsDataDir_ = true;
    }
    // As --data-dir: whatever the shell running the tests sets is left alone.
    cubetumble::LaunchOptions launch;
    launch.dataDir = dataDir_;
    launch.offscreen = options.output != Options::Output::DUMMY_WINDOW;
    launch.lang = options.lang;
    launch.seed = options.seed;
    launch.width = options.width;
    launch.height = options.height;
    cubetumble::BackendWrap wrap;
    if (options.output == Options::Output::SOFTWARE_IN_MEMORY) {
        eng::Size design = AppDelegate::kDesignSize;
        // Width and height fall back separately: 300 x 0 gives a frame 300 wide at the design
        // height.
        int width = options.width > 0 ? options.width : static_cast<int>(design.width);
        int height = options.height > 0 ? options.height : static_cast<int>(design.height);
        wrap = [width, height](std::unique_ptr<eng::backend::Backend> machine) {
            return std::make_unique<MemoryFrameBackend>(std::move(machine), width, height);
        };
    }
    // The variables have to be in place before configureHost and launch, which may read them.
    if (options.output == Options::Output::DUMMY_WINDOW) {
        // Asked for by name, so the host accepts a display that shows nothing; software
        // drawing without asking the renderer probe.
        setVariable("SDL_VIDEODRIVER", "dummy");
        setVariable("CUBETUMBLE_RENDERER", "software");
    }
    cubetumble::configureHost(launch, TEST_RESOURCES_DIR, wrap);
    // Logging starts before the application exists, so sounds played during launch count as well.
    eng::AudioEngine::setPlayLogEnabled(true);
    eng::AudioEngine::clearPlayLog();
    app_ = makeApp();
    launched_ = app_ && app_->launch();
    // Turned off only after launch; setDrawing(true) brings drawing back for a test that needs it.
    eng::Director::getInstance()->setDrawEnabled(false);
}

TestDriver::~TestDriver() {
    eng::AudioEngine::clearPlayLog();
    eng::AudioEngine::setPlayLogEnabled(false);
    // The game screen goes with its scene; the services after every scene has
    // left (a leaving scene still stops its music through the sound engine).
    GameLayer::releaseInstance();
    cubetumble::shutdownHost();
    app_.reset();
    releaseGameServices();
    // Deleted after the application and the services are gone, so files they write while closing
    // go with it.
    if (ownsDataDir_) removeTree(dataDir_);
    // Undone in reverse, so a name set twice ends with the value it had before the first change.
    // The had flag tells a variable that was unset from one that was empty.
    for (auto it = setVariables_.rbegin(); it != setVariables_.rend(); ++it) {
        if (it->had)
            setenv(it->name.c_str(), it->previous.c_str(), 1);
        else
            unsetenv(it->name.c_str());
    }
}

void TestDriver::setVariable(const std::string& name, const std::string& value) {
    const char* previous = std::getenv(name.c_str());
    // The old value is copied before setenv, which may invalidate the pointer getenv returned.
    setVariables_.push_back({name, previous != nullptr, previous ? previous : ""});
    setenv(name.c_str(), value.c_str(), 1);
}

void TestDriver::step(int frames) {
    eng::Director* director = eng::Director::getInstance();
    for (int i = 0; i < frames; ++i) {
        // As in the executable's loop: no frame runs while the frame loop is stopped.
        if (director->isAnimating()) director->mainLoop(kFrameDt);
    }
}

void TestDriver::stepSeconds(double seconds) { step(static_cast<int>(seconds / kFrameDt + 0.5)); }

void TestDriver::send(const eng::backend::InputEvent& event) {
    if (app_) app_->handleInputEvent(event);
}

void TestDriver::touchDown(eng::Vec2 point, int id) {
    send({eng::backend::InputEvent::Type::TOUCH_BEGAN, id, point, 0});
}

void TestDriver::touchMove(eng::Vec2 point, int id) {
    send({eng::backend::InputEvent::Type::TOUCH_MOVED, id, point, 0});
}

void TestDriver::touchUp(eng::Vec2 point, int id) {
    send({eng::backend::InputEvent::Type::TOUCH_ENDED, id, point, 0});
}

void TestDriver::tap(eng::Vec2 point) {
    touchDown(point);
    // A frame runs between press and release, so the game sees the finger held down before it
    // lifts.
    step();
    touchUp(point);
    step();
}

void TestDriver::tapNode(const eng::Node* node) {
    if (!node) {
        ADD_FAILURE() << "tapNode: no node to tap";
        return;
    }
    tap(centreOf(node));
}

eng::Vec2 TestDriver::centreOf(const eng::Node* node) {
    // The centre is taken in the node's own space and then converted, so the position and scale of
    // its parents are accounted for. The node must not be null; tapNode checks that first.
    const eng::Size size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

void TestDriver::swipe(eng::Vec2 from, eng::Vec2 to, int moves) {
    touchDown(from);
    step();
    for (int i = 1; i <= moves; ++i) {
        // With 4 moves from x 0 to x 100 the finger stops at 25, 50, 75 and 100, one frame each.
        // With moves at 0 the loop is skipped and the touch is released at the end point directly.
        float t = static_cast<float>(i) / static_cast<float>(moves);
        touchMove(from + (to - from) * t);
        step();
    }
    touchUp(to);
    step();
}

void TestDriver::keyDown(eng::KeyCode code) {
    send({eng::backend::InputEvent::Type::KEY_DOWN, 0, {}, static_cast<int>(code)});
}

void TestDriver::keyUp(eng::KeyCode code) {
    send({eng::backend::InputEvent::Type::KEY_UP, 0, {}, static_cast<int>(code)});
}

void TestDriver::readHostInput() {
    if (app_) app_->handlePendingInput();
}

void TestDriver::pressKey(eng::KeyCode code) {
    keyDown(code);
    step();
    keyUp(code);
    step();
}

void TestDriver::sendToBackground() {
    send({eng::backend::InputEvent::Type::BACKGROUND, 0, {}, 0});
}

void TestDriver::bringToForeground() {
    send({eng::backend::InputEvent::Type::FOREGROUND, 0, {}, 0});
}

void TestDriver::requestQuit() { send({eng::backend::InputEvent::Type::QUIT, 0, {}, 0}); }

// Gives null both when nothing matches and when no scene is running. The pointer is not owned and
// is good only while its node stays alive.
eng::Node* TestDriver::find(const std::function<bool(eng::Node*)>& match) const {
    std::vector<eng::Node*> found;
    if (eng::Scene* scene = eng::Director::getInstance()->getRunningScene()) {
        collect(scene, match, found, true);
    }
    return found.empty() ? nullptr : found.front();
}

eng::Node* TestDriver::findByName(const std::string& name) const {
    return find([&](eng::Node* n) { return n->getName() == name; });
}

eng::Node* TestDriver::findByTag(int tag) const {
    return find([&](eng::Node* n) { return n->getTag() == tag; });
}

std::vector<eng::Node*> TestDriver::findAll(const std::function<bool(eng::Node*)>& match) const {
    std::vector<eng::Node*> found;
    if (eng::Scene* scene = eng::Director::getInstance()->getRunningScene()) {
        collect(scene, match, found, false);
    }
    return found;
}

std::vector<std::string> TestDriver::playedSounds() const {
    std::vector<std::string> paths;
    for (const auto& record : eng::AudioEngine::playLog()) paths.push_back(record.path);
    return paths;
}

int TestDriver::timesPlayed(const std::string& path) const {
    auto sounds = playedSounds();
    // Paths are compared whole, so path must be spelled exactly as the log records it.
    return static_cast<int>(std::count(sounds.begin(), sounds.end(), path));
}

GameLayer* TestDriver::enterGame(GAME_MODE mode) {
    // The mode is stored before the scene is created, so it is already in place for anything that
    // reads it during creation.
    GameData::getInstance()->setGameMode(mode);
    if (GameScene* scene = GameScene::create()) eng::Director::getInstance()->replaceScene(scene);
    step(2);
    return GameLayer::getInstance();
}

void TestDriver::clearPlayedSounds() { eng::AudioEngine::clearPlayLog(); }

eng::backend::Image TestDriver::capture() {
    // Draws directly instead of stepping, so no game time passes between the last step and the
    // picture.
    eng::Director::getInstance()->drawScene();
    return eng::backend::Backend::get().render().readPixels();
}

bool TestDriver::screenshot(const std::string& path) {
    std::string error;
    // False also when there is no application; the error text is dropped.
    return app_ && app_->writeScreenshot(path, error);
}

void TestDriver::setDrawing(bool on) { eng::Director::getInstance()->setDrawEnabled(on); }

unsigned long TestDriver::drawnFrames() const {
    return eng::Director::getInstance()->getDrawnFrames();
}

eng::backend::Image TestDriver::lastDrawnFrame() const {
    return eng::backend::Backend::get().render().readPixels();
}

}  // namespace testsupport
