// The rooms of the shipped content (one file each under game/rooms), for the tests that play every
// one of them.
#pragma once

namespace gloam::test {

inline constexpr const char* SHIPPED_ROOMS[] = {
    "corridor", "ward",      "washroom", "office", "stairwell", "cellar", "boiler",
    "chapel",   "reliquary", "crypt",    "gate",   "reality",   "info"};

}  // namespace gloam::test
