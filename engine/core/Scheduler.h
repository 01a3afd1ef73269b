#pragma once
// Scheduler: timed calls per target. A call fires when the time elapsed since
// the previous call (or since scheduling, for the first) reaches its interval
// (or its first delay); the callback receives that elapsed time as dt.
// Per-frame "updates" (interval 0) run every frame, before the timed calls.

#include <climits>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

using ScheduleCallback = std::function<void(float dt)>;

// Repeat count meaning "until cancelled".
inline constexpr unsigned REPEAT_FOREVER = UINT_MAX - 1;

class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Schedules callback under (target, key), replacing a schedule with the same
    // key. interval 0 fires every frame. repeat is the number of calls after the
    // first (REPEAT_FOREVER for endless); delay postpones the first call.
    void schedule(ScheduleCallback callback, const void* target, float interval, unsigned repeat,
                  float delay, bool paused, const std::string& key);
    void schedule(ScheduleCallback callback, const void* target, float interval, bool paused,
                  const std::string& key);
    void unschedule(const std::string& key, const void* target);
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, const void* target) const;

    // Frame hooks that run before every timed call (the action manager uses one).
    // Lower priority runs first.
    void scheduleUpdate(std::function<void(float)> update, const void* target, int priority,
                        bool paused);
    void unscheduleUpdate(const void* target);

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    // Advances every schedule by dt seconds; called once per frame by the director.
    void update(float dt);

    // Real seconds (time scale applied) until an update would next call something:
    // 0 while a per-frame update runs (those of exceptUpdatesOf aside), else until the
    // first timed call that is not paused falls due; infinity when nothing would run.
    double secondsUntilNextCall(const void* exceptUpdatesOf = nullptr) const;
    // Counts seconds (real, scaled like update's dt) in which nothing ran towards every
    // timed call that is not paused, firing none: the next update fires those now due.
    // For a frame loop that slept while idle. Not to be called during an update.
    void skipIdleTime(double seconds);

private:
    struct Timer {
        ScheduleCallback callback;
        const void* target = nullptr;
        std::string key;
        double interval = 0;
        double delay = 0;
        double elapsed = 0;
        unsigned repeat = REPEAT_FOREVER;
        unsigned timesExecuted = 0;
        bool useDelay = false;
        bool removed = false;
        unsigned serial = 0;
    };
    struct Update {
        std::function<void(float)> callback;
        const void* target = nullptr;
        int priority = 0;
        bool removed = false;
    };

    bool paused(const void* target) const;
    void fire(Timer& timer);
    void sweep();
    void insertUpdate(Update entry);

    std::vector<Timer> timers_;
    std::vector<Timer> pendingTimers_;
    std::vector<Update> updates_;
    std::vector<Update> pendingUpdates_;
    std::unordered_map<const void*, bool> pausedTargets_;
    float timeScale_ = 1.0f;
    bool updating_ = false;
    unsigned nextSerial_ = 1;
};

}  // namespace eng
