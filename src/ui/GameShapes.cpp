// The game's own pixel-art figures for the UI, registered by name so that content can name
// them as sprites: the menu's dinosaur, a cactus, the premium gem, the power-up icons and
// "play".
#include "platform/ui/UIShapes.h"

namespace qmx {
namespace {

// Our dinosaur, facing right: big head, small arms, a tail for balance.
const char* const k_Dino[] = {
    "..............#########.", ".............###########", ".............##.########",
    ".............###########", ".............###########", ".............#######....",
    ".............##########.", "#...........#######.....", "#..........#######......",
    "##.......##########.....", "###....############.....", "####..#############.....",
    "##################.#....", ".#################......", "..###############.......",
    "...#############........", "....###########.........", ".....######.###.........",
    ".....####....##.........", ".....###.....##.........", ".....##......##.........",
    ".....###.....###........",
};
const char* const k_Cactus[] = {
    ".....####.....", ".....####.....", ".....####..##.", "##...####..##.",
    "##...####..##.", "##...####..##.", "##...####..##.", "##...#########",
    "#########..##.", ".#########....", ".....####.....", ".....####.....",
    ".....####.....", ".....####.....", ".....####.....", ".....####.....",
};
// The power-up icons: a horseshoe magnet (its painted tips set apart), "x2", a shield.
const char* const k_Magnet[] = {
    "...######...", ".##########.", "####....####", "###......###", "###......###", "###......###",
    "###......###", "###......###", "............", "###......###", "###......###",
};
const char* const k_X2[] = {
    "........#####..", ".......##...##.", "##...##.....##.", ".##.##.....##..",
    "..###.....##...", ".##.##...##....", "##...##.##.....", ".......#######.",
};
const char* const k_Shield[] = {
    "#############", "#############", "#############", "#############", ".###########.",
    ".###########.", "..#########..", "...#######...", "....#####....", "......#......",
};

// The premium gem, as the track shows it: a cut stone, wide at the top.
const char* const k_Gem[] = {
    "...########...", "..##########..", ".############.", "##############", ".############.",
    "..##########..", "...########...", "....######....", ".....####.....", "......##......",
};

// "Play": a board row's run watched again.
const char* const k_Play[] = {
    "##......", "####....", "######..", "########", "######..", "####....", "##......",
};

template <size_t N>
void Register(const char* name, const char* const (&rows)[N]) {
    UIShapes::RegisterGrid(name, rows, static_cast<int>(N));
}

const bool s_Registered = [] {
    Register("shape:dino", k_Dino);
    Register("shape:cactus", k_Cactus);
    Register("shape:magnet", k_Magnet);
    Register("shape:x2", k_X2);
    Register("shape:shield", k_Shield);
    Register("shape:gem", k_Gem);
    Register("shape:play", k_Play);
    return true;
}();

}  // namespace
}  // namespace qmx
