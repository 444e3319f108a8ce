// The process-wide game state and the rules that chain photos into a level, a challenge run,
// a versus match or an endless game. One instance, made by sharedManager() and never
// destroyed; it is a layer only to serve as the target of the director's timers and is never
// put on stage. Times are whole seconds. Main thread only.
#pragma once

#include "GameModes.h"
#include "PhotoRecord.h"
#include "engine/base/color.h"
#include "engine/nodes/layer.h"

class GameManager : public engine::Layer {
  public:
    static GameManager* sharedManager();
    static GameModes gameMode();
    static void setGameMode(GameModes mode);

    /// The creation hook: the starting values, then setUp() for the current mode.
    bool init() override;
    const char* className() const override { return "GameManager"; }

    // Properties: the accessors only read and write; the rules below change the fields.
    virtual int getscoreForChallengeMode() const { return m_scoreForChallengeMode; }
    virtual void setscoreForChallengeMode(int value) { m_scoreForChallengeMode = value; }
    virtual int getnumCorrect() const { return m_numCorrect; }
    virtual void setnumCorrect(int value) { m_numCorrect = value; }
    virtual int getnumIncorrect() const { return m_numIncorrect; }
    virtual void setnumIncorrect(int value) { m_numIncorrect = value; }
    virtual int getleftPlayerNumCorrect() const { return m_leftPlayerNumCorrect; }
    virtual void setleftPlayerNumCorrect(int value) { m_leftPlayerNumCorrect = value; }
    virtual int getleftPlayerNumIncorrect() const { return m_leftPlayerNumIncorrect; }
    virtual void setleftPlayerNumIncorrect(int value) { m_leftPlayerNumIncorrect = value; }
    virtual int getrightPlayerNumCorrect() const { return m_rightPlayerNumCorrect; }
    virtual void setrightPlayerNumCorrect(int value) { m_rightPlayerNumCorrect = value; }
    virtual int getrightPlayerNumIncorrect() const { return m_rightPlayerNumIncorrect; }
    virtual void setrightPlayerNumIncorrect(int value) { m_rightPlayerNumIncorrect = value; }
    virtual int getleftPlayerScoreForVSMode() const { return m_leftPlayerScoreForVSMode; }
    virtual void setleftPlayerScoreForVSMode(int value) { m_leftPlayerScoreForVSMode = value; }
    virtual int getrightPlayerScoreForVSMode() const { return m_rightPlayerScoreForVSMode; }
    virtual void setrightPlayerScoreForVSMode(int value) { m_rightPlayerScoreForVSMode = value; }
    virtual int getnumImagePlayedInChallengeMode() const { return m_numImagePlayedInChallengeMode; }
    virtual void setnumImagePlayedInChallengeMode(int value) {
        m_numImagePlayedInChallengeMode = value;
    }
    virtual int getnumImagePlayedInEndlessMode() const { return m_numImagePlayedInEndlessMode; }
    virtual void setnumImagePlayedInEndlessMode(int value) {
        m_numImagePlayedInEndlessMode = value;
    }
    virtual bool getwithMask() const { return m_withMask; }
    virtual void setwithMask(bool value) { m_withMask = value; }
    virtual bool getmirrorFlip() const { return m_mirrorFlip; }
    virtual void setmirrorFlip(bool value) { m_mirrorFlip = value; }
    virtual int gethint() const { return m_hint; }
    virtual void sethint(int value) { m_hint = value; }
    virtual int gettimeLimit() const { return m_timeLimit; }
    virtual void settimeLimit(int value) { m_timeLimit = value; }
    virtual int getduration() const { return m_duration; }
    virtual void setduration(int value) { m_duration = value; }
    virtual int getfound() const { return m_found; }
    virtual void setfound(int value) { m_found = value; }
    virtual int getworld() const { return m_world; }
    virtual void setworld(int value) { m_world = value; }
    virtual int getlevel() const { return m_level; }
    virtual void setlevel(int value) { m_level = value; }
    virtual int getimage() const { return m_image; }
    virtual void setimage(int value) { m_image = value; }
    virtual int getnumDiffs() const { return m_numDiffs; }
    virtual void setnumDiffs(int value) { m_numDiffs = value; }
    virtual int getslideShowImageDuration() const { return m_slideShowImageDuration; }
    virtual void setslideShowImageDuration(int value) { m_slideShowImageDuration = value; }
    virtual engine::Color3B getcolorForFrame() const { return m_colorForFrame; }
    virtual void setcolorForFrame(engine::Color3B value) { m_colorForFrame = value; }
    virtual bool getgaming() const { return m_gaming; }
    virtual void setgaming(bool value) { m_gaming = value; }
    virtual bool getsoundEnabled() const { return m_soundEnabled; }
    virtual void setsoundEnabled(bool value) { m_soundEnabled = value; }
    virtual bool getisUnderAlert() const { return m_isUnderAlert; }
    virtual void setisUnderAlert(bool value) { m_isUnderAlert = value; }
    virtual bool getslideShowRandomPlaying() const { return m_slideShowRandomPlaying; }
    virtual void setslideShowRandomPlaying(bool value) { m_slideShowRandomPlaying = value; }
    virtual bool getslideShowIsPlaying() const { return m_slideShowIsPlaying; }
    virtual void setslideShowIsPlaying(bool value) { m_slideShowIsPlaying = value; }
    virtual bool getisLastLevelOfLastWorldForAlert() const {
        return m_isLastLevelOfLastWorldForAlert;
    }
    virtual void setisLastLevelOfLastWorldForAlert(bool value) {
        m_isLastLevelOfLastWorldForAlert = value;
    }

