#include "replay/Recorder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "board/GameBoard.h"
#include "core/Director.h"
#include "data/GameData.h"
#include "player/AutoPlayer.h"
#include "scene/Scene.h"
#include "screens/GameLayer.h"

namespace {
using Type = eng::backend::InputEvent::Type;
constexpr char kHeader[] = "cubetumble-replay 1";

struct TypeName {
    Type type;
    const char* name;
};
constexpr TypeName kTypeNames[] = {
    {Type::TOUCH_BEGAN, "touch_began"},
    {Type::TOUCH_MOVED, "touch_moved"},
    {Type::TOUCH_ENDED, "touch_ended"},
    {Type::TOUCH_CANCELLED, "touch_cancelled"},
    {Type::KEY_DOWN, "key_down"},
    {Type::KEY_UP, "key_up"},
    {Type::QUIT, "quit"},
    {Type::BACKGROUND, "background"},
    {Type::FOREGROUND, "foreground"},
    {Type::GAMEPAD, "gamepad"},
};

const char* nameOf(Type type) {
    for (const TypeName& row : kTypeNames) {
        if (row.type == type) return row.name;
    }
    return "quit";
}

bool typeNamed(const std::string& name, Type& type) {
    for (const TypeName& row : kTypeNames) {
        if (name == row.name) {
            type = row.type;
            return true;
        }
    }
    return false;
}

// Forwards every service to the machine's backend, except input, which the recorder owns.
class RecordingBackend : public eng::backend::Backend {
public:
    RecordingBackend(std::unique_ptr<Backend> inner, Recorder& host)
        : inner_(std::move(inner)), host_(host) {}
    eng::backend::RenderDevice& render() override { return inner_->render(); }
    eng::backend::ImageCodec& images() override { return inner_->images(); }
    eng::backend::TextRasterizer& text() override { return inner_->text(); }
    eng::backend::AudioDevice& audio() override { return inner_->audio(); }
    eng::backend::Host& host() override { return host_; }

private:
    std::unique_ptr<Backend> inner_;
    Recorder& host_;
};

void mix(std::uint64_t& hash, std::int64_t value) {
    for (int i = 0; i < 8; ++i) {
        hash ^= static_cast<std::uint64_t>(value >> (8 * i)) & 0xffu;
        hash *= 1099511628211ull;
    }
}

GameBoard* boardOnStage() {
    eng::Director* director = eng::Director::getInstance();
    eng::Scene* scene = director->getRunningScene();
    if (!scene) return nullptr;
    for (eng::Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<GameLayer*>(child)) return layer->getGameBoard();
    }
    return nullptr;
}
}  // namespace

bool Recorder::parse(const std::string& text, Script& script, std::string& error) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kHeader) {
        error = std::string("not a recording: the first line must be '") + kHeader + "'";
        return false;
    }
    Script read;
    bool haveSeed = false;
    int number = 1;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty()) continue;
        std::istringstream fields(line);
        std::string word;
        fields >> word;
        const std::string where = "line " + std::to_string(number) + ": ";
        if (word == "seed") {
            long long seed = -1;
            if (!(fields >> seed) || seed < 0 || seed > 0xffffffffll || !read.events.empty()) {
                error = where + "'seed' wants a number from 0 to 4294967295 before the events";
                return false;
            }
            read.seed = static_cast<unsigned>(seed);
            haveSeed = true;
            continue;
        }
        if (word == "mode") {
            if (!(fields >> read.mode) || read.mode < GAME_MODE_CLASSIC ||
                read.mode > GAME_MODE_EXPEND) {
                error = where + "'mode' wants 0 to 3";
                return false;
            }
            continue;
        }
        Entry entry;
        std::string type;
        std::istringstream event(line);
        if (!(event >> entry.frame >> type >> entry.event.touchId >> entry.event.point.x >>
              entry.event.point.y >> entry.event.keyCode) ||
            !typeNamed(type, entry.event.type)) {
            error = where + "want '<frame> <type> <id> <x> <y> <key>'";
            return false;
        }
        if (!read.events.empty() && entry.frame < read.events.back().frame) {
            error = where + "frames must not go backwards";
            return false;
        }
        read.events.push_back(entry);
    }
    if (!haveSeed) {
        error = "the recording has no 'seed' line";
        return false;
    }
    script = std::move(read);
    return true;
}

