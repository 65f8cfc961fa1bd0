/*
 * Holds the effects extension's ten entry points as function pointers, null until load fills them
 * by name through alGetProcAddress; callers go through these pointers instead of linking the
 * functions directly.
 */
#include "sound/Efx.h"

namespace vorel::efx {

LPALGENEFFECTS genEffects = nullptr;
LPALDELETEEFFECTS deleteEffects = nullptr;
LPALEFFECTI effecti = nullptr;
LPALEFFECTIV effectiv = nullptr;
LPALEFFECTF effectf = nullptr;
LPALEFFECTFV effectfv = nullptr;
LPALGENAUXILIARYEFFECTSLOTS genAuxiliaryEffectSlots = nullptr;
LPALDELETEAUXILIARYEFFECTSLOTS deleteAuxiliaryEffectSlots = nullptr;
LPALAUXILIARYEFFECTSLOTI auxiliaryEffectSloti = nullptr;
LPALAUXILIARYEFFECTSLOTF auxiliaryEffectSlotf = nullptr;

namespace {

// Casts the untyped address that alGetProcAddress returns to the pointer type being filled; a name
// the implementation lacks leaves that pointer null.
template <class Function>
void fetch(Function& function, const char* name)
{
    function = reinterpret_cast<Function>(alGetProcAddress(name));
}

} // namespace

void load()
{
    fetch(genEffects, "alGenEffects");
    fetch(deleteEffects, "alDeleteEffects");
    fetch(effecti, "alEffecti");
    fetch(effectiv, "alEffectiv");
    fetch(effectf, "alEffectf");
    fetch(effectfv, "alEffectfv");
    fetch(genAuxiliaryEffectSlots, "alGenAuxiliaryEffectSlots");
    fetch(deleteAuxiliaryEffectSlots, "alDeleteAuxiliaryEffectSlots");
    fetch(auxiliaryEffectSloti, "alAuxiliaryEffectSloti");
    fetch(auxiliaryEffectSlotf, "alAuxiliaryEffectSlotf");
}

} // namespace vorel::efx
