// Numbers of the screens navigation can reach. 0, 11 and anything outside the list have no
// screen of their own: the transition functions show the main menu for them.
#pragma once

enum TargetScenes : int {
    TargetSceneMain = 1,
    TargetSceneGame = 2,
    TargetSceneClassicOrMMResult = 3,
    TargetSceneChallengeResult = 4,
    TargetSceneVSResult = 5,
    TargetSceneLose = 6,
    TargetSceneWorldSelection = 7,
    TargetSceneLevelSelection = 8,
    TargetSceneClear = 9,
    TargetSceneSlideShow = 10,
    TargetSceneGameSelection = 12,
    TargetSceneVSConfig = 13,
    TargetSceneImport = 14,
};
