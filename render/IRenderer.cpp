/*
 * Defines the global renderer pointer, null until start-up sets it.
 */
#include "render/IRenderer.h"

vorel::IRenderer* renderer = nullptr;
