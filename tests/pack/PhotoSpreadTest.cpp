// Which photo each show of a package is: repeats as far apart as the photos that give levels
// allow, never twice in a level while there are three of them, the same whatever the batch.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>

#include "Photo.h"
#include "PhotoSpread.h"

namespace corvana::pack {
namespace {

constexpr int kSlots = kLevels * kImages;
constexpr std::size_t kNoRepeat = std::numeric_limits<std::size_t>::max();

// Whether `photo` gives a level in `slot`; every show is made once at most.
using Gives = std::function<bool(int slot, std::size_t photo)>;

std::vector<std::size_t> spread(std::size_t photos, std::size_t batch, const Gives& gives,
                                std::size_t* showsMade = nullptr) {
    std::set<std::pair<int, std::size_t>> made;
    return spreadPhotos(kSlots, kImages, photos, batch,
                        [&](const std::vector<Show>& shows, const std::vector<std::size_t>&) {
                            std::vector<bool> good;
                            for (const Show& show : shows) {
                                EXPECT_TRUE(made.emplace(show.slot, show.photo).second)
                                    << "photo " << show.photo << " tried twice in slot "
                                    << show.slot;
                                good.push_back(gives(show.slot, show.photo));
                            }
                            if (showsMade) *showsMade = made.size();
                            return good;
                        });
}

// Fewest shows between two shows of one photo.
std::size_t closestRepeat(const std::vector<std::size_t>& shown) {
    std::size_t closest = kNoRepeat;
    for (std::size_t a = 0; a < shown.size(); ++a) {
        for (std::size_t b = a + 1; b < shown.size(); ++b) {
            if (shown[a] == shown[b]) closest = std::min(closest, b - a);
        }
    }
    return closest;
}

bool repeatsInALevel(const std::vector<std::size_t>& shown) {
    for (std::size_t level = 0; level < kLevels; ++level) {
        const auto first = shown.begin() + static_cast<std::ptrdiff_t>(level * kImages);
        const std::set<std::size_t> distinct(first, first + kImages);
        if (distinct.size() < kImages) return true;
    }
    return false;
}

struct Folder {
    std::size_t photos;
    std::set<std::size_t> neverGive;  // photos that give no level anywhere
    std::size_t closest;              // the farthest apart repeats can be
};

TEST(PhotoSpread, KeepsRepeatsAsFarApartAsThePhotosAllow) {
    const Folder folders[] = {
        {1, {}, 1},
        {2, {}, 2},
        {3, {}, 3},
        {5, {}, 5},
        {8, {}, 8},
        {23, {}, 23},
        {24, {}, kNoRepeat},
        {30, {}, kNoRepeat},
        {2, {0}, 1},
        {5, {0}, 4},
        {12, {1, 4, 7, 10}, 8},
        {30, {3, 17}, kNoRepeat},
    };
    for (const Folder& folder : folders) {
        SCOPED_TRACE(testing::Message()
                     << folder.photos << " photos, " << folder.neverGive.size() << " giving none");
        const Gives gives = [&](int, std::size_t photo) {
            return folder.neverGive.count(photo) == 0;
        };
        const std::vector<std::size_t> shown = spread(folder.photos, 1, gives);
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(kSlots));
        EXPECT_EQ(closestRepeat(shown), folder.closest);
        const std::size_t giving = folder.photos - folder.neverGive.size();
        EXPECT_EQ(repeatsInALevel(shown), giving < kImages);
        std::vector<int> uses(folder.photos, 0);
        for (const std::size_t photo : shown) {
            ASSERT_LT(photo, folder.photos);  // every slot has a photo that gives a level
            EXPECT_EQ(folder.neverGive.count(photo), 0u) << photo;
            ++uses[photo];
        }
        if (giving <= kSlots) {
            std::vector<int> givingUses;
            for (std::size_t p = 0; p < folder.photos; ++p)
                if (!folder.neverGive.count(p)) givingUses.push_back(uses[p]);
            const auto [fewest, most] = std::minmax_element(givingUses.begin(), givingUses.end());
            EXPECT_LE(*most - *fewest, 1);
        }
        EXPECT_EQ(spread(folder.photos, 3, gives), shown) << "depends on the batch";
    }
}

TEST(PhotoSpread, AShowThatFailsOneLevelTakesThePhotoFarthestFromItsOtherShows) {
    // Eight photos take turns; the third gives no level 7 (slot 18), so another photo fills
    // it. Photo 6 (shown in slots 14 and 22) is the farthest from its other shows.
    const Gives gives = [](int slot, std::size_t photo) { return !(photo == 2 && slot / 3 == 6); };
    const std::vector<std::size_t> shown = spread(8, 2, gives);
    EXPECT_EQ(closestRepeat(shown), 4u);
    EXPECT_FALSE(repeatsInALevel(shown));
    EXPECT_EQ(shown[18], 6u);
}

TEST(PhotoSpread, ALevelTakesASquareOfAnotherFileBeforeOneOfAFileItHolds) {
    // Six photos take turns; photo 1 gives no level 1. Photo 5 is the farthest from its other
    // shows, but it is a square of photo 0's file, which level 1 holds already.
    const auto fill = [](const std::vector<std::size_t>& groups) {
        return spreadPhotos(
            kSlots, kImages, 6, 1,
            [](const std::vector<Show>& shows, const std::vector<std::size_t>&) {
                std::vector<bool> good;
                for (const Show& show : shows) good.push_back(!(show.photo == 1 && show.slot < 3));
                return good;
            },
            groups);
    };
    EXPECT_EQ(fill({})[1], 5u);
    EXPECT_EQ(fill({0, 1, 2, 3, 4, 0})[1], 4u);
}

TEST(PhotoSpread, AnExtraPhotoThatFailedIsNotTriedInOtherLevels) {
    // Six photos give three shows each; photo 6 gives none. Its turns fail in levels 3, 5 and
    // 7; as an extra it is not tried again in the levels left short of photos.
    const auto triesOfTheFailing = [](const std::vector<char>& extras) {
        int tries = 0;
        spreadPhotos(
            kSlots, kImages, 7, 1,
            [&](const std::vector<Show>& shows, const std::vector<std::size_t>& shown) {
                std::vector<bool> good;
                for (const Show& show : shows) {
                    tries += show.photo == 6;
                    good.push_back(show.photo != 6 &&
                                   std::count(shown.begin(), shown.end(), show.photo) < 3);
                }
                return good;
            },
            {}, extras);
        return tries;
    };
    EXPECT_GT(triesOfTheFailing({}), 3);
    EXPECT_EQ(triesOfTheFailing({0, 0, 0, 0, 0, 0, 1}), 3);
}

TEST(PhotoSpread, APhotoDroppingOutCostsFewShowsMadeAgain) {
    // Each show made is a full search for edits: the turns without the dropped photo keep the
    // others where they were, and only its places and the wrapped end are made again.
    std::size_t made = 0;
    const std::vector<std::size_t> shown = spread(
        24, 2, [](int, std::size_t photo) { return photo != 5; }, &made);
    EXPECT_EQ(closestRepeat(shown), 23u);
    EXPECT_LE(made, 24u + 3u);
}

TEST(PhotoSpread, LeavesASlotNoPhotoGivesEmpty) {
    const std::vector<std::size_t> shown =
        spread(4, 2, [](int slot, std::size_t) { return slot != 5; });
    EXPECT_EQ(shown[5], 4u);  // the count of photos: none
    EXPECT_LT(shown[6], 4u);
    EXPECT_TRUE(spread(0, 2, [](int, std::size_t) { return true; }) ==
                std::vector<std::size_t>(kSlots, 0));
}

}  // namespace
}  // namespace corvana::pack
