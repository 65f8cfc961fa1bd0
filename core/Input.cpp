/*
 * Passes each input event, with its arguments unchanged, to every added listener in the order they
 * were added. Listeners are held as raw pointers and nothing here removes them. A pointer added
 * twice receives each event twice.
 */
#include "core/Input.h"

namespace vorel {

void Input::addListener(IInputListener* listener)
{
    listeners.push_back(listener);
}

void Input::keyDown(int key)
{
    for (IInputListener* l : listeners)
        l->onKeyDown(key);
}

void Input::keyUp(int key)
{
    for (IInputListener* l : listeners)
        l->onKeyUp(key);
}

void Input::mouseDown(int x, int y, int button)
{
    for (IInputListener* l : listeners)
        l->onMouseDown(x, y, button);
}

void Input::mouseUp(int x, int y, int button)
{
    for (IInputListener* l : listeners)
        l->onMouseUp(x, y, button);
}

void Input::mouseMove(int x, int y)
{
    for (IInputListener* l : listeners)
        l->onMouseMove(x, y);
}

} // namespace vorel
