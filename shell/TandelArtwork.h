#pragma once

namespace displays {

// Registers the tablet sidebar and touch-strip artwork (the assets "TandelSidebar" and
// "TandelFendrow"), once; a later call keeps what is registered.
void registerTandelArtwork();

}  // namespace displays
