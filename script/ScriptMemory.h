#pragma once
// The script engine's memory. The engine builds a new context in place in
// what it allocated without testing for a failed allocation, and it cannot
// release a context whose first Prepare found no memory for its stack. So
// while the host creates a context a failed allocation is thrown instead, and
// while it prepares one a block set aside beforehand stands in: the host gets
// no context, or a prepared one it gives up, rather than a crash.

#include <angelscript.h>

#include <cstddef>

namespace vorel {

// Hands the engine its memory functions; called before an engine is created.
void useScriptMemory();
// What an allocation of size bytes for the engine gives: the memory, or when
// it failed null, the block set aside while a context is prepared, or
// std::bad_alloc thrown while a context is being created.
void* scriptMemoryOrFailure(void* memory, std::size_t size);
// A new context of the engine, or null when there is no memory for one.
AngelScript::asIScriptContext* createScriptContext(AngelScript::asIScriptEngine* engine);
// Prepares a new context to call function; false when it cannot be prepared,
// also for want of memory. The context can be released either way. Main
// thread only.
bool prepareScriptContext(AngelScript::asIScriptContext* context, AngelScript::asIScriptFunction* function);

} // namespace vorel
