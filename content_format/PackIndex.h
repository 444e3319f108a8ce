// The pack index, "format.json" in the pack folder: what the web site's assembly and its page
// need to know of the pack's names, written by corvana-pack from this library so that nothing
// reads the game's sources to learn them: the photo and patch names' pattern, the densities'
// marks, the pack's photos (without their patches) at the
// standard density, and the pictures of the main menu (the first screen's bundle).
#pragma once

#include <string>

namespace corvana::format {

inline constexpr const char* kPackIndexName = "format.json";

/// The main menu's pictures, named here for the game and the first screen's bundle alike.
inline constexpr const char* kRenrenPicture = "renren.png";
inline constexpr const char* kWeiboPicture = "weibo.png";
inline constexpr const char* kFacebookPicture = "facebook.png";
inline constexpr const char* kTwitterPicture = "twitter.png";
inline constexpr const char* kGooglePicture = "google.png";
inline constexpr const char* kMusicPicture = "music.png";
inline constexpr const char* kMailPicture = "mail.png";
inline constexpr const char* kMainMenuPictures[] = {
    kRenrenPicture, kWeiboPicture, kFacebookPicture, kTwitterPicture,
    kGooglePicture, kMusicPicture, kMailPicture};

/// The index's text: {"photos": {"pattern", "levelGroup", "densityGroup"}, "densities":
/// [{"mark", "pixelsPerPoint"}], "photoNames": [...], "mainMenuPictures": [...]}.
std::string packIndexJson();

}  // namespace corvana::format
