// Full-screen effects of the controller: the title card, fades, the flash, the shake and the
// looping alarm light. The FX statement starts one; the statements behind it become the effect's
// continuation and run when it ends (a flash: eight steps after it starts).
#pragma once

#include <string>

#include "controller/state.h"

namespace gloam {

// The name of the looping alarm sound, and the statement that brings the alarm back after an
// effect that replaced it.
inline constexpr const char* ALARM_SOUND = "sound_alarm";
inline constexpr const char* ALARM_RESUME = "FX=alarm,1";
// Priority of the alarm sound (the voice channel's; a higher number wins).
constexpr int ALARM_SOUND_PRIORITY = 2;
// A flash runs its continuation this many steps after it starts.
constexpr int FLASH_CONTINUATION_STEP = 8;

// Starts an effect of `seconds` × R steps: sets FX_step and FX_step_max. Lengths below 0 (and
// numbers that are not finite) would never count down to their end, so they become 0: such an
// effect ends in the next step of the effect machine.
void fx_set_length(ControllerState& c, double seconds);

// The effect machine: runs once per controller step, before the radar and the keys.
void fx_step();

// The remaining fraction FX_step / FX_step_max the overlays draw (0 for an effect of no length).
double fx_fraction(const ControllerState& c);

// The effect overlay, in the controller's draw-end pass (effect_overlay.cpp).
void fx_draw_overlay();

// Registers the FX statement, the effect machine's step and the overlay.
void install_fx();

}  // namespace gloam
