#pragma once
// QxSoundEngine: the game's one way to make sound. It plays each scene's
// looping music and the one-shot effects, and keeps the player's sound switch
// (stored under a key of its own). One instance per process.

#include <map>
#include <string>

#include "base/Ref.h"

// Store key of the sound switch; only the sound engine reads or writes it.
inline constexpr char data_IsSoundEnable[] = "dalfkalkdgadlenable";

class QxSoundEngine : public eng::Ref {
public:
    // The single instance, made on first use with the stored switch (on when absent).
    static QxSoundEngine* getInstance();
    // Destroys the instance without stopping anything; the next getInstance() starts afresh,
    // knowing no scene's track until a scene enters.
    static void releaseInstance();

    ~QxSoundEngine() override;

    // Reads the stored switch again (on when absent).
    void readData();
    // Writes the switch and flushes the store.
    void saveData();
    bool isSoundEnable() const;
    // Switching off stops every sound; switching on restarts the music of the scene on
    // stage (the track last handed over). A change is stored at once; setting the current
    // value does nothing at all.
    void setSoundEnable(bool enable);
    // The scene on stage hands over its track (empty for none) as it enters, and an empty
    // one as it leaves, so that switching sound on knows what to start again.
    void setSceneBgm(const std::string& path, bool loop);

    // Starts a background track (asset path) when sound is on and the path is not empty,
    // and tracks it under its path so stopBgm can end it.
    void playBgm(const std::string& path, bool loop);
    // Stops the track this engine started under path; unknown paths are ignored.
    void stopBgm(const std::string& path);
    // Plays a one-shot effect to its end when sound is on; it is not tracked.
    void playEffect(const std::string& path);

    // The background tracks playing now: path -> audio id (for inspection).
    const std::map<std::string, int>& getPlayingBgms() const { return playingBgms; }

private:
    QxSoundEngine();
    // Stops or restarts the music for the switch, without storing it.
    void apply(bool enable);

    bool soundEnabled = true;
    int storeListener = 0;  // another window or tab that switches the sound switches it here too
    std::map<std::string, int> playingBgms;
    std::string sceneBgm;
    bool sceneBgmLoop = true;
};
