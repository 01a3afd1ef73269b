/*
 * Runs callbacks from a per-frame tick: update() scales the frame time, walks the per-frame hooks
 * in priority order, then adds the time to each running timer and fires those that are due.
 * Cancelling marks entries as removed, and sweep() erases them later, because callbacks may cancel
 * or schedule while a walk is under way. The updating_ flag carries that rule: while it is set,
 * new entries go to the pending lists and nothing is swept. Pausing is kept per target, so it
 * stops both the hook and the timers of that target, and a paused timer gathers no time.
 */
#include "core/Scheduler.h"

#include <algorithm>
#include <limits>

namespace eng {

namespace {
// Frame times summed in floating point land a hair short of round intervals
// (three frames of 1/60 s against 0.05 s); this keeps such ticks on their frame.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

void Scheduler::schedule(ScheduleCallback callback, const void* target, float interval,
                         unsigned repeat, float delay, bool paused, const std::string& key) {
    // Clears an earlier timer under the same key first. During an update the old one is only
    // marked, which is enough to keep it from firing again before its replacement joins.
    unschedule(key, target);
    Timer timer;
    timer.callback = std::move(callback);
    timer.target = target;
    timer.key = key;
    timer.interval = std::max(0.0f, interval);
    timer.delay = std::max(0.0f, delay);
    // With no delay the first call waits a full interval; with one, the delay takes the place of
    // the interval for that call only.
    timer.useDelay = delay > 0;
    timer.repeat = repeat;
    timer.serial = nextSerial_++;
    // Pauses everything the target has, not just this timer. Passing false doesn't resume a target
    // that is already paused.
    if (paused) pausedTargets_[target] = true;
    // Schedules made during an update join after it, so a walk never sees its list change.
    (updating_ ? pendingTimers_ : timers_).push_back(std::move(timer));
}

void Scheduler::schedule(ScheduleCallback callback, const void* target, float interval, bool paused,
                         const std::string& key) {
    schedule(std::move(callback), target, interval, REPEAT_FOREVER, 0, paused, key);
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (Timer& t : *list) {
            if (t.target == target && t.key == key) t.removed = true;
        }
    }
    // Erasing during an update would shift the entries under the index loop, so the sweep at its
    // end does the work then.
    if (!updating_) sweep();
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (Timer& t : *list) {
            if (t.target == target) t.removed = true;
        }
    }
    unscheduleUpdate(target);
    // Forgets the pause too, so later schedules for the same pointer start running unless they ask
    // to be paused.
    pausedTargets_.erase(target);
    if (!updating_) sweep();
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (Timer& t : *list) t.removed = true;
    }
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (Update& u : *list) u.removed = true;
    }
    pausedTargets_.clear();
    if (!updating_) sweep();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    for (const auto* list : {&timers_, &pendingTimers_}) {
        for (const Timer& t : *list) {
            if (!t.removed && t.target == target && t.key == key) return true;
        }
    }
    return false;
}

void Scheduler::scheduleUpdate(std::function<void(float)> update, const void* target, int priority,
                               bool paused) {
    unscheduleUpdate(target);
    if (paused) pausedTargets_[target] = true;
    Update entry{std::move(update), target, priority, false};
    // Hooks added during an update join after it, like timers.
    if (updating_) {
        pendingUpdates_.push_back(std::move(entry));
        return;
    }
    sweep();
    insertUpdate(std::move(entry));
}

void Scheduler::insertUpdate(Update entry) {
    // upper_bound places the entry after those of equal priority, so equals run in the order they
    // were added: a new 0 among 0, 0, 5 lands third.
    auto at = std::upper_bound(updates_.begin(), updates_.end(), entry.priority,
                               [](int p, const Update& u) { return p < u.priority; });
    updates_.insert(at, std::move(entry));
}

// Only marks the hook and never sweeps; walks skip marked entries until a later sweep() erases
// them.
void Scheduler::unscheduleUpdate(const void* target) {
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (Update& u : *list) {
            if (u.target == target) u.removed = true;
        }
    }
}

void Scheduler::pauseTarget(const void* target) { pausedTargets_[target] = true; }

void Scheduler::resumeTarget(const void* target) { pausedTargets_.erase(target); }

