// Where each frame's input comes from: the window is read until it has nothing more
// in a round of asking, not again after each replayed or played event (every read
// goes to the display's socket), and what it has later is read in the next round.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "backend/NullBackend.h"
#include "replay/InputSources.h"
#include "replay/Recorder.h"

namespace {

using eng::backend::InputEvent;
using Type = InputEvent::Type;

class CountingHost : public eng::backend::NullHost {
public:
    bool pollEvent(InputEvent& event) override {
        ++asked;
        if (live.empty()) return false;
        event = live.front();
        live.pop_front();
        return true;
    }
    std::deque<InputEvent> live;
    int asked = 0;
};

class CountingBackend : public eng::backend::NullBackend {
public:
    eng::backend::Host& host() override { return counting; }
    CountingHost counting;
};

InputEvent touch(Type type) {
    InputEvent event;
    event.type = type;
    event.point = {100, 200};
    return event;
}

TEST(InputSources, TheWindowIsReadOnceARoundAfterItRunsDryAndAgainInTheNext) {
    Recorder recorder;
    Recorder::Script script;
    script.events = {{0, touch(Type::TOUCH_BEGAN)}, {0, touch(Type::TOUCH_ENDED)}};
    recorder.setReplay(script);
    InputSources sources(recorder);
    auto machine = std::make_unique<CountingBackend>();
    CountingHost& window = machine->counting;
    window.live.push_back(touch(Type::QUIT));
    auto backend = sources.wrap(std::move(machine));

    InputEvent event;
    std::vector<Type> handed;
    while (sources.pollEvent(event)) handed.push_back(event.type);
    // The window's close first, then the recording's events due now.
    EXPECT_EQ(handed, (std::vector<Type>{Type::QUIT, Type::TOUCH_BEGAN, Type::TOUCH_ENDED}));
    EXPECT_EQ(window.asked, 2);  // the close, then once more to find it empty

    window.live.push_back(touch(Type::QUIT));
    ASSERT_TRUE(sources.pollEvent(event));
    EXPECT_EQ(event.type, Type::QUIT);
    EXPECT_FALSE(sources.pollEvent(event));
}

}  // namespace
