// Finder requests on Linux: opening an item with the desktop's opener, and
// moving an item to the trash as the freedesktop.org trash standard
// (version 1.0) lays it out.
//
// The trash: an item on the same file system as the home trash
// ($XDG_DATA_HOME/Trash, by default ~/.local/share/Trash) goes there; an item
// on another file system goes to the trash at the top of that file system
// ($topdir/.Trash/$uid when $topdir/.Trash is a sticky folder that is not a
// symbolic link, else $topdir/.Trash-$uid).  The trash's info/<name>.trashinfo
// is written first (created exclusively, which reserves the name), then the
// item is renamed into files/<name>; a name already used in the trash gets
// ".2", ".3" ... appended.  A file's AppleDouble sidecar ("._name") follows it
// into the trash as an entry of its own, so that restoring both restores the
// resource fork and Finder information.  Nothing is ever deleted: when no
// trash can take the item, the error is answered and the item stays.
#pragma once

#include "platform/files/files.h"

#include <string>

// Opens the item with xdg-open.  fnfErr when it does not exist; the errors
// of FSSpecToPath and DesktopOpenPath.
[[nodiscard]] OSErr FinderOpenItem(const FSSpec *item);

// Moves the item (file or folder) to the trash.  fnfErr when it does not
// exist; permErr, ioErr and the like when no trash can take it.
[[nodiscard]] OSErr FinderMoveToTrash(const FSSpec *item);

// The same by absolute path.  `trashedAs`, when given, receives the path the
// item now has inside the trash's files/ folder.
[[nodiscard]] OSErr TrashMovePath(const char *path, std::string *trashedAs);
