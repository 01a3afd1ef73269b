#pragma once
// MenuScene: the main menu's scene. It plays the menu music and holds the
// common and menu atlases and the menu background while it exists; the hold on
// the common atlas is never given back, so that atlas stays for the whole run.

#include "app/QxBaseScene.h"

class MenuScene : public QxBaseScene {
public:
    // Autoreleased, or nullptr when the scene or its menu layer cannot be made.
    static MenuScene* create();
    // Leaves the game for a new menu scene and lets the game screen go, so the
    // next game builds a fresh one (the pause panel's exit, the game-over home).
    static void replaceGameScene();

    // Gives back the menu atlas and background (not the common atlas).
    ~MenuScene() override;
    // Adds the MenuLayer; false when it cannot be made.
    bool init() override;

protected:
    // Takes the holds on the common and menu atlases and the menu background.
    MenuScene();
};
