// Profile pictures from a recipe: background, shirt, face shape, skin, hair, eyes, mouth and an
// accessory, drawn in the pack's rounded style inside a round badge.
#include <array>
#include <set>
#include <sstream>
#include <tuple>

#include "Rng.h"
#include "media/pictures.h"

namespace corvana::pack::media {
namespace {

// Builds the profile pictures as SVG text. avatarSvgs picks a Recipe of palette and style indexes
// for each picture, redraws it when its main features repeat an earlier one, and hands it to draw.
// draw then lets hairBehind, head, face, hairFront and accessory append to one stream. SVG paints
// in document order, so the order of those calls decides what covers what. The helpers work in one
// 200 by 200 coordinate space with the face centred near (100, 96), so a change to one shape
// usually means checking the others against it.
constexpr std::array<const char*, 7> kBackgrounds = {"#FFD6CC", "#CDEBFF", "#D7F5E3", "#FFF1B8",
                                                     "#E6DCFF", "#FFE0F0", "#D1F0F0"};
constexpr std::array<const char*, 6> kSkins = {"#FFE0C7", "#F9CBA7", "#E8B08A",
                                               "#C98E66", "#A06A47", "#7A4E33"};
constexpr std::array<const char*, 8> kHair = {"#3B2A20", "#1E1A1D", "#8A5A35", "#E8B35A",
                                              "#C8553D", "#9AA0A8", "#7C6BD6", "#3FA7A0"};
constexpr std::array<const char*, 6> kShirts = {"#FF7F6E", "#5BB4F0", "#4CC98A",
                                                "#FFC845", "#A98CF0", "#4CC9C0"};
// These counts must match the switches that draw them. The face, hair, eye and mouth switches end
// in a default that draws the last style, so raising a count without adding a case only repeats
// that style.
constexpr int kFaces = 3;
constexpr int kHairStyles = 8;
constexpr int kEyes = 4;
constexpr int kMouths = 4;
// Counts index 0, which falls to the default in accessory and draws nothing, so there are five
// real accessories.
constexpr int kAccessories = 6;

// The palette fields index the arrays above without a range check, so each must stay below its
// array's size. The style fields are matched by the switches instead.
struct Recipe {
    int background, skin, hair, shirt, face, hairStyle, eyes, mouth, accessory;
    bool blush;
};

const char* kInk = "#4B3B5C";
// Read right to left: moves (100, 100) to the origin, scales by 1.22, then puts it at (100, 114).
// The bottom of the round face at y 142 therefore lands at 114 + 42 * 1.22, about 165, overlapping
// the shirt whose top is at 156. Each use opens a group that the caller must close.
const char* kEnlarge = "<g transform=\"translate(100 114) scale(1.22) translate(-100 -100)\">";
// Starts with a space because it is appended straight after the closing quote of another
// attribute.
const char* kSoft = " stroke=\"#000000\" stroke-opacity=\"0.12\" stroke-width=\"3\"";

// Only styles with hair outside the head's outline need this layer; the others leave the stream
// untouched. It must run before head, which then covers the inner part of the shape, so that a bun
// at y 38 with radius 20 shows only its upper part.
void hairBehind(std::ostringstream& s, const Recipe& r, const char* colour) {
    if (r.hairStyle == 1) {  // bob
        s << "<path d=\"M50 100 C44 40 156 40 150 100 L152 140 C140 148 60 148 48 140 Z\" fill=\""
          << colour << "\"" << kSoft << "/>";
    } else if (r.hairStyle == 5) {  // pigtails
        s << "<circle cx=\"44\" cy=\"108\" r=\"18\" fill=\"" << colour << "\"" << kSoft << "/>"
          << "<circle cx=\"156\" cy=\"108\" r=\"18\" fill=\"" << colour << "\"" << kSoft << "/>";
    } else if (r.hairStyle == 3) {  // bun
        s << "<circle cx=\"100\" cy=\"38\" r=\"20\" fill=\"" << colour << "\"" << kSoft << "/>";
    }
}

void head(std::ostringstream& s, const Recipe& r) {
    const char* skin = kSkins[r.skin];
    // The ears come before the face shape, which hides their inner halves. Their centres at x 56
    // and 144 sit close to the edge of all three shapes, so one pair fits each of them.
    s << "<circle cx=\"56\" cy=\"100\" r=\"11\" fill=\"" << skin << "\"" << kSoft << "/>"
      << "<circle cx=\"144\" cy=\"100\" r=\"11\" fill=\"" << skin << "\"" << kSoft << "/>";
    // Each branch leaves its element open; the shared fill, outline and closing after the switch
    // complete it.
    switch (r.face) {
        case 0:
            s << "<circle cx=\"100\" cy=\"96\" r=\"46\"";
            break;
        case 1:
            s << "<ellipse cx=\"100\" cy=\"96\" rx=\"42\" ry=\"50\"";
            break;
        default:
            s << "<rect x=\"56\" y=\"50\" width=\"88\" height=\"94\" rx=\"38\"";
            break;
    }
    s << " fill=\"" << skin << "\"" << kSoft << "/>";
}

void hairFront(std::ostringstream& s, const Recipe& r, const char* colour) {
    // The path's d attribute is left open here and closed after the switch, so a branch may append
    // path data only, not attributes or further elements.
    s << "<path fill=\"" << colour << "\"" << kSoft << " d=\"";
    switch (r.hairStyle) {
        case 0:
            s << "M54 92 C50 42 150 42 146 92 C130 70 90 66 54 92 Z";
            break;  // short
        case 1:
            s << "M52 96 C48 40 152 40 148 96 C136 76 118 70 100 78 C82 70 64 76 52 96 Z";
            break;  // bob fringe
        case 2:     // spiky
            s << "M54 90 L52 58 L68 66 L72 42 L86 58 L100 36 L112 58 L128 42 L132 66 L148 58 "
                 "L146 90 C128 72 76 72 54 90 Z";
            break;
        case 3:
            s << "M54 88 C52 46 148 46 146 88 C124 70 76 70 54 88 Z";
            break;  // bun base
        case 4:     // curly: a crown of curls
            s << "M52 92 C40 80 48 60 60 60 C58 44 76 38 86 46 C92 34 110 34 116 46 "
                 "C126 38 144 44 140 60 C154 60 160 80 148 92 C130 74 72 74 52 92 Z";
            break;
        case 5:
            s << "M54 90 C52 44 148 44 146 90 C132 66 100 62 84 70 C74 74 62 80 54 90 Z";
            break;  // pigtails' cap
        case 6:     // beanie
            s << "M50 86 C50 30 150 30 150 86 Z";
            break;
        default:
            s << "M54 94 C46 40 140 34 148 86 C128 62 96 58 54 94 Z";
            break;  // side part
    }
    s << "\"/>";
    // The beanie's dome was filled with the hair colour above; its band takes the shirt colour.
    // The band spans y 78 to 94 and so hides the dome's straight lower edge at 86. It has to wait
    // until the path element is closed.
    if (r.hairStyle == 6) {
        s << "<rect x=\"48\" y=\"78\" width=\"104\" height=\"16\" rx=\"8\" fill=\""
          << kShirts[r.shirt] << "\"" << kSoft
          << "/><circle cx=\"100\" cy=\"34\" r=\"10\" fill=\"#ffffff\"" << kSoft << "/>";
    }
}

// Adds eyes, then blush, then mouth. Everything is placed for eye centres at x 82 and 118, which
// the glasses in accessory also use, so moving the eyes means moving the lenses.
void face(std::ostringstream& s, const Recipe& r) {
    switch (r.eyes) {
        case 0:  // dots with a shine
            for (int x : {82, 118}) {
                // The shine sits 2 to the right and 2 above the centre on both eyes, not mirrored,
                // so the light seems to come from one side.
                s << "<circle cx=\"" << x << "\" cy=\"100\" r=\"6\" fill=\"" << kInk << "\"/>"
                  << "<circle cx=\"" << x + 2 << "\" cy=\"98\" r=\"2\" fill=\"#ffffff\"/>";
            }
            break;
        case 1:  // happy arcs
            s << "<path d=\"M74 102 Q82 92 90 102 M110 102 Q118 92 126 102\" fill=\"none\" "
                 "stroke=\""
              << kInk << "\" stroke-width=\"4.5\" stroke-linecap=\"round\"/>";
            break;
        case 2:  // big round eyes
            for (int x : {82, 118}) {
                s << "<ellipse cx=\"" << x << "\" cy=\"99\" rx=\"9\" ry=\"11\" fill=\"#ffffff\""
                  << kSoft << "/><circle cx=\"" << x + 1 << "\" cy=\"101\" r=\"6\" fill=\"" << kInk
                  << "\"/><circle cx=\"" << x + 3 << "\" cy=\"98\" r=\"2.2\" fill=\"#ffffff\"/>";
            }
            break;
        default:  // a wink
            s << "<circle cx=\"82\" cy=\"100\" r=\"6\" fill=\"" << kInk
              << "\"/><circle cx=\"84\" cy=\"98\" r=\"2\" fill=\"#ffffff\"/>"
              << "<path d=\"M110 101 Q118 94 126 101\" fill=\"none\" stroke=\"" << kInk
              << "\" stroke-width=\"4.5\" stroke-linecap=\"round\"/>";
            break;
    }
    if (r.blush) {
        s << "<ellipse cx=\"72\" cy=\"116\" rx=\"8\" ry=\"5\" fill=\"#FF8FA3\" opacity=\"0.45\"/>"
          << "<ellipse cx=\"128\" cy=\"116\" rx=\"8\" ry=\"5\" fill=\"#FF8FA3\" opacity=\"0.45\"/>";
    }
    switch (r.mouth) {
        case 0:
            s << "<path d=\"M88 120 Q100 132 112 120\" fill=\"none\" stroke=\"" << kInk
              << "\" stroke-width=\"4\" stroke-linecap=\"round\"/>";
            break;
        case 1:  // open smile
            s << "<path d=\"M86 118 L114 118 Q112 136 100 136 Q88 136 86 118 Z\" fill=\"" << kInk
              << "\"/><path d=\"M92 130 Q100 124 108 130 Q104 135 100 135 Q96 135 92 130 Z\" "
                 "fill=\"#FF8FA3\"/>";
            break;
        case 2:  // little "o"
            s << "<ellipse cx=\"100\" cy=\"124\" rx=\"6\" ry=\"7\" fill=\"" << kInk << "\"/>";
            break;
        default:  // grin with teeth
            s << "<path d=\"M84 118 L116 118 Q114 134 100 134 Q86 134 84 118 Z\" fill=\"#ffffff\" "
                 "stroke=\""
              << kInk << "\" stroke-width=\"3.5\" stroke-linejoin=\"round\"/>";
            break;
    }
}

// Runs last so that glasses, bow and clip lie over the front hair.
void accessory(std::ostringstream& s, const Recipe& r) {
    switch (r.accessory) {
        case 1:  // round glasses
            s << "<g fill=\"#ffffff\" fill-opacity=\"0.25\" stroke=\"" << kInk
              << "\" stroke-width=\"3.5\"><circle cx=\"82\" cy=\"100\" r=\"13\"/>"
                 "<circle cx=\"118\" cy=\"100\" r=\"13\"/></g><path d=\"M95 99 Q100 95 105 99\" "
                 "fill=\"none\" stroke=\""
              << kInk << "\" stroke-width=\"3.5\"/>";
            break;
        case 2:  // a bow
            s << "<g transform=\"translate(130 60) rotate(20)\" fill=\"#FF6F91\"" << kSoft
              << "><path d=\"M0 0 L-18 -10 L-18 10 Z M0 0 L18 -10 L18 10 Z\" "
                 "stroke-linejoin=\"round\"/><circle r=\"5\"/></g>";
            break;
        case 3:  // freckles
            // The first entry is spelled std::pair because the list's element type is deduced from
            // it; the bare braces after it could not supply one.
            for (auto [x, y] :
                 {std::pair{70, 110}, {76, 114}, {66, 116}, {130, 110}, {124, 114}, {134, 116}}) {
                s << "<circle cx=\"" << x << "\" cy=\"" << y << "\" r=\"1.8\" fill=\"#A0522D\" "
                  << "opacity=\"0.6\"/>";
            }
            break;
        case 4:  // earrings
            // The ears end at y 111, so a radius of 4 around y 116 hangs the ring just below the
            // lobe.
            s << "<circle cx=\"56\" cy=\"116\" r=\"4\" fill=\"#FFC845\"" << kSoft
              << "/><circle cx=\"144\" cy=\"116\" r=\"4\" fill=\"#FFC845\"" << kSoft << "/>";
            break;
        case 5:  // a flower clip
            s << "<g transform=\"translate(68 62)\"><g fill=\"#ffffff\"" << kSoft << ">";
            // Five petals at 0, 72, 144, 216 and 288 degrees. Each ellipse reaches from y -14 to
            // 0, so turning it about the group's origin keeps its inner tip at the flower's
            // centre.
            for (int a = 0; a < 360; a += 72) {
                s << "<ellipse cx=\"0\" cy=\"-7\" rx=\"5\" ry=\"7\" transform=\"rotate(" << a
                  << ")\"/>";
            }
            s << "</g><circle r=\"4\" fill=\"#FFC845\"/></g>";
            break;
        default:
            break;
    }
}

// The neck has an enlarged group of its own, closed before the shirt is drawn, because the shirt
// must cover the neck's lower end while the head must cover the shirt. The second enlarged group
// holds the whole head. The clip cuts the shirt at the badge's edge, and the white ring comes
// last, outside the clip, covering radius 90 to 98 and so the cut edge at 94.
std::string draw(const Recipe& r) {
    std::ostringstream s;
    const char* hair = kHair[r.hair];
    s << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 200 200\">"
      << "<defs><clipPath id=\"badge\"><circle cx=\"100\" cy=\"100\" r=\"94\"/></clipPath></defs>"
      << "<circle cx=\"100\" cy=\"100\" r=\"94\" fill=\"" << kBackgrounds[r.background] << "\"/>"
      << "<g clip-path=\"url(#badge)\">"
      << "<circle cx=\"100\" cy=\"100\" r=\"70\" fill=\"#ffffff\" opacity=\"0.35\"/>"
      // The head is drawn larger than its recipe's coordinates so faces read at small sizes.
      << kEnlarge << "<rect x=\"88\" y=\"130\" width=\"24\" height=\"30\" fill=\"" << kSkins[r.skin]
      << "\"/></g><ellipse cx=\"100\" cy=\"206\" rx=\"70\" ry=\"50\" fill=\"" << kShirts[r.shirt]
      << "\"" << kSoft << "/>" << kEnlarge;
    hairBehind(s, r, hair);
    head(s, r);
    face(s, r);
    hairFront(s, r, hair);
    accessory(s, r);
    s << "</g>";
    s << "</g><circle cx=\"100\" cy=\"100\" r=\"94\" fill=\"none\" stroke=\"#ffffff\" "
         "stroke-width=\"8\"/></svg>";
    return s.str();
}

}  // namespace

std::vector<std::string> avatarSvgs(std::uint32_t seed) {
    Rng rng({seed, 0x6176617461ull});
    // Holds hair style, hair colour, eyes, mouth and accessory. Skin, face shape and blush are
    // left out, so two pictures differing only in those count as duplicates. That leaves 8 * 8 * 4
    // * 4 * 6 = 6144 keys, and the loop could not end if kAvatars were larger.
    std::set<std::tuple<int, int, int, int, int>> seen;
    std::vector<std::string> svgs;
    while (static_cast<int>(svgs.size()) < kAvatars) {
        const int i = static_cast<int>(svgs.size());
        Recipe r{};
        // Backgrounds and shirts cycle so neighbours in the picker always differ.
        r.background = i % static_cast<int>(kBackgrounds.size());
        // Stepping by 5 through six shirts gives 1, 0, 5, 4, 3, 2 and then 1 again, so all are
        // used before one repeats.
        r.shirt = (i * 5 + 1) % static_cast<int>(kShirts.size());
        // The order of these draws is part of the result: adding, removing or moving one changes
        // the pictures that follow for a given seed.
        r.skin = rng.between(0, static_cast<int>(kSkins.size()) - 1);
        r.hair = rng.between(0, static_cast<int>(kHair.size()) - 1);
        r.face = rng.between(0, kFaces - 1);
        r.hairStyle = rng.between(0, kHairStyles - 1);
        r.eyes = rng.between(0, kEyes - 1);
        r.mouth = rng.between(0, kMouths - 1);
        r.accessory = rng.between(0, kAccessories - 1);
        r.blush = rng.chance(0.6);
        // A rejected recipe adds nothing to svgs, so the next pass keeps the same i, background
        // and shirt but continues with fresh random values.
        if (!seen.insert({r.hairStyle, r.hair, r.eyes, r.mouth, r.accessory}).second) continue;
        svgs.push_back(draw(r));
    }
    return svgs;
}

}  // namespace corvana::pack::media
