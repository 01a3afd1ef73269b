// The board without drawing: ticks per second of a game left to the tick alone
// (started afresh each time it ends), and the cost of one lock that clears four
// rows at once (particles, lights, compaction and the next piece included).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameServices.h"
#include "board/GameBoard.h"
#include "core/Director.h"
#include "data/GameData.h"
#include "io/FileUtils.h"
#include "io/UserDefault.h"
#include "pieces/BaseBlock.h"
#include "pieces/BlockGroupFactory.h"
#include "pieces/Shapes.h"
#include "scene/Scene.h"
#include "screens/GameLayer.h"
#include "services/QxSoundEngine.h"

namespace {

// A running game scene with the game screen and its board, on a store of its own.
class BoardStage {
public:
    explicit BoardStage(GAME_MODE mode) {
        char pattern[] = "/tmp/board-bench-XXXXXX";
        if (const char* made = mkdtemp(pattern)) dir_ = made;
        eng::UserDefault::setStorePath(dir_ + "/store");
        useBuiltResources();
        // Silent: what is measured is the board, not the lookup of sound files.
        QxSoundEngine::getInstance()->setSoundEnable(false);
        std::srand(1);
        GameData::getInstance()->setGameMode(mode);
        eng::Scene* scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
        GameLayer* layer = GameLayer::createInstance();
        scene->addChild(layer);
        board_ = GameBoard::create();
        layer->setGameBoard(board_);
        board_->updateBoardData();
    }
    ~BoardStage() {
        GameLayer::releaseInstance();
        eng::Director::destroyInstance();
        releaseGameServices();
        eng::UserDefault::destroyInstance();
        eng::FileUtils::destroyInstance();
        std::error_code ignored;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
    }
    BoardStage(const BoardStage&) = delete;
    BoardStage& operator=(const BoardStage&) = delete;

    GameBoard* board() const { return board_; }

    void newGame() {
        GameData::getInstance()->resetLevelData();
        board_->resetGameBoard();
        board_->updateBoardData();
        board_->startGame();
    }
    // One frame of a tick (dt 0.05 s): the board's tick, actions and the pool, no drawing.
    static void tickFrame() { eng::Director::getInstance()->mainLoop(GameBoard::TICK_INTERVAL); }

    // Rows 0 to 3 full but for column 9, and an upright bar falling over column 9.
    void setUpFourRowClear() {
        newGame();
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 9; ++column) {
                BaseBlock* block = BaseBlock::create();
                block->setColorIndex(column % 7);
                block->setXNum(column);
                block->setYNum(row);
                board_->addABlock(block);
            }
        }
        LineGroup* bar = LineGroup::create();
        bar->transform();
        bar->setColorIndex(3);
        board_->addANewBlockGroup(bar);
        board_->moveCurrentBlockToGrid(9, 10);
    }
    // Takes off the particles and lights of the last clear, which no frame plays out here.
    void removeEffects() {
        std::vector<eng::Node*> effects;
        for (eng::Node* child : board_->getChildren()) {
            if (child->getLocalZOrder() == GameBoard::EFFECT_Z_ORDER) effects.push_back(child);
        }
        for (eng::Node* effect : effects) effect->removeFromParent();
        eng::Director::getInstance()->mainLoop(0);  // drains the pool
    }

private:
    // The bench runs from build/<dir>/bench; the built resources sit in build/<dir>/resources.
    static void useBuiltResources() {
        std::error_code ignored;
        std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ignored);
        std::filesystem::path resources = exe.parent_path().parent_path() / "resources";
        if (std::filesystem::is_directory(resources, ignored)) {
            eng::FileUtils::getInstance()->setResourceRoot(resources.string());
        }
    }

    std::string dir_;
    GameBoard* board_ = nullptr;
};

void BM_BoardTicksOfAGameLeftToTheTick(benchmark::State& state) {
    const auto mode = static_cast<GAME_MODE>(state.range(0));
    BoardStage stage(mode);
    stage.newGame();
    std::int64_t games = 1;
    for (auto _ : state) {
        BoardStage::tickFrame();
        if (stage.board()->getGameState() != GAME_STATE_PLAYING) {
            stage.newGame();
            ++games;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["games"] = static_cast<double>(games);
}
BENCHMARK(BM_BoardTicksOfAGameLeftToTheTick)
    ->ArgName("mode")
    ->Arg(GAME_MODE_CLASSIC)
    ->Arg(GAME_MODE_GROW)
    ->Arg(GAME_MODE_MOVE)
    ->Arg(GAME_MODE_EXPEND);

void BM_BoardLockClearingFourRows(benchmark::State& state) {
    BoardStage stage(GAME_MODE_CLASSIC);
    for (auto _ : state) {
        state.PauseTiming();
        stage.setUpFourRowClear();
        state.ResumeTiming();
        stage.board()->moveCurrentBlockDown();
        state.PauseTiming();
        if (GameData::getInstance()->getLevelRemoveRowCount() != 4) {
            state.SkipWithError("the drop did not clear four rows");
        }
        stage.removeEffects();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BoardLockClearingFourRows)->Unit(benchmark::kMicrosecond);

}  // namespace
