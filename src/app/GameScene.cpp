#include "app/GameScene.h"

#include "base/Ref.h"
#include "data/GameData.h"
#include "menus/HelpLayer.h"
#include "screens/GameLayer.h"
#include "services/QxTextureManager.h"

namespace {
constexpr char kGameMusic[] = "sounds/bgm_game.mp3";
constexpr char kGameAtlas[] = "imgs/pics/game.plist";
constexpr char kGameImage[] = "imgs/pics/game.png";
constexpr char kGameBackground[] = "imgs/bgs/game_bg.png";
constexpr char kBoardBackground[] = "imgs/bgs/game_board_bg.png";
constexpr char kBoardGrid[] = "imgs/bgs/game_grid.png";

// The help may close after the player has left this game: then there is nothing to start.
void startGame() {
    if (GameLayer* layer = GameLayer::getInstance()) layer->startGame();
}
}  // namespace

GameScene* GameScene::create() { return eng::createAutoreleased(new GameScene()); }

GameScene::GameScene() {
    setBgm(kGameMusic, true);
    QxTextureManager* textures = QxTextureManager::getInstance();
    textures->addTextureByPlistFile(kGameAtlas, kGameImage);
    textures->addTextureByImgFile(kGameBackground);
    textures->addTextureByImgFile(kBoardBackground);
    textures->addTextureByImgFile(kBoardGrid);
}

GameScene::~GameScene() {
    QxTextureManager* textures = QxTextureManager::getInstance();
    textures->removeTextureByImgFile(kGameBackground);
    textures->removeTextureByImgFile(kBoardGrid);
    textures->removeTextureByImgFile(kBoardBackground);
    textures->removeTextureByPlistFile(kGameAtlas, kGameImage);
}

bool GameScene::init() {
    if (!QxBaseScene::init()) return false;
    // The screen's background, continued into the margins of a window of another shape.
    setBackdropPicture(kGameBackground);
    GameLayer* layer = GameLayer::createInstance();
    if (!layer) return false;
    addChild(layer);
    return true;
}

void GameScene::onEnter() {
    QxBaseScene::onEnter();
    GameData* data = GameData::getInstance();
    if (data->getIsNeedHelp()) {
        showFirstGameHelp();
    } else {
        startGame();
    }
}

void GameScene::showFirstGameHelp() {
    HelpLayer* help = HelpLayer::create();
    if (!help) {
        // Without the help there is nothing to close: play at once, ask again next time.
        startGame();
        return;
    }
    help->setCloseCallback(startGame);
    help->showView(HELP_SHOW_GAME);
    GameData* data = GameData::getInstance();
    data->setIsNeedHelp(false);
    data->saveData();
}
