// Pieces shared by the hint files; not part of the hints' interface.
#pragma once

#include <string>

namespace gloam::hints {

// Registers the `ads` statement.
void install_ads_statement();
// True for the three provider keywords "reelnet", "gatenet" and "flipnet".
bool provider_known(const std::string& name);

}  // namespace gloam::hints
