#pragma once
// An extension of the script interface: the script module hands it its engine
// once, right after registering its own interface.

#include <angelscript.h>

namespace vorel {

class ScriptInitCallback {
public:
    virtual void onScriptInit(AngelScript::asIScriptEngine* engine) = 0;
    virtual ~ScriptInitCallback() {}
};

} // namespace vorel
