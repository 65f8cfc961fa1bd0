/*
 * Checks ScriptRegistrar against a real AngelScript engine: the lines it records for each kind of
 * registration, and how PassedHandle and returnHandle count references. The generic functions
 * below stand in for native code and leave what they saw in globals that the tests read
 * afterwards.
 */
#include "core/RCBase.h"
#include "script/ScriptAdapter.h"
#include "script/ScriptRegistrar.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

using namespace AngelScript;
using testing::ElementsAre;

namespace vorel {
namespace {

// Sets the flag it was given when destroyed, so a test can see its last reference go.
struct Counted : RCBase {
    explicit Counted(bool& deleted) : deleted(deleted) {}
    ~Counted() override { deleted = true; }
    bool& deleted;
};

void nothing(asIScriptGeneric*) {}

// Keeps the handle argument 0 for the length of the call.
Counted* keptDuringCall = nullptr;
int countDuringCall = 0;
// A null argument leaves the pointer null and the count -1; the handle gives the argument's
// reference back when it goes out of scope at return.
void keep(asIScriptGeneric* generic)
{
    PassedHandle<Counted> handle(generic, 0);
    keptDuringCall = handle.get();
    countDuringCall = handle ? handle->getRefCount() : -1;
}

Counted* made = nullptr;
void make(asIScriptGeneric* generic)
{
    // returnHandle adds the reference that the script will later release.
    returnHandle(generic, made);
}

void addRef(asIScriptGeneric* generic)
{
    static_cast<Counted*>(generic->GetObject())->addRef();
}

void release(asIScriptGeneric* generic)
{
    static_cast<Counted*>(generic->GetObject())->release();
}

struct EngineDeleter {
    void operator()(asIScriptEngine* engine) const { engine->ShutDownAndRelease(); }
};

class TypesRegistrarTest : public testing::Test {
protected:
    // Runs the body of a function "void run()" in a module of its own.
    void run(const std::string& body)
    {
        // Each run replaces the previous test module, and a failed build stops the test before a
        // context is made.
        asIScriptModule* module = engine->GetModule("test", asGM_ALWAYS_CREATE);
        module->AddScriptSection("test", ("void run() {" + body + "}").c_str());
        ASSERT_GE(module->Build(), 0);
        asIScriptContext* context = engine->CreateContext();
        context->Prepare(module->GetFunctionByDecl("void run()"));
        EXPECT_EQ(context->Execute(), asEXECUTION_FINISHED);
        context->Release();
    }

    std::unique_ptr<asIScriptEngine, EngineDeleter> engine{asCreateScriptEngine()};
    ScriptRegistrar registrar{engine.get()};
};

TEST_F(TypesRegistrarTest, RecordsEveryKindInTheInterfaceListFormat)
{
    registrar.enumType("Align");
    registrar.enumValue("Align", "BOTTOM", 3);
    registrar.objectType("Thing", asOBJ_REF);
    registrar.behaviour("Thing", asBEHAVE_FACTORY, "Thing@ f()", make);
    registrar.behaviour("Thing", asBEHAVE_ADDREF, "void f()", addRef);
    registrar.behaviour("Thing", asBEHAVE_RELEASE, "void f()", release);
    registrar.method("Thing", "const float get_x()", nothing);
    registrar.objectType("Settings", asOBJ_REF | asOBJ_NOHANDLE);

    // Kind, type and text are joined by tabs; the enum's own line has empty text, and each
    // behaviour names its kind before the declaration.
    EXPECT_THAT(registrar.declarations(),
                ElementsAre("enum\tAlign\t", "enumvalue\tAlign\tBOTTOM = 3", "type\tThing\tasOBJ_REF",
                            "behaviour\tThing\tfactory: Thing@ f()", "behaviour\tThing\taddref: void f()",
                            "behaviour\tThing\trelease: void f()", "method\tThing\tconst float get_x()",
                            "type\tSettings\tasOBJ_REF | asOBJ_NOHANDLE"));
    int bottom = 0;
    // The value must also reach the engine, not only the record.
    engine->GetTypeInfoByName("Align")->GetEnumValueByIndex(0, &bottom);
    EXPECT_EQ(bottom, 3);
}

// The handle a script passes comes with a reference; the returned one takes one.
TEST_F(TypesRegistrarTest, PassedHandlesAreGivenBackAndReturnedHandlesAddTheScriptsReference)
{
    registrar.objectType("Thing", asOBJ_REF);
    registrar.behaviour("Thing", asBEHAVE_FACTORY, "Thing@ f()", make);
    registrar.behaviour("Thing", asBEHAVE_ADDREF, "void f()", addRef);
    registrar.behaviour("Thing", asBEHAVE_RELEASE, "void f()", release);
    registrar.function("void keep(Thing@ thing)", keep);

    bool deleted = false;
    // No C++ owner keeps this object, so the end of run must delete it; the last keep got null, so
    // the count reads -1.
    made = new Counted(deleted);
    run("Thing@ thing = Thing(); keep(thing); keep(null);");
    EXPECT_EQ(countDuringCall, -1);
    EXPECT_TRUE(deleted);

    deleted = false;
    // held keeps the second object alive; a count of 1 after run shows that every reference the
    // script and keep took was given back.
    RCRef<Counted> held(new Counted(deleted));
    made = held.get();
    run("Thing@ thing = Thing(); keep(thing);");
    EXPECT_EQ(keptDuringCall, held.get());
    EXPECT_EQ(held->getRefCount(), 1);
    EXPECT_FALSE(deleted);
}

} // namespace
} // namespace vorel
