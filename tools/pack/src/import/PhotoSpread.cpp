#include "PhotoSpread.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <tuple>

namespace corvana::pack {

namespace {

enum class Tried : signed char { Not, Failed, Good };

class Spread {
  public:
    Spread(int slots, int perLevel, std::size_t photos, const TryShows& tryShows,
           const std::vector<std::size_t>& groups, const std::vector<char>& extras)
        : slots_(static_cast<std::size_t>(slots)),
          perLevel_(static_cast<std::size_t>(perLevel)),
          photos_(photos),
          tryShows_(tryShows),
          groups_(groups),
          extras_(extras),
          tried_(slots_, std::vector<Tried>(photos, Tried::Not)),
          failedInLevel_((slots_ + perLevel_ - 1) / perLevel_, std::vector<char>(photos, 0)),
          shown_(slots_, photos) {}

    // Every slot takes the photos in turn: each repeat is exactly `turns.size()` shows after
    // the last, the most a package of that many photos allows.
    void takeTurns(const std::vector<std::size_t>& turns) {
        std::vector<Show> shows;
        for (std::size_t slot = 0; slot < slots_; ++slot) {
            const std::size_t photo = turns[slot % turns.size()];
            if (mayTry(slot, photo)) shows.push_back({static_cast<int>(slot), photo});
        }
        run(shows);
        for (std::size_t slot = 0; slot < slots_; ++slot) {
            const std::size_t photo = turns[slot % turns.size()];
            shown_[slot] = tried_[slot][photo] == Tried::Good ? photo : photos_;
        }
    }

    // The photos that gave a level wherever they were tried, or were not tried yet.
    std::vector<std::size_t> giving() const {
        std::vector<std::size_t> kept;
        for (std::size_t photo = 0; photo < photos_; ++photo) {
            if (!dropped(photo)) kept.push_back(photo);
        }
        return kept;
    }

