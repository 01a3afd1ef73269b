/*
 * Builds the main menu's scene and provides the way back to it from a game. Construction names the
 * music and takes the texture holds, init then adds the backdrop and the menu layer, and
 * destruction returns the menu's own textures.
 */
#include "app/MenuScene.h"

#include "base/Ref.h"
#include "core/Director.h"
#include "menus/MenuLayer.h"
#include "screens/GameLayer.h"
#include "services/QxTextureManager.h"

namespace {
constexpr char kMenuMusic[] = "sounds/bgm_menu.mp3";
constexpr char kCommonAtlas[] = "imgs/pics/common.plist";
constexpr char kCommonImage[] = "imgs/pics/common.png";
constexpr char kMenuAtlas[] = "imgs/pics/menu.plist";
constexpr char kMenuImage[] = "imgs/pics/menu.png";
constexpr char kMenuBackground[] = "imgs/bgs/menu_bg.png";
}  // namespace

MenuScene* MenuScene::create() { return eng::createAutoreleased(new MenuScene()); }

MenuScene::MenuScene() {
    setBgm(kMenuMusic, true);
    // The holds are taken in the constructor so that the pictures are there before init builds the
    // backdrop and menu.
    QxTextureManager* textures = QxTextureManager::getInstance();
    textures->addTextureByPlistFile(kCommonAtlas, kCommonImage);
    textures->addTextureByPlistFile(kMenuAtlas, kMenuImage);
    textures->addTextureByImgFile(kMenuBackground);
}

void MenuScene::replaceGameScene() {
    // The menu is handed to the director before the game layer's single instance is released.
    if (MenuScene* menu = create()) eng::Director::getInstance()->replaceScene(menu);
    GameLayer::releaseInstance();
}

MenuScene::~MenuScene() {
    QxTextureManager* textures = QxTextureManager::getInstance();
    textures->removeTextureByImgFile(kMenuBackground);
    textures->removeTextureByPlistFile(kMenuAtlas, kMenuImage);
}

bool MenuScene::init() {
    if (!QxBaseScene::init()) return false;
    // The screen's background, continued into the margins of a window of another shape.
    setBackdropPicture(kMenuBackground);
    MenuLayer* menu = MenuLayer::create();
    if (!menu) return false;
    addChild(menu);
    return true;
}
