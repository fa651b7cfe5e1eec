// Where the player's pictures of the screen go: into the desktop's own
// pictures folder, as xdg-user-dir names it, in a folder of the game's.
#pragma once

#include <string>
#include <string_view>

namespace pc {

// The game's folder inside the desktop's pictures folder.
inline constexpr const char* PICTURES_SUBFOLDER = "Nuppelchen";

// XDG_PICTURES_DIR from the text of user-dirs.dirs ("$HOME/Bilder" or an
// absolute path, in double quotes); empty when the text names none.
std::string pictures_from_user_dirs(std::string_view text, const std::string& home);

// `chosen` (fenster.txt) when it names a folder; else Nuppelchen in the
// desktop's pictures folder ($XDG_CONFIG_HOME/user-dirs.dirs, else
// ~/.config/user-dirs.dirs), else in ~/Pictures. Empty without a home.
std::string pictures_folder(const std::string& chosen);

}  // namespace pc