    /// Starts a level (classic, expert, versus), a run (challenge) or an endless game for the
    /// current mode; callers set world and level first where the mode keeps them.
    void setUp();
    /// Found count, mirror/mask and per-photo tallies of the photo about to be played.
    void setUpStuffThatAreForEveryImageInsteadOfLevels();
    /// The interstitial's "next": the next photo of the level, run or match, or its result.
    void nextImage();
    /// The level and versus results' "next".
    void nextLevel();

    /// The one-second clock tick (director's scheduler, target this manager).
    void count();
    /// Starts the clock, unless the photo is complete and its interstitial is on the way.
    void scheduleCount();
    void unscheduleCount();
    /// One more difference of the current photo found.
    void addFound();
    /// Versus tallies and scores of one tap; never touches found.
    void addScoreThisMethodDontAddFoundAgainSoUseSeperatelyWithAddFoundFromLeftIsYesCorrectIsYes(
        bool fromLeft, bool correct);
    /// Runs once, 1.5 s after the last difference of a photo: on to the interstitial.
    void imageClear();
    /// Drops a pending imageClear; navigation calls it, as leaving abandons the photo.
    void unscheduleImageClear();

    /// Schedules checkMusicPlaying every second for the life of the process.
    void startToCheckMusicEverySec();
    /// Starts a random track "bgmusic1.mp3" … "bgmusic15.mp3" when sound is on and none plays.
    void checkMusicPlaying();

    /// 1, 2 or 3: the position of the current photo in its level (3 in challenge and endless).
    int getImageAccordingToIndex() const;

    void startGame();
    /// Pushes the pause screen over the play screen.
    void pauseGame();
    /// Pops the pause screen.
    void resumeGame();
    void quitGameToMain();
    void quitGameToLevel();
    /// Time is up: the game-over screen.
    void endGame();
    /// The photo that was being played when time ran out; empty once another photo starts.
    const PhotoRecord& lostPhoto() const { return m_lostPhoto; }

  private:
    static GameManager* instanceOfGameManager_;
    static int gameMode_;

    int m_scoreForChallengeMode = 0;
    int m_numCorrect = 0;
    int m_numIncorrect = 0;
    int m_leftPlayerNumCorrect = 0;
    int m_leftPlayerNumIncorrect = 0;
    int m_rightPlayerNumCorrect = 0;
    int m_rightPlayerNumIncorrect = 0;
    int m_leftPlayerScoreForVSMode = 0;
    int m_rightPlayerScoreForVSMode = 0;
    int m_numImagePlayedInChallengeMode = 0;
    int m_numImagePlayedInEndlessMode = 0;
    bool m_withMask = false;
    bool m_mirrorFlip = false;
    int m_hint = 0;
    int m_timeLimit = 180;
    int m_duration = 0;
    int m_found = 0;
    int m_world = 0;
    int m_level = 0;
    int m_image = 0;
    int m_numDiffs = 0;
    int m_slideShowImageDuration = 0;
    engine::Color3B m_colorForFrame{0, 0, 0};
    bool m_gaming = false;
    bool m_soundEnabled = false;
    bool m_isUnderAlert = false;
    bool m_slideShowRandomPlaying = false;
    bool m_slideShowIsPlaying = false;
    bool m_isLastLevelOfLastWorldForAlert = false;

    int m_firstImage = 0;
    int m_secondImage = 0;
    int m_thirdImage = 0;
    int m_musicTrack = 0;
    PhotoRecord m_lostPhoto;
};
