/*
 * Defines the global text factory pointer; it holds null until start-up assigns a renderer's
 * factory.
 */
#include "render/TextFactory.h"

vorel::TextFactory* textFactory = nullptr;
