// The advert providers' settings of this build: the one place they live. Release builds put the
// real identifiers here; these placeholders have the forms the services expect, so a build that
// forgets to replace them fails at the provider, not in the game.
#pragma once

namespace gloam::advert_settings {

// "reelnet" (video): application id (three letters, 18 hex digits) and video zone id (two
// letters, 18 hex digits).
inline constexpr const char* REELNET_APP_ID = "app000000000000000000";
inline constexpr const char* REELNET_ZONE_ID = "vz000000000000000000";
// "gatenet" (interstitial with a ready status): unit id, the service's prefix, a 16-digit
// publisher number, "/" and a 10-digit unit number.
inline constexpr const char* GATENET_UNIT_ID = "gatenet-ad-0000000000000000/0000000000";
// "flipnet" (interstitial with pre-loading): application id (24 hex digits) and signature (40).
inline constexpr const char* FLIPNET_APP_ID = "000000000000000000000000";
inline constexpr const char* FLIPNET_APP_SIGNATURE = "0000000000000000000000000000000000000000";

}  // namespace gloam::advert_settings
