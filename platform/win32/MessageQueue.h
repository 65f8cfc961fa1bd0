#pragma once
// The thread's message queue: SDL events translated into the messages Windows
// would deliver for them, plus posted messages, in arrival order.

#include "platform/win32/User.h"

#include <SDL.h>

#include <bitset>
#include <deque>
#include <mutex>

namespace vorel::win32 {

class MessageQueue {
public:
    static MessageQueue& instance();

    // Moves every pending SDL event into the queue as messages.
    void pumpEvents();
    // The first message for the window (null: any) within [filterMin, filterMax]
    // (both 0: any); removed when remove is set.
    bool peek(MSG* message, HWND window, UINT filterMin, UINT filterMax, bool remove);
    void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LONG lastMessageTime() const;

private:
    void translate(const SDL_Event& event);
    void translateMotion(const SDL_MouseMotionEvent& event);
    // Drops the move just queued for the window: SDL's move to the border that
    // comes with the pointer leaving a window it does not hold.
    void dropLeavingMove(HWND window);
    void translateWindowEvent(const SDL_WindowEvent& event);
    // Deactivates the window that lost the focus once the window manager no
    // longer names it active.
    void settleFocusLoss();
    void translateKey(const SDL_KeyboardEvent& event);
    void translateButton(const SDL_MouseButtonEvent& event);
    void push(HWND window, UINT message, WPARAM wParam, LPARAM lParam, Uint32 time);
    WPARAM mouseKeyFlags() const;

    mutable std::mutex mutex_;
    std::deque<MSG> messages_;
    LONG lastTime_ = 0;
    // Input state as the translated messages saw it.
    Uint32 buttons_ = 0;
    std::bitset<SDL_NUM_SCANCODES> keysDown_;
    bool altAlone_ = false;
    // The last event was a move to the border without a button or capture.
    bool lastWasBorderMove_ = false;
    // The window that lost the focus while the window manager still named it
    // active; null when none.
    HWND focusLeft_ = nullptr;
};

}  // namespace vorel::win32
