// The double-density pictures of an imported photo, made once its five edits are settled: the
// same crop at twice the size, and each patch at twice the size.
#pragma once

#include "Photo.h"

namespace corvana::pack {

/// Fills photo.doubleImage with `sharp` (the photo's crop at twice its size) and each
/// difference's doublePatch: the sharp photo where the edit left the pixels alone and the edit,
/// enlarged, where it changed them, blended over a pixel so no seam shows.
void addImportedDoubles(Photo& photo, Image sharp);

}  // namespace corvana::pack
