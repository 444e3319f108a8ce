// Which photo each show of a package is. With fewer photos than shows a photo repeats; its
// shows are kept as far apart as the count of photos that give levels allows, and never two in
// one level while there are enough photos. Whether a photo gives a level depends on the level
// and on the show's own edits, so it is learnt by trying.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace corvana::pack {

struct Show {
    int slot = 0;
    std::size_t photo = 0;
};

/// Makes each of `shows` (together) and tells for each whether it gave a level. `shown` is the
/// photo each slot shows so far (the photo count where none yet): a show made good elsewhere
/// counts as kept while its slot shows it or still shows nothing.
using TryShows = std::function<std::vector<bool>(const std::vector<Show>& shows,
                                                 const std::vector<std::size_t>& shown)>;

/// The photo each of `slots` shows, `perLevel` slots a level, from `photos` photos; `photos`
/// where no photo gave that slot a level. Shows that must replace a failed one are tried
/// `batch` at a time, the first good one in order kept, so the result does not depend on the
/// batch. No show is tried twice. Photos of one `groups` entry (squares of one file; empty:
/// each photo its own) count as one where a level takes a photo it does not hold yet.
/// `extras` (empty: none) marks photos that are not tried again once they failed where they
/// were tried and gave no level anywhere.
std::vector<std::size_t> spreadPhotos(int slots, int perLevel, std::size_t photos,
                                      std::size_t batch, const TryShows& tryShows,
                                      const std::vector<std::size_t>& groups = {},
                                      const std::vector<char>& extras = {});

}  // namespace corvana::pack
