// Naming and keeping a difference: shared by the generator and the photo import, apart from
// the scene drawing so the import links without it.
#include "EditGates.h"
#include "Fairness.h"
#include "Photo.h"

namespace corvana::pack {

namespace {

// Recolour and Repattern change what is inside a thing and leave its outline alone; assessChange
// is told which sort it is judging.
bool isShapeEdit(Edit edit) {
    return edit != Edit::Recolour && edit != Edit::Repattern;
}

}  // namespace

// Indexed by the enum's value, so the names must stay in the order of Edit, and a new kind needs
// its name here and a larger kEditKinds.
const char* editName(Edit edit) {
    static const char* const kNames[kEditKinds] = {"recolour", "remove",   "add",     "mirror",
                                                   "rotate",   "resize",   "reshape", "pattern",
                                                   "move",     "duplicate"};
    return kNames[static_cast<int>(edit)];
}

// The photo is written after the last test has passed, so a refused candidate leaves slot `chosen`
// as it was. `chosen` counts the filled slots and must be below kPatches.
bool acceptDifference(const Image& base, const Image& changed, Edit edit,
                      const Difficulty& difficulty, bool spread, Photo& photo, int chosen) {
    Change change;
    std::string why;
    if (!assessChange(base, changed, isShapeEdit(edit), difficulty, change, why)) return false;
    bool offEdges = false;
    for (int i = 0; i < chosen; ++i) {
        const Difference& other = photo.differences[static_cast<std::size_t>(i)];
        if (!separated(change.rect, other.change.rect)) return false;
        if (spread && gridCell(change.rect, base.width) == gridCell(other.change.rect, base.width))
            return false;
        // Remembers whether a kept difference has already used the one allowance for a weak
        // outline; four good outlines of five make the 80 %.
        offEdges = offEdges || other.outline < kOutlineRatio;
    }
    const double outline = editOutlineRatio(base, changed, change.rect);
    if (offEdges && outline < kOutlineRatio) return false;
    Difference& difference = photo.differences[static_cast<std::size_t>(chosen)];
    difference.edit = edit;
    difference.change = change;
    difference.outline = outline;
    difference.patch = changed.crop(change.rect.x, change.rect.y, change.rect.w, change.rect.h);
    return true;
}

}  // namespace corvana::pack
