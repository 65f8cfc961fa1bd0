#include "script/ScriptMemory.h"

#include <cstdlib>
#include <new>

using namespace AngelScript;

namespace vorel {

namespace {

thread_local bool creatingContext = false;

void* allocateScriptMemory(std::size_t size)
{
    return scriptMemoryOrFailure(std::malloc(size));
}

} // namespace

void useScriptMemory()
{
    asSetGlobalMemoryFunctions(allocateScriptMemory, std::free);
}

void* scriptMemoryOrFailure(void* memory)
{
    if (!memory && creatingContext)
        throw std::bad_alloc();
    return memory;
}

asIScriptContext* createScriptContext(asIScriptEngine* engine)
{
    creatingContext = true;
    asIScriptContext* context = nullptr;
    try {
        context = engine->CreateContext();
    } catch (const std::bad_alloc&) {
        context = nullptr;
    }
    creatingContext = false;
    return context;
}

} // namespace vorel
