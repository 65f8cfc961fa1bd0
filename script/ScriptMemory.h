#pragma once
// The script engine's memory. The engine builds a new context in place in
// what it allocated without testing for a failed allocation, so while the host
// creates a context a failed allocation is thrown instead, and the host gets
// no context rather than a crash.

#include <angelscript.h>

#include <cstddef>

namespace vorel {

// Hands the engine its memory functions; called before an engine is created.
void useScriptMemory();
// What an allocation for the engine gives: the memory, or null when it
// failed, thrown as std::bad_alloc while a context is being created.
void* scriptMemoryOrFailure(void* memory);
// A new context of the engine, or null when there is no memory for one.
AngelScript::asIScriptContext* createScriptContext(AngelScript::asIScriptEngine* engine);

} // namespace vorel
