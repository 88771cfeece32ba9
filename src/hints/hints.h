// Hints and adverts: a room's hints, bought by agreeing to watch an advert, and the start-up of
// the three advert services ("reelnet" video, "gatenet" and "flipnet" interstitials).
#pragma once

#include <string>

#include "runtime/instance.h"

namespace gloam {

// A room offers at most this many hints.
constexpr double HINTS_MAX = 5;
inline constexpr const char* HINT_QUESTION = "To see a hint you need to see an ads";
// The controller's alarm that runs the bought hint, one step after its advert.
constexpr int HINT_ALARM = 5;

// Sets up the services of the platform the game runs on (Android: all three; iOS: "flipnet";
// elsewhere none). The first step of the game's start-up.
void advert_start();
// The video advert of every start, shown while the settings are read (when the platform has the
// video service).
void hints_startup_video();
// "menu=hints": asks whether the player will watch an advert for a hint, while hints are left.
void hints_menu(rt::Instance* self);
// Shows an advert of `provider` and sets alarm `slot` of `self` to fire next step; false (and
// nothing done) for an unknown provider.
bool ads_show(rt::Instance* self, const std::string& provider, int slot);

// Registers the `ads` statement, "menu=hints", the hint answer, alarm 5 and the advert start-up.
void install_hints();

}  // namespace gloam
