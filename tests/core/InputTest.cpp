/*
 * Tests that Input forwards each key and mouse event to every registered IInputListener, in the
 * order the listeners were added. RecordingListener writes each call as its name, the event and
 * its arguments into one shared Calls vector. The order across listeners therefore shows up as a
 * single sequence.
 */
#include "core/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

struct RecordingListener : vorel::IInputListener {
    RecordingListener(std::string name, Calls& calls) : name(std::move(name)), calls(calls) {}
    void onKeyUp(int key) override { record("keyUp " + std::to_string(key)); }
    void onKeyDown(int key) override { record("keyDown " + std::to_string(key)); }
    void onMouseDown(int x, int y, int button) override { record("mouseDown " + position(x, y, button)); }
    void onMouseUp(int x, int y, int button) override { record("mouseUp " + position(x, y, button)); }
    void onMouseMove(int x, int y) override { record("mouseMove " + std::to_string(x) + "," + std::to_string(y)); }

    static std::string position(int x, int y, int button)
    {
        return std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(button);
    }
    // Prefixing the listener's name lets one shared vector tell apart which listener heard each
    // event.
    void record(const std::string& event) { calls.push_back(name + " " + event); }

    std::string name;
    Calls& calls;
};

TEST(Input, EveryEventReachesEveryListenerInTheOrderAdded)
{
    Calls calls;
    RecordingListener first("first", calls), second("second", calls);
    vorel::Input input;
    input.addListener(&first);
    input.addListener(&second);

    input.keyDown(65);
    input.keyUp(257);
    // In the recorded strings, MOUSE_LEFT appears as 0 and MOUSE_X2 as 4.
    input.mouseDown(10, 20, vorel::MOUSE_LEFT);
    input.mouseUp(10, 21, vorel::MOUSE_X2);
    input.mouseMove(1279, 719);

    EXPECT_EQ(calls, (Calls{"first keyDown 65", "second keyDown 65", "first keyUp 257", "second keyUp 257",
                            "first mouseDown 10,20 0", "second mouseDown 10,20 0", "first mouseUp 10,21 4",
                            "second mouseUp 10,21 4", "first mouseMove 1279,719", "second mouseMove 1279,719"}));
}

TEST(Input, AListenerAddedTwiceHearsEveryEventTwice)
{
    Calls calls;
    RecordingListener listener("l", calls);
    vorel::Input input;
    // An event sent before any listener is added reaches nobody. Adding the same pointer twice is
    // not deduplicated, so keyDown 2 is recorded twice.
    input.keyDown(1);
    input.addListener(&listener);
    input.addListener(&listener);
    input.keyDown(2);
    EXPECT_EQ(calls, (Calls{"l keyDown 2", "l keyDown 2"}));
}

} // namespace
