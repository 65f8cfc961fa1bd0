/*
 * Registers Sound for scripts as a reference-counted type whose only methods stop a playing sound
 * and report whether it has finished.
 */
#include "script/ScriptTypes.h"

#include "script/MemberAdapter.h"
#include "script/ReferenceBehaviours.h"
#include "sound/ISound.h"

using namespace AngelScript;

namespace vorel {

void registerSoundType(ScriptRegistrar& r)
{
    r.objectType("Sound", asOBJ_REF);
    registerReferenceBehaviours(r, "Sound");
    r.method("Sound", "void stop()", methodAdapter<&ISound::stop>);
    r.method("Sound", "bool get_finished()", methodAdapter<&ISound::get_finished>);
}

} // namespace vorel
