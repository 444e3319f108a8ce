// The five game modes; the game manager keeps the current one as a plain int.
#pragma once

enum GameModes : int {
    GameModeClassic = 0,
    GameModeMM = 1,  // expert: mirrored and/or masked right photo
    GameModeChallenge = 2,
    GameModeVS = 3,
    GameModeEndless = 4,
};
