// Where the player's files (saves, settings) are kept beyond the folder the game writes them in.
// On the desktop the folder is the disk and there is nothing more to do; in the browser the
// folder lives in memory and the page copies it to the browser's persistent storage.
#pragma once

namespace gloam::platform {

// Called after every change the files API made to the player's files. Cheap: the browser's
// copy is made once the current frame's changes are all in, as one transaction, so a reload
// in the middle leaves the last complete state.
void storage_changed();

}  // namespace gloam::platform
