/*
 * Turns the running game into JSON text for the browser page: one answer describes the whole game,
 * the other the box of a single named node. The exported hooks in main_web.cpp call in here once
 * the application exists and hold on to the returned string for the page. Each call reads the
 * director, the game data and the scene tree afresh, so an answer shows the moment of the call and
 * no state is kept between calls.
 */
#include "page/PageHooks.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <string>
#include <string_view>

#include "app/GameScene.h"
#include "app/MenuScene.h"
#include "base/NumberText.h"
#include "board/GameBoard.h"
#include "core/Director.h"
#include "data/GameData.h"
#include "pieces/BaseBlockGroup.h"
#include "platform/Device.h"
#include "scene/NodeSearch.h"
#include "scene/Scene.h"
#include "screens/GameLayer.h"
#include "services/QxSoundEngine.h"
#include "ui/CheckBox.h"

namespace cubetumble {

namespace {

const char* boolean(bool value) { return value ? "true" : "false"; }

// A null scene fails both casts and so reads "none", like a scene of another type.
const char* sceneName(eng::Scene* scene) {
    if (dynamic_cast<MenuScene*>(scene)) return "menu";
    if (dynamic_cast<GameScene*>(scene)) return "game";
    return "none";
}

// The answers are built as plain strings (no string stream): that keeps the stream
// library, with its locales, out of the page's download.
std::string number(long long value) { return std::to_string(value); }

// Each part must convert to a string_view, so numbers go through number() or to_string first. The
// temporary strings live until the whole call ends, which keeps the views valid. Nothing is
// escaped here: quotes around a text value are part of the literals at the call.
template <typename... Parts>
void append(std::string& out, const Parts&... parts) {
    (out.append(std::string_view(parts)), ...);
}

// Writes a complete JSON value in either case, null without a board or a current piece, because
// the caller has already written the key.
void describePiece(std::string& out, const GameBoard* board) {
    const BaseBlockGroup* piece = board ? board->getCurrentBlockGroup() : nullptr;
    if (!piece) {
        out += "null";
        return;
    }
    append(out, "{\"x\":", number(piece->getXNum()), ",\"y\":", number(piece->getYNum()),
           ",\"type\":", number(static_cast<int>(piece->getGroupType())),
           ",\"color\":", number(piece->getColorIndex()),
           ",\"width\":", number(piece->getXBlockCount()),
           ",\"height\":", number(piece->getYBlockCount()), "}");
}

// Hidden nodes are found too: the page test reads whether they are shown.
eng::Node* findNamed(eng::Node* root, const std::string& name) {
    return eng::findNamedNode(root, name, eng::HiddenNodes::INCLUDE);
}

// "name", or "name#tag" for the child of that node with the tag (menu items that
// have a tag and no name).
eng::Node* findNode(const std::string& name) {
    eng::Node* scene = eng::Director::getInstance()->getRunningScene();
    std::size_t hash = name.find('#');
    if (hash == std::string::npos) return findNamed(scene, name);
    eng::Node* parent = hash > 0 ? findNamed(scene, name.substr(0, hash)) : nullptr;
    // For "menu#12" the range covers "12" and tag becomes 12. "menu#", "menu#1x" and a number too
    // large for an int all end in nullptr, as does "#12", which names no parent.
    const char* first = name.data() + hash + 1;
    const char* last = name.data() + name.size();
    int tag = 0;
    auto [end, error] = std::from_chars(first, last, tag);
    if (!parent || first == last || error != std::errc() || end != last) return nullptr;
    // Only direct children are compared, and the first with the tag wins.
    for (eng::Node* child : parent->getChildren()) {
        if (child->getTag() == tag) return child;
    }
    return nullptr;
}

}  // namespace

// Without a game layer on stage the keys stay the same: gameState is -1, paused false, piece null
// and cells 0. Mode, level and score come from GameData, so they are reported in the menu too.
std::string describeGameState() {
    eng::Director* director = eng::Director::getInstance();
    eng::Scene* scene = director->getRunningScene();
    GameData* data = GameData::getInstance();
    GameLayer* game = GameLayer::onStage();
    GameBoard* board = game ? game->getGameBoard() : nullptr;
    std::string out;
    append(out, "{\"scene\":\"", sceneName(scene), "\",\"mode\":", number(data->getGameMode()),
           ",\"inGame\":", boolean(data->getIsInGame()),
           ",\"level\":", number(data->getPlayerLevel()),
           ",\"score\":", number(data->getLevelScore()),
           ",\"rows\":", number(data->getLevelRemoveRowCount()),
           ",\"gameState\":", number(board ? static_cast<int>(board->getGameState()) : -1),
           ",\"paused\":", boolean(game && game->getIsPaused()), ",\"piece\":");
    describePiece(out, board);
    append(out, ",\"cells\":", std::to_string(board ? board->getBoardBlocks().size() : 0));
    append(out, ",\"settings\":{\"gesture\":", boolean(data->getIsUseGuesture()),
           ",\"shadow\":", boolean(data->getIsUsePredict()),
           ",\"sound\":", boolean(QxSoundEngine::getInstance()->isSoundEnable()), "}");
    // The language the game took from the device (the browser's); "" for one without
    // texts of its own, which reads English.
    append(out, ",\"language\":\"", eng::Device::languageCode(eng::Device::getCurrentLanguage()),
           "\"");
    out += ",\"best\":[";
    // The comma goes before every entry but the first, so the list has none trailing.
    for (int mode = 0; mode < GameData::MODE_COUNT; ++mode) {
        append(out, mode ? "," : "", number(data->bestRecords[mode]));
    }
    append(out, "],\"frames\":{\"stepped\":", std::to_string(director->getTotalFrames()),
           ",\"drawn\":", std::to_string(director->getDrawnFrames()), "}}");
    return out;
}

std::string describeNode(const std::string& name) {
    eng::Node* node = findNode(name);
    if (!node) return "{\"found\":false}";
    const eng::Size size = node->getContentSize();
    // All four corners are needed because a turned node can have any of them outermost: a 10 by 20
    // node turned a quarter reports 20 by 10. The result is the upright box around the node, with
    // x and y at its lowest left point.
    const eng::Vec2 corners[4] = {node->convertToWorldSpace({0, 0}),
                                  node->convertToWorldSpace({size.width, 0}),
                                  node->convertToWorldSpace({size.width, size.height}),
                                  node->convertToWorldSpace({0, size.height})};
    float left = corners[0].x, right = corners[0].x, bottom = corners[0].y, top = corners[0].y;
    for (const eng::Vec2& corner : corners) {
        left = std::min(left, corner.x);
        right = std::max(right, corner.x);
        bottom = std::min(bottom, corner.y);
        top = std::max(top, corner.y);
    }
    std::string out;
    append(out, "{\"found\":true,\"visible\":", boolean(eng::isShown(node)),
           ",\"x\":", eng::formatSixDigits(left), ",\"y\":", eng::formatSixDigits(bottom),
           ",\"width\":", eng::formatSixDigits(right - left),
           ",\"height\":", eng::formatSixDigits(top - bottom));
    // The key is present only for a check box.
    if (const auto* box = dynamic_cast<const eng::CheckBox*>(node))
        append(out, ",\"selected\":", boolean(box->isSelected()));
    out += "}";
    return out;
}

}  // namespace cubetumble
