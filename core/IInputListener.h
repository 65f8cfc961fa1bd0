#pragma once
// Receives the engine's input events: keys as KeyCode, positions in the virtual
// screen, buttons as MouseButton.

namespace vorel {

enum MouseButton { MOUSE_LEFT = 0, MOUSE_RIGHT = 1, MOUSE_MIDDLE = 2, MOUSE_X1 = 3, MOUSE_X2 = 4 };

class IInputListener {
public:
    virtual ~IInputListener() = default;
    virtual void onKeyUp(int key) = 0;
    virtual void onKeyDown(int key) = 0;
    virtual void onMouseDown(int x, int y, int button) = 0;
    virtual void onMouseUp(int x, int y, int button) = 0;
    virtual void onMouseMove(int x, int y) = 0;
};

} // namespace vorel
