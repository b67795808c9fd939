// The XDG base folders (the XDG Base Directory standard) that the layer's
// services keep their files in.
#pragma once

#include <string>

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config: the
// Preferences folder, which holds the mail store and the Internet settings.
std::string XdgConfigHome();
// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share: the
// home of the trash.
std::string XdgDataHome();
