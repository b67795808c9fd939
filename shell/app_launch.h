// Applications named by creator, as the program's settings and files name
// them, and the Linux programs that stand for them; starting such a program
// with the items of an Apple event as its arguments.
//
// A program is always started directly, with an argument vector, never
// through a shell, and with every argument whole.
//
//   creator  what the program means by it        Linux program
//   'hbwr'   the web and ftp helper by default   xdg-open (the desktop's browser)
//   'ttxt'   the text editor by default          xdg-open (the desktop's editor)
//   'MACS'   the Finder                          xdg-open (the desktop's file manager)
//   'Qvut'   this program                        this program's own executable
//
// A creator not in the table is looked up among the helper applications of
// Internet Config ("Helper•http", "Helper•ftp"): the application name there
// is taken as the name of a program on PATH ("FFox firefox" makes 'FFox'
// stand for firefox).
#pragma once

#include "platform/apple_events/apple_events.h"
#include "platform/toolbox_types.h"

#include <string>
#include <vector>

// The Linux program (a name looked up on PATH, or an absolute path) and the
// application's name for `creator`; false when nothing stands for it.
[[nodiscard]] bool ExtAppFnd(OSType creator, std::string *program, std::string *name);

// The arguments an application gets for an event: each item of the direct
// object (one descriptor or a list) in order: a file ('fss ', 'alis',
// 'furl') as its absolute path, text as a URL (bytes above 0x7F
// percent-encoded).  Nothing is cut.  paramErr for text that is not a URL
// (which could otherwise pass for an option of the program), the File
// Manager's error for a file that cannot be named.
[[nodiscard]] OSErr ExtAppPrm(const AppleEvent *event, std::vector<std::string> *args);

// Starts `program` with `args` and remembers it under `creator` while it
// runs (shell/process_lookups.h).  fnfErr when there is no such program,
// memFullErr, ioErr.
[[nodiscard]] OSErr ExtAppSpn(const std::string &program, const std::vector<std::string> &args, OSType creator);

// The name of the application of `creator`; fnfErr (and an empty name) when
// none is known.
[[nodiscard]] OSErr FdrGetApp(Str255 name, OSType creator);
