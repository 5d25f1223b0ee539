/*
 * Runs a queue of steps in order, on the spot where it can and through the app's next-frame
 * callback where it must wait. resume is the one loop: it takes steps off the front until one has
 * to wait, and the callback of that step enters resume again. A failure empties both queues and
 * asks the app to quit, and the loop tests the failed flag before it takes another step.
 */
#include "game/scripted_run.h"

#include "engine/platform/app.h"

namespace mervak {

ScriptedRun& ScriptedRun::add(Step step) {
    (in_step_ ? added_ : steps_).push_back(std::move(step));
    return *this;
}

ScriptedRun& ScriptedRun::then(std::function<void()> step) { return add({Kind::Now, std::move(step), {}, 0.0, {}}); }

ScriptedRun& ScriptedRun::after_frame(std::function<void()> step) {
    return add({Kind::AfterFrame, std::move(step), {}, 0.0, {}});
}

ScriptedRun& ScriptedRun::wait(double seconds) { return add({Kind::Wait, {}, {}, seconds, {}}); }

ScriptedRun& ScriptedRun::until(std::function<bool()> done, double limit, std::string message) {
    return add({Kind::Until, {}, std::move(done), limit, std::move(message)});
}

void ScriptedRun::start() { resume(); }

// Also false after an earlier failure, even when ok holds, so a caller that returns on false stops
// then too.
bool ScriptedRun::check(bool ok, const std::string& message) {
    if (!ok) fail(message);
    return ok && !failed_;
}

void ScriptedRun::fail(const std::string& message) {
    if (failed_) return;
    failed_ = true;
    // Clearing is possible from inside a step because resume has moved that step out of the queue
    // before running it.
    steps_.clear();
    added_.clear();
    app_.print("CHECK_FAILED: " + message);
    app_.quit(1);
}

void ScriptedRun::resume() {
    running_ = false;
    while (!failed_ && !steps_.empty()) {
        Step step = std::move(steps_.front());
        steps_.pop_front();
        auto run_step = [this](const std::function<void()>& fn) {
            if (!fn) return;
            in_step_ = true;
            fn();
            in_step_ = false;
            // What the step added runs next, before the steps that were already waiting.
            while (!added_.empty()) {
                // Taken from the back and pushed to the front, which keeps their order: A then B
                // added before a waiting C gives A, B, C.
                steps_.push_front(std::move(added_.back()));
                added_.pop_back();
            }
        };
        switch (step.kind) {
        case Kind::Now:
            run_step(step.run);
            continue;
        case Kind::AfterFrame:
            running_ = true;
            // The callback holds a bare pointer, so this run has to outlive it.
            app_.call_after_next_frame([this, run_step, fn = std::move(step.run)] {
                run_step(fn);
                resume();
            });
            return;
        case Kind::Wait:
            // Seconds of the game's own time: counted from the frame whose picture the step saw to
            // the start of a later frame, so a slow frame's drawing never eats into them.
            running_ = true;
            poll_wait(static_cast<double>(app_.frame_started_msec()) + step.seconds * 1000.0);
            return;
        case Kind::Until:
            running_ = true;
            poll_until(std::move(step.done), static_cast<double>(app_.ticks_msec()) + step.seconds * 1000.0,
                       std::move(step.message));
            return;
        }
    }
}

void ScriptedRun::poll_wait(double deadline_ms) {
    app_.call_after_next_frame([this, deadline_ms] {
        if (static_cast<double>(app_.frame_started_msec()) >= deadline_ms) {
            resume();
        } else {
            poll_wait(deadline_ms);
        }
    });
}

void ScriptedRun::poll_until(std::function<bool()> done, double deadline_ms, std::string message) {
    app_.call_after_next_frame([this, done = std::move(done), deadline_ms, message = std::move(message)]() mutable {
        if (failed_) return;
        // The condition is tried before the deadline, so one that comes true on a late frame still
        // passes.
        if (done()) {
            resume();
        } else if (static_cast<double>(app_.ticks_msec()) >= deadline_ms) {
            fail(message);
        } else {
            poll_until(std::move(done), deadline_ms, std::move(message));
        }
    });
}

}  // namespace mervak