std::string Recorder::format(const Script& script) {
    std::string out = std::string(kHeader) + "\nseed " + std::to_string(script.seed) + "\n";
    if (script.mode >= 0) out += "mode " + std::to_string(script.mode) + "\n";
    char line[160];
    for (const Entry& entry : script.events) {
        // %.9g keeps every float exactly, so a replay touches the same points.
        std::snprintf(line, sizeof line, "%lu %s %d %.9g %.9g %d\n", entry.frame,
                      nameOf(entry.event.type), entry.event.touchId,
                      static_cast<double>(entry.event.point.x),
                      static_cast<double>(entry.event.point.y), entry.event.keyCode);
        out += line;
    }
    return out;
}

bool Recorder::load(const std::string& path, Script& script, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!parse(text.str(), script, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool Recorder::save(const std::string& path, const Script& script, std::string& error) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << format(script);
        out.flush();
        if (!out) {
            error = "cannot write " + temporary;
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        error = "cannot rename " + temporary + " to " + path + ": " + ec.message();
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

std::uint64_t Recorder::stateHash() {
    std::uint64_t hash = 14695981039346656037ull;
    if (GameBoard* board = boardOnStage()) {
        for (const auto& [key, block] : board->getBoardBlocks()) {
            if (block) mix(hash, key);
        }
        mix(hash, board->getGameState());
    }
    GameData* data = GameData::getInstance();
    mix(hash, data->getLevelScore());
    mix(hash, data->getLevelRemoveRowCount());
    mix(hash, data->getPlayerLevel());
    return hash;
}

std::unique_ptr<eng::backend::Backend> Recorder::wrap(
    std::unique_ptr<eng::backend::Backend> inner) {
    inner_ = &inner->host();
    return std::make_unique<RecordingBackend>(std::move(inner), *this);
}

void Recorder::setReplay(Script script) {
    replay_ = std::move(script);
    replaying_ = true;
    cursor_ = 0;
}

bool Recorder::open(const eng::backend::WindowOptions& options, std::string& error) {
    return inner_->open(options, error);
}

void Recorder::close() { inner_->close(); }

double Recorder::nowSeconds() { return inner_->nowSeconds(); }

void Recorder::sleepSeconds(double seconds) { inner_->sleepSeconds(seconds); }

bool Recorder::askYesNo(const std::string& title, const std::string& question) {
    return inner_->askYesNo(title, question);
}

bool Recorder::pollEvent(eng::backend::InputEvent& event) {
    const unsigned long frame = eng::Director::getInstance()->getTotalFrames();
    if (frame != lastFrame_) {
        lastFrame_ = frame;
        lastHash_ = stateHash();
    }
    eng::backend::InputEvent live;
    while (inner_->pollEvent(live)) {
        // A replay ignores the player, but closing the window still closes it.
        if (!replaying_ || live.type == Type::QUIT) return hand(live, frame, event);
    }
    if (replaying_ && cursor_ < replay_.events.size() && replay_.events[cursor_].frame <= frame) {
        return hand(replay_.events[cursor_++].event, frame, event);
    }
    eng::backend::InputEvent played;
    if (player_ && player_->nextEvent(played)) return hand(played, frame, event);
    return false;
}

bool Recorder::waitEvent(double timeoutSeconds) {
    if (recording_ || player_) return false;
    if (replaying_ && cursor_ < replay_.events.size()) return false;
    return inner_->waitEvent(timeoutSeconds);
}

bool Recorder::hand(const eng::backend::InputEvent& event, unsigned long frame,
                    eng::backend::InputEvent& out) {
    handled_.push_back({frame, event});
    out = event;
    return true;
}
