/*
 * Script addref and release behaviours that change the RCBase count of the call's object, and a
 * helper that registers both on a type.
 */
#include "script/ReferenceBehaviours.h"

#include "core/RCBase.h"
#include "script/MemberAdapter.h"

using namespace AngelScript;

namespace vorel {

void scriptAddRef(asIScriptGeneric* generic)
{
    objectOf<RCBase>(generic)->addRef();
}

void scriptRelease(asIScriptGeneric* generic)
{
    objectOf<RCBase>(generic)->release();
}

void registerReferenceBehaviours(ScriptRegistrar& r, const char* type)
{
    r.behaviour(type, asBEHAVE_ADDREF, "void f()", scriptAddRef);
    r.behaviour(type, asBEHAVE_RELEASE, "void f()", scriptRelease);
}

} // namespace vorel
