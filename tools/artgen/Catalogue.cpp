/*
 * Draws the game's pictures with the art namespaces and holds them in memory as packed atlases and
 * loose background images. build() fills both lists and has to run first; the lookups and write()
 * only read what it left there. The file names given here are the keys: they go into each atlas's
 * frame list, and frame() and background() match them exactly.
 */
#include "Catalogue.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "Backgrounds.h"
#include "Blocks.h"
#include "Buttons.h"
#include "HelpArt.h"
#include "Icons.h"
#include "Palette.h"
#include "Panels.h"
#include "TitleArt.h"

void Catalogue::build() {
    // Common stays loaded always; the others only with their screen, so a frame
    // lives in the atlas of every screen that shows it, or in common.
    Atlas common("common");
    common.add("btn_long_nor.png", buttons::longNormal());
    common.add("btn_long_flash.png", buttons::longFlash());
    // The flag means pressed, so false goes with the _nor name and true with _dow.
    common.add("btn_close_nor.png", buttons::close(false));
    common.add("btn_close_dow.png", buttons::close(true));
    common.add("split_line.png", panels::splitLine());
    common.add("btn_circle_green.png", buttons::circleGreen());
    common.add("btn_circle_flash.png", buttons::circleFlash());
    common.add("icon_more_game.png", icons::moreGame());
    common.add("icon_rank.png", icons::rank());
    common.add("icon_rate.png", icons::rate());
    common.add("btn_square_nor.png", buttons::squareNormal());
    common.add("icon_down.png", icons::down());
    common.add("icon_left.png", icons::left());
    common.add("icon_right.png", icons::right());
    common.add("icon_rotate.png", icons::rotate());

    Atlas menu("menu");
    // Every language's title reads the same: its pixels are in the atlas once.
    menu.add("menu_title_en.png", title::menuTitle());
    // The target must be a frame of this same atlas, or Atlas::write() fails. The alias holds no
    // image of its own, so frame("menu_title.png") gives nullptr.
    menu.addAlias("menu_title.png", "menu_title_en.png");
    menu.add("btn_play_nor.png", buttons::playNormal());
    menu.add("btn_play_dow.png", buttons::playPressed());
    menu.add("bottom_menu_bg.png", panels::bottomMenuBar());
    menu.add("icon_help.png", icons::help());
    menu.add("icon_sound_on.png", icons::soundOn());
    menu.add("icon_sound_off.png", icons::soundOff());

    Atlas game("game");
    // One index picks both name and colour, so the two orders must agree: i = 0 gives
    // block_blue.png from blocks::block(0).
    for (int i = 0; i < 7; ++i)
        game.add(std::string("block_") + palette::blockNames[i] + ".png", blocks::block(i));
    for (int i = 0; i < 5; ++i) game.add("spark_" + std::to_string(i) + ".png", blocks::spark(i));
    game.add("special_light.png", blocks::specialLight());
    game.add("particle_spark.png", blocks::particleSpark());
    game.add("score_next_bg.png", panels::scoreNext());
    game.add("score_bg.png", panels::scoreBg());
    game.add("level_score.png", panels::levelScore());
    game.add("btn_pause_nor.png", buttons::pause(false));
    game.add("btn_pause_dow.png", buttons::pause(true));
    game.add("btn_square_dow.png", buttons::squarePressed());
    game.add("checkbox_nor.png", buttons::checkboxBox());
    game.add("checkbox_dow.png", buttons::checkboxTick());
    game.add("score_border.png", panels::scoreBorder());
    game.add("icon_home.png", icons::home());

    Atlas helpAtlas("help");
    helpAtlas.add("bg_help_0.png", help::classic());
    helpAtlas.add("bg_help_1.png", help::rising());
    helpAtlas.add("bg_help_2.png", help::shifting());
    helpAtlas.add("bg_help_3.png", help::specials());
    helpAtlas.add("bg_help_top.png", panels::helpTop());
    helpAtlas.add("bg_help_bottom.png", panels::helpBottom());
    helpAtlas.add("btn_arrow_nor.png", buttons::arrowTab(false));
    helpAtlas.add("btn_arrow_dow.png", buttons::arrowTab(true));

    // Assigning whole lists replaces earlier contents, so a second build() leaves no duplicates.
    // Pointers handed out before it are then invalid.
    atlases_ = {std::move(common), std::move(menu), std::move(game), std::move(helpAtlas)};
    // Each path is joined to the output folder as it stands. write() creates only imgs/pics and
    // imgs/bgs, so a picture in another folder needs that folder made there too.
    backgrounds_ = {
        {"imgs/bgs/menu_bg.png", backgrounds::menu()},
        {"imgs/bgs/game_bg.png", backgrounds::game()},
        {"imgs/bgs/game_grid.png", backgrounds::grid()},
        {"imgs/bgs/game_board_bg.png", backgrounds::boardFrame()},
        {"imgs/bgs/common_panel.png", panels::commonPanel()},
        {"imgs/bgs/common_board.png", panels::commonBoard()},
        {"imgs/bgs/play_confirm_bg.png", panels::playConfirm()},
    };
}

const Image* Catalogue::background(const std::string& path) const {
    for (const auto& [p, img] : backgrounds_)
        if (p == path) return &img;
    return nullptr;
}

// Atlases are searched in the order build() lists them, common first, so a name present in two of
// them gives the earlier one. The pointer refers into this catalogue and must not outlive it.
const Image* Catalogue::frame(const std::string& name) const {
    for (const Atlas& a : atlases_) {
        auto it = a.frames().find(name);
        if (it != a.frames().end()) return &it->second;
    }
    return nullptr;
}

// Before build() both lists are empty, so this makes the folders, writes no pictures and still
// returns true.
bool Catalogue::write(const std::string& dir) const {
    // With an error_code, a folder that cannot be made is reported through ec rather than by an
    // exception; one that already exists is no error.
    std::error_code ec;
    std::filesystem::create_directories(dir + "/imgs/pics", ec);
    std::filesystem::create_directories(dir + "/imgs/bgs", ec);
    if (ec) {
        std::fprintf(stderr, "artgen: cannot make folders under %s: %s\n", dir.c_str(),
                     ec.message().c_str());
        return false;
    }
    bool ok = true;
    // The write stands left of && so that it runs even when ok is already false: one failure does
    // not stop the remaining files, yet the result stays false.
    for (const Atlas& a : atlases_) ok = a.write(dir + "/imgs/pics") && ok;
    for (const auto& [path, img] : backgrounds_) ok = img.savePng(dir + "/" + path) && ok;
    return ok;
}
