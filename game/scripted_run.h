#pragma once
// A scripted run: steps that run one after another across frames. A step runs at once, after the
// next drawn frame (its pixels still readable), after some seconds of frames, or once a condition
// holds. Steps added while a step runs come right after it, so a scenario reads top to bottom even
// where it loops. The first failed check prints its message, quits with a non-zero status and stops
// everything after it: a run is good only when it reaches its success line.
#include <deque>
#include <functional>
#include <string>

namespace mervak {

class App;

class ScriptedRun {
public:
    explicit ScriptedRun(App& app) : app_(app) {}

    ScriptedRun& then(std::function<void()> step);
    ScriptedRun& after_frame(std::function<void()> step = {});
    ScriptedRun& wait(double seconds);
    // Polls `done` after every drawn frame; fails with `message` when `limit` seconds pass first.
    ScriptedRun& until(std::function<bool()> done, double limit, std::string message);

    // Runs the steps that need no frame now; the rest follow the frames.
    void start();
    // False (and the run failed) when `ok` is false.
    bool check(bool ok, const std::string& message);
    void fail(const std::string& message);
    bool failed() const { return failed_; }
    bool finished() const { return steps_.empty() && !running_; }

private:
    enum class Kind { Now, AfterFrame, Wait, Until };
    struct Step {
        Kind kind = Kind::Now;
        std::function<void()> run;
        std::function<bool()> done;
        double seconds = 0.0;
        std::string message;
    };
    ScriptedRun& add(Step step);
    void resume();
    void poll_wait(double deadline_ms);
    void poll_until(std::function<bool()> done, double deadline_ms, std::string message);

    App& app_;
    std::deque<Step> steps_;
    std::deque<Step> added_;  // added by the step running now
    bool running_ = false;
    bool in_step_ = false;
    bool failed_ = false;
};

}  // namespace mervak
