// Internet Config: the user's Internet settings, the file-name mapping and
// the opening of URLs.
//
// The settings live in $XDG_CONFIG_HOME/internet-config (by default
// ~/.config/internet-config), a UTF-8 text file:
//
//     # a comment
//     [Home]                        a profile; its name is the section's
//     Email = joe@example.org       one "key = value" line per key
//     RealName = Joe Bloggs
//     MailAccount = joe@pop.example.org
//     MailPassword = "  spaces kept inside quotes  "
//     SMTPHost = smtp.example.org
//     Helper•http = hbwr Web Browser   creator, then the application's name
//     NewMailFlashIcon = yes        yes/no, true/false, on/off, 1/0
//     [Work]
//     ...
//
// Lines before the first section form a profile named "Default".  Keys
// match without regard to ASCII case.  A value in double quotes keeps its
// spaces; \" and \\ stand for themselves inside the quotes.  The first
// profile is current when the instance starts; ICSetCurrentProfile changes it
// for the instance (the file is never rewritten).
//
// Without that file ICStart fails with icConfigNotFoundErr and the program
// goes on without Internet Config, as its callers expect.  The file is read
// again at ICBegin whenever it changed; ICGetSeed then answers a new seed.
//
// Values are handed out as the program's text: strings become length-
// prefixed strings in the system script (Mac Roman, or Shift_JIS when the
// system script is Japanese), cut to 255 bytes without splitting a two-byte
// character; "Helper•..." keys an application record; the "NewMail..."
// switches one byte.
#pragma once

#include "platform/toolbox_types.h"

struct ICInstanceRecord;  // opaque
using ICInstance = ICInstanceRecord *;
using ICError = OSStatus;
using ICAttr = SInt32;
using ICPerm = UInt8;
using ICProfileID = SInt32;

enum : ICPerm {
    icNoPerm = 0,
    icReadOnlyPerm = 1,
    icReadWritePerm = 2,
};

constexpr ICAttr kICAttrNoChange = ICAttr(0xFFFFFFFF);
constexpr ICAttr kICAttrLockedMask = 1;

enum : OSStatus {
    icPrefNotFoundErr = -666,
    icPermErr = -667,
    icPrefDataErr = -668,
    icInternalErr = -669,
    icTruncatedErr = -670,
    icNoURLErr = -673,
    icConfigNotFoundErr = -674,
    icProfileNotFoundErr = -676,
};

// The value of a "Helper•scheme" key.
struct ICAppSpec {
    OSType fCreator;
    Str63 name;
};
static_assert(sizeof(ICAppSpec) == 68);

// One entry of the file-name mapping.
struct ICMapEntry {
    SInt16 totalLength;
    UInt16 fixedLength;
    SInt16 version;
    OSType fileType;
    OSType fileCreator;
    OSType postCreator;
    SInt32 flags;
    Str255 extension;  // with its dot, as in ".jpg"
    Str255 creatorAppName;
    Str255 postAppName;
    Str255 MIMEType;
    Str255 entryName;
};

// Makes an instance for the program with that creator.  icConfigNotFoundErr
// (and *inst null) when there is no settings file or it cannot be read;
// paramErr for a null place.
[[nodiscard]] ICError ICStart(ICInstance *inst, OSType signature);
[[nodiscard]] ICError ICStop(ICInstance inst);

// Opens the settings for a series of calls (reading the file again when it
// changed) and closes them.  Calls made outside such a pair open the
// settings themselves.  icPermErr for a permission other than read-only or
// read-write, or a second ICBegin before ICEnd.
[[nodiscard]] ICError ICBegin(ICInstance inst, ICPerm perm);
[[nodiscard]] ICError ICEnd(ICInstance inst);

// A number that changes whenever the settings file's contents change.
[[nodiscard]] ICError ICGetSeed(ICInstance inst, long *seed);

// The value of `key` (a length-prefixed string, Mac Roman) in the current
// profile.  *size gives the room at `buf` and receives the value's size;
// icTruncatedErr when the room was smaller (the part that fits is copied).
// icPrefNotFoundErr when the profile has no such key, icPrefDataErr for a
// value that cannot be given in the expected form.  *attr receives 0.
[[nodiscard]] ICError ICGetPref(ICInstance inst, ConstStr255Param key, ICAttr *attr, void *buf, long *size);

// Profiles: ids are 1-based indexes plus 127, so 0 is never an id.
[[nodiscard]] ICError ICCountProfiles(ICInstance inst, long *count);
[[nodiscard]] ICError ICGetIndProfile(ICInstance inst, long index, ICProfileID *thisID);
[[nodiscard]] ICError ICGetCurrentProfile(ICInstance inst, ICProfileID *currentID);
[[nodiscard]] ICError ICSetCurrentProfile(ICInstance inst, ICProfileID newID);
[[nodiscard]] ICError ICGetProfileName(ICInstance inst, ICProfileID thisID, Str255 name);

// Maps a file name (length-prefixed) by its extension: the MIME type from
// ~/.mime.types or the system's /etc/mime.types (a built-in list when
// neither knows it), then the file type from a built-in table (text types
// not in it are 'TEXT').  The creator is 'ttxt' for 'TEXT' and '????'
// otherwise: here the desktop picks applications by MIME type.
// icPrefNotFoundErr when the name has no extension or the type has no entry.
[[nodiscard]] ICError ICMapFilename(ICInstance inst, ConstStr255Param filename, ICMapEntry *entry);

// Opens the URL found in data[*selStart, *selEnd) (the whole text when both
// are null) with xdg-open, spawned directly.  Surrounding spaces, angle
// brackets and a "URL:" prefix are dropped, and the selection is set to the
// URL.  icNoURLErr when the text holds no URL; spawn failures as
// DesktopOpenURL.  The hint is not used.
[[nodiscard]] ICError ICLaunchURL(ICInstance inst, ConstStr255Param hint, const char *data, long len, long *selStart, long *selEnd);
