#include "text/fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "engine/base/log.h"
#include "text/font_files.h"

namespace engine::text {

namespace {

struct Face {
    std::string file;
    int index = 0;
    FcCharSet* charset = nullptr;  // owned by the family's font set
};

// The fonts fontconfig ranks for a family, best first.
struct Family {
    FcFontSet* sorted = nullptr;  // kept for the charsets it owns
    std::vector<Face> faces;
};

std::map<std::string, Family>& families() {
    // Never destroyed: fonts stay usable until the process ends, when fontconfig is closed so
    // that nothing of it is left allocated.
    static auto* known = [] {
        std::atexit([] {
            for (auto& entry : families()) {
                if (entry.second.sorted) FcFontSetDestroy(entry.second.sorted);
            }
            families().clear();
            FcFini();
        });
        return new std::map<std::string, Family>();
    }();
    return *known;
}

const Family& familyFor(const std::string& name) {
    std::map<std::string, Family>& known = families();
    const auto found = known.find(name);
    if (found != known.end()) return found->second;

    Family family;
    if (FcInit()) {
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
        if (pattern) {
            FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result = FcResultNoMatch;
            // Untrimmed: a font that repeats others' characters may be the one having them all.
            family.sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
            FcPatternDestroy(pattern);
        }
    }
    for (int i = 0; family.sorted && i < family.sorted->nfont; ++i) {
        FcPattern* font = family.sorted->fonts[i];
        FcChar8* file = nullptr;
        FcCharSet* charset = nullptr;
        int index = 0;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
        FcPatternGetCharSet(font, FC_CHARSET, 0, &charset);
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        family.faces.push_back({reinterpret_cast<const char*>(file), index, charset});
    }
    if (family.faces.empty()) log("text: no font for the family [%s]", name.c_str());
    return known.emplace(name, std::move(family)).first->second;
}

/// The characters of the string that must have glyphs (control characters need none).
FcCharSet* charactersOf(const std::string& utf8) {
    FcCharSet* set = FcCharSetCreate();
    const auto* bytes = reinterpret_cast<const FcChar8*>(utf8.data());
    int left = int(utf8.size());
    while (left > 0) {
        FcChar32 character = 0;
        const int used = FcUtf8ToUcs4(bytes, &character, left);
        // Malformed UTF-8: TTF draws what it can, coverage ignores the rest.
        if (used <= 0) break;
        if (character >= 0x20) FcCharSetAddChar(set, character);
        bytes += used;
        left -= used;
    }
    return set;
}

const Face* faceFor(const Family& family, const std::string& utf8) {
    if (family.faces.empty()) return nullptr;
    FcCharSet* wanted = charactersOf(utf8);
    const Face* chosen = &family.faces.front();
    FcChar32 bestCoverage = 0;
    for (const Face& face : family.faces) {
        if (!face.charset) continue;
        if (FcCharSetIsSubset(wanted, face.charset)) {
            chosen = &face;
            break;
        }
        // No font has all of them: the one that has the most.
        const FcChar32 coverage = FcCharSetIntersectCount(wanted, face.charset);
        if (coverage > bestCoverage) {
            bestCoverage = coverage;
            chosen = &face;
        }
    }
    FcCharSetDestroy(wanted);
    return chosen;
}

}  // namespace

TTF_Font* fontFor(const std::string& family, float pointSize, const std::string& utf8) {
    const Face* face = faceFor(familyFor(family), utf8);
    if (!face) return nullptr;
    const int size = std::max(1, int(std::lround(pointSize)));
    return openFontFile(face->file, face->index, size);
}

}  // namespace engine::text
