#include "PhotoRecord.h"

#include "GameScene.h"
#include "Spot.h"

PhotoRecord PhotoRecord::ofPlayScreen(int world, int level, int image, const GameScene* screen) {
    PhotoRecord record;
    if (!screen) return record;
    record.m_world = world;
    record.m_level = level;
    record.m_image = image;
    for (int patch = 1; patch <= 5; ++patch) {
        if (const Spot* spot = screen->spot(patch)) {
            record.m_differences.push_back(
                {{patch, spot->rect()}, spot->markCentre(), spot->getshown()});
        }
    }
    // A patch that is no difference is on the screen only when it shows on both photos.
    for (const engine::Node* child : screen->children()) {
        const auto* spot = dynamic_cast<const Spot*>(child);
        if (spot && spot->getstatus() == 0) {
            record.m_patchesOnBothPhotos.push_back({spot->patch(), spot->rect()});
        }
    }
    return record;
}