    // Each slot left without a photo takes the one whose other shows are farthest from it.
    void fillGaps(std::size_t batch) {
        for (std::size_t slot = 0; slot < slots_; ++slot) {
            if (shown_[slot] != photos_) continue;
            // A show already made good costs nothing; the others are made as needed.
            std::vector<std::size_t> candidates;
            for (std::size_t photo = 0; photo < photos_; ++photo) {
                if (mayTry(slot, photo) || tried_[slot][photo] == Tried::Good)
                    candidates.push_back(photo);
            }
            // A photo already in the level only when no other is left; one that never gave a
            // level after all that did; then the farthest from its other shows, then the one
            // shown least.
            auto key = [&](std::size_t photo) {
                return std::tuple(inLevel(slot, photo), dropped(photo),
                                  std::numeric_limits<std::size_t>::max() - gap(slot, photo),
                                  uses(photo), photo);
            };
            std::sort(candidates.begin(), candidates.end(),
                      [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
            for (std::size_t from = 0; from < candidates.size() && shown_[slot] == photos_;) {
                std::size_t to = from;
                std::vector<Show> shows;
                for (; to < candidates.size() && shows.size() < batch; ++to) {
                    if (tried_[slot][candidates[to]] == Tried::Not)
                        shows.push_back({static_cast<int>(slot), candidates[to]});
                }
                run(shows);
                for (std::size_t c = from; c < to; ++c) {
                    if (tried_[slot][candidates[c]] == Tried::Good) {
                        shown_[slot] = candidates[c];
                        break;
                    }
                }
                from = to;
            }
        }
    }

    const std::vector<std::size_t>& shown() const { return shown_; }

  private:
    std::size_t levelOf(std::size_t slot) const { return slot / perLevel_; }

    // A photo that failed a level is not tried in it again: it seldom does better there, and
    // each try costs a full search for edits.
    bool mayTry(std::size_t slot, std::size_t photo) const {
        return tried_[slot][photo] == Tried::Not && !failedInLevel_[levelOf(slot)][photo] &&
               !(!extras_.empty() && extras_[photo] && dropped(photo));
    }

    void run(const std::vector<Show>& shows) {
        if (shows.empty()) return;
        const std::vector<bool> good = tryShows_(shows, shown_);
        for (std::size_t i = 0; i < shows.size(); ++i) {
            const auto slot = static_cast<std::size_t>(shows[i].slot);
            const bool ok = i < good.size() && good[i];
            tried_[slot][shows[i].photo] = ok ? Tried::Good : Tried::Failed;
            if (!ok) failedInLevel_[levelOf(slot)][shows[i].photo] = 1;
        }
    }

    bool dropped(std::size_t photo) const {
        bool triedAny = false;
        for (const std::vector<Tried>& slot : tried_) {
            if (slot[photo] == Tried::Good) return false;
            triedAny |= slot[photo] == Tried::Failed;
        }
        return triedAny;
    }

    std::size_t groupOf(std::size_t photo) const {
        return groups_.empty() ? photo : groups_[photo];
    }

    bool inLevel(std::size_t slot, std::size_t photo) const {
        const std::size_t first = levelOf(slot) * perLevel_;
        for (std::size_t s = first; s < std::min(slots_, first + perLevel_); ++s) {
            if (shown_[s] != photos_ && groupOf(shown_[s]) == groupOf(photo)) return true;
        }
        return false;
    }

    // Shows between `slot` and the nearest other show of `photo`; the most when it has none.
    std::size_t gap(std::size_t slot, std::size_t photo) const {
        std::size_t nearest = std::numeric_limits<std::size_t>::max();
        for (std::size_t s = 0; s < slots_; ++s) {
            if (shown_[s] == photo) nearest = std::min(nearest, s > slot ? s - slot : slot - s);
        }
        return nearest;
    }

    std::size_t uses(std::size_t photo) const {
        return static_cast<std::size_t>(std::count(shown_.begin(), shown_.end(), photo));
    }

    std::size_t slots_, perLevel_, photos_;
    const TryShows& tryShows_;
    const std::vector<std::size_t>& groups_;
    const std::vector<char>& extras_;
    std::vector<std::vector<Tried>> tried_;
    std::vector<std::vector<char>> failedInLevel_;
    std::vector<std::size_t> shown_;
};

}  // namespace

std::vector<std::size_t> spreadPhotos(int slots, int perLevel, std::size_t photos,
                                      std::size_t batch, const TryShows& tryShows,
                                      const std::vector<std::size_t>& groups,
                                      const std::vector<char>& extras) {
    if (slots <= 0 || perLevel <= 0) return {};
    Spread spread(slots, perLevel, photos, tryShows, groups, extras);
    if (photos == 0) return spread.shown();
    std::vector<std::size_t> everyPhoto(photos);
    std::iota(everyPhoto.begin(), everyPhoto.end(), std::size_t{0});
    spread.takeTurns(everyPhoto);
    // Photos that gave no level drop out of the turns, so the rest repeat evenly; with enough
    // photos left to show each once, the slots they failed take unshown ones instead.
    const std::vector<std::size_t> giving = spread.giving();
    if (!giving.empty() && giving.size() < photos &&
        giving.size() < static_cast<std::size_t>(slots)) {
        // The new turns keep each photo that gave a level in its first place, and the places of
        // those dropped go to the giving photos past the turns' end: fewer shows to make again.
        std::vector<std::size_t> turns(giving.begin(), giving.end());
        auto past = std::find_if(giving.begin(), giving.end(),
                                 [&](std::size_t photo) { return photo >= giving.size(); });
        for (std::size_t place = 0; place < turns.size(); ++place) {
            const bool kept = std::binary_search(giving.begin(), giving.end(), place);
            turns[place] = kept ? place : *past++;
        }
        spread.takeTurns(turns);
    }
    spread.fillGaps(std::max<std::size_t>(batch, 1));
    return spread.shown();
}

}  // namespace corvana::pack
