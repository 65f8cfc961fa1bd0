#pragma once
// Distributes input events to its listeners, in the order they were added.

#include "core/IInputListener.h"

#include <vector>

namespace vorel {

class Input {
public:
    virtual ~Input() = default;

    void addListener(IInputListener* listener);
    void keyDown(int key);
    void keyUp(int key);
    void mouseDown(int x, int y, int button);
    void mouseUp(int x, int y, int button);
    void mouseMove(int x, int y);

private:
    std::vector<IInputListener*> listeners;
};

} // namespace vorel
