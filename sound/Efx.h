#pragma once
// The entry points of OpenAL's effects extension, fetched by name once a
// context with "ALC_EXT_EFX" is current.

#include <al.h>
#include <efx.h>

namespace vorel::efx {

extern LPALGENEFFECTS genEffects;
extern LPALDELETEEFFECTS deleteEffects;
extern LPALEFFECTI effecti;
extern LPALEFFECTIV effectiv;
extern LPALEFFECTF effectf;
extern LPALEFFECTFV effectfv;
extern LPALGENAUXILIARYEFFECTSLOTS genAuxiliaryEffectSlots;
extern LPALDELETEAUXILIARYEFFECTSLOTS deleteAuxiliaryEffectSlots;
extern LPALAUXILIARYEFFECTSLOTI auxiliaryEffectSloti;
extern LPALAUXILIARYEFFECTSLOTF auxiliaryEffectSlotf;

// Fetches all ten with alGetProcAddress.
void load();

} // namespace vorel::efx
