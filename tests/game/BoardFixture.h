#pragma once
// A running game scene for the board tests: a fresh store in a temp folder, a
// scene holding the game screen and its board, and helpers to lay out cells and
// pieces. Every singleton the board touches is reset afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "TestDriver.h"
#include "audio/AudioEngine.h"
#include "board/GameBoard.h"
#include "core/Director.h"
#include "data/GameData.h"
#include "io/FileUtils.h"
#include "io/UserDefault.h"
#include "pieces/BaseBlock.h"
#include "pieces/BaseBlockGroup.h"
#include "pieces/BlockGroupFactory.h"
#include "pieces/Shapes.h"
#include "scene/Scene.h"
#include "screens/GameLayer.h"
#include "services/QxSoundEngine.h"

namespace boardtest {

inline constexpr float kTick = GameBoard::TICK_INTERVAL;
inline constexpr float kFrame = 1.0f / 60.0f;

class BoardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testsupport::makeTempDir("board");
        eng::UserDefault::setStorePath(dir_ + "/store");
        eng::FileUtils::getInstance()->setResourceRoot(TEST_RESOURCES_DIR);
        eng::AudioEngine::setPlayLogEnabled(true);
        eng::AudioEngine::clearPlayLog();
        std::srand(1);
        GameLayer::setSeedOverride(1);
        openScene();
    }

    void TearDown() override {
        closeScene();
        GameLayer::setSeedOverride(std::nullopt);
        BlockGroupFactory::releaseInstance();
        GameData::releaseInstance();
        QxSoundEngine::releaseInstance();
        eng::UserDefault::destroyInstance();
        eng::AudioEngine::clearPlayLog();
        eng::AudioEngine::setPlayLogEnabled(false);
        eng::FileUtils::destroyInstance();
        testsupport::removeTree(dir_);
    }

    void openScene() {
        scene_ = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene_);
        layer_ = GameLayer::createInstance();
        scene_->addChild(layer_);
    }

    // The layer goes first, so no node outlives the director that schedules it.
    void closeScene() {
        GameLayer::releaseInstance();
        eng::Director::destroyInstance();
        board_ = nullptr;
        layer_ = nullptr;
        scene_ = nullptr;
    }

    // A new board in the given mode, on stage in the game screen.
    GameBoard* makeBoard(GAME_MODE mode = GAME_MODE_CLASSIC) {
        GameData::getInstance()->setGameMode(mode);
        board_ = GameBoard::create();
        layer_->setGameBoard(board_);
        board_->updateBoardData();
        return board_;
    }

    // Settled cells of colour 1 at each (column, row).
    void addCells(const std::vector<std::pair<int, int>>& cells, int color = 1) {
        for (auto [x, y] : cells) {
            BaseBlock* block = BaseBlock::create();
            block->setColorIndex(color);
            block->setXNum(x);
            block->setYNum(y);
            board_->addABlock(block);
        }
    }
    // Fills row with settled cells except the given columns.
    void fillRow(int row, std::vector<int> except = {}, int color = 1) {
        for (int x = 0; x < GameBoard::COLUMNS; ++x) {
            if (std::find(except.begin(), except.end(), x) == except.end()) {
                addCells({{x, row}}, color);
            }
        }
    }
    bool occupied(int x, int y) const { return board_->getBlockAtGrid(x, y) != nullptr; }

    // piece becomes the falling piece at (x, y), with its shadow, and the game plays.
    BaseBlockGroup* play(BaseBlockGroup* piece, int x, int y, int color = 2) {
        piece->setColorIndex(color);
        board_->addANewBlockGroup(piece);
        board_->moveCurrentBlockToGrid(x, y);
        board_->updateShadow();
        board_->setGameState(GAME_STATE_PLAYING);
        return piece;
    }
    // A fresh piece of T turned `turns` quarter turns.
    template <typename T>
    static T* shape(int turns = 0) {
        T* piece = T::create();
        for (int i = 0; i < turns; ++i) piece->transform();
        return piece;
    }

    void ticks(int count, float dt = kTick) {
        for (int i = 0; i < count; ++i) board_->gameLoop(dt);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) eng::Director::getInstance()->mainLoop(kFrame);
    }

    static int playCount(const std::string& path) {
        int count = 0;
        for (const eng::PlayRecord& record : eng::AudioEngine::playLog()) {
            if (record.path == path) ++count;
        }
        return count;
    }
    static int soundCount() { return static_cast<int>(eng::AudioEngine::playLog().size()); }

    // Children of node whose type is T.
    template <typename T>
    static std::vector<T*> childrenOf(eng::Node* node) {
        std::vector<T*> found;
        for (eng::Node* child : node->getChildren()) {
            if (T* typed = dynamic_cast<T*>(child)) found.push_back(typed);
        }
        return found;
    }

    std::string dir_;
    eng::Scene* scene_ = nullptr;
    GameLayer* layer_ = nullptr;
    GameBoard* board_ = nullptr;
};

}  // namespace boardtest
