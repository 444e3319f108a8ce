// The surface entry: the host calls it every time its drawing surface has been created, with
// the surface size in pixels. The first call starts the game; later calls only restore the
// graphics state (textures from their files) and post "event_come_to_foreground".
#pragma once

namespace corvana {

void surfaceCreated(int widthPixels, int heightPixels);

}  // namespace corvana