bool Scheduler::isTargetPaused(const void* target) const { return paused(target); }

bool Scheduler::paused(const void* target) const {
    auto it = pausedTargets_.find(target);
    return it != pausedTargets_.end() && it->second;
}

void Scheduler::fire(Timer& timer) {
    float dt = static_cast<float>(timer.elapsed);
    // Starts again from zero rather than carrying over the excess, so a late call pushes back the
    // ones after it.
    timer.elapsed = 0;
    ++timer.timesExecuted;
    // repeat counts the calls after the first: with repeat 2 the third call makes timesExecuted 3,
    // which exceeds 2 and ends the timer. With repeat 0 the first call is the last.
    bool last = timer.repeat != REPEAT_FOREVER && timer.timesExecuted > timer.repeat;
    // Marked before the callback runs, so isScheduled() already answers false inside the last
    // call, and the callback can schedule the same key anew.
    if (last) timer.removed = true;
    // Copy: the callback may unschedule (and so invalidate) its own timer.
    ScheduleCallback callback = timer.callback;
    callback(dt);
}

void Scheduler::update(float rawDt) {
    double dt = static_cast<double>(rawDt) * timeScale_;
    updating_ = true;
    for (std::size_t i = 0; i < updates_.size(); ++i) {
        // Checked as each entry is reached, so a callback that cancels or pauses a later target
        // takes effect within the same frame.
        if (updates_[i].removed || paused(updates_[i].target)) continue;
        auto callback = updates_[i].callback;
        callback(static_cast<float>(dt));
    }
    // Index loop: callbacks may mark timers removed but never add to timers_.
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        if (timers_[i].removed || paused(timers_[i].target)) continue;
        timers_[i].elapsed += dt;
        double due = timers_[i].useDelay ? timers_[i].delay : timers_[i].interval;
        // Fires at most once per update, however much time has passed: an interval of 0.1 with a
        // step of 0.35 gives one call that receives 0.35, not three.
        if (timers_[i].elapsed + kTimeEpsilon >= due) {
            timers_[i].useDelay = false;
            fire(timers_[i]);
        }
    }
    updating_ = false;
    sweep();
}

double Scheduler::secondsUntilNextCall(const void* exceptUpdatesOf) const {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    for (const auto* list : {&updates_, &pendingUpdates_}) {
        for (const Update& u : *list) {
            if (!u.removed && u.target != exceptUpdatesOf && !paused(u.target)) return 0;
        }
    }
    // A stopped clock brings no timer closer, and dividing by a scale of 0 below must be avoided.
    // The negated test also catches NaN.
    if (!(timeScale_ > 0)) return kNever;
    double soonest = kNever;
    for (const auto* list : {&timers_, &pendingTimers_}) {
        for (const Timer& t : *list) {
            if (t.removed || paused(t.target)) continue;
            double due = t.useDelay ? t.delay : t.interval;
            // Uses the same tolerance as update(), so a sleeper doesn't wait for a remainder that
            // update() would ignore.
            soonest = std::min(soonest, std::max(0.0, due - kTimeEpsilon - t.elapsed));
        }
    }
    // Turns scaled time back into real time: 0.3 left at a time scale of 2 is 0.15 real seconds.
    // Infinity stays infinity.
    return soonest / timeScale_;
}

void Scheduler::skipIdleTime(double seconds) {
    if (!(seconds > 0) || updating_) return;
    double scaled = seconds * timeScale_;
    // Walking timers_ alone is enough, as the pending list is empty outside an update.
    for (Timer& t : timers_) {
        if (!t.removed && !paused(t.target)) t.elapsed += scaled;
    }
}

// Must not run while update() is walking. Removed entries go first, then pending ones join,
// leaving out any cancelled before they ever ran.
void Scheduler::sweep() {
    std::erase_if(timers_, [](const Timer& t) { return t.removed; });
    std::erase_if(updates_, [](const Update& u) { return u.removed; });
    for (Timer& t : pendingTimers_) {
        if (!t.removed) timers_.push_back(std::move(t));
    }
    pendingTimers_.clear();
    std::vector<Update> joining;
    joining.swap(pendingUpdates_);
    for (Update& u : joining) {
        if (!u.removed) insertUpdate(std::move(u));
    }
}

}  // namespace eng
