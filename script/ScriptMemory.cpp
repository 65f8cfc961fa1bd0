#include "script/ScriptMemory.h"

#include <cstdlib>
#include <new>
#include <utility>

using namespace AngelScript;

namespace vorel {

namespace {

thread_local bool creatingContext = false;

// The block that stands in for a context's first stack while it is prepared,
// and whether a Prepare is running.
void* stackReserve = nullptr;
std::size_t stackReserveSize = 0;
bool preparingContext = false;

void* allocateScriptMemory(std::size_t size)
{
    return scriptMemoryOrFailure(std::malloc(size), size);
}

} // namespace

void useScriptMemory()
{
    asSetGlobalMemoryFunctions(allocateScriptMemory, std::free);
}

void* scriptMemoryOrFailure(void* memory, std::size_t size)
{
    if (!memory && preparingContext && size <= stackReserveSize)
        memory = std::exchange(stackReserve, nullptr);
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

bool prepareScriptContext(asIScriptContext* context, asIScriptFunction* function)
{
    // A new context's first Prepare allocates its stack of this size.
    const auto stackSize = static_cast<std::size_t>(context->GetEngine()->GetEngineProperty(asEP_INIT_STACK_SIZE));
    if (stackSize > stackReserveSize) {
        std::free(std::exchange(stackReserve, nullptr));
        stackReserveSize = stackSize;
    }
    if (!stackReserve)
        stackReserve = std::malloc(stackReserveSize);
    if (!stackReserve)
        return false;
    preparingContext = true;
    const int result = context->Prepare(function);
    preparingContext = false;
    // A context prepared on the reserve found memory short: it is given up.
    return result >= 0 && stackReserve;
}

} // namespace vorel
