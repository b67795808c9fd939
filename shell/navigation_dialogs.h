// The program's file dialogs: choosing the spelling application, a file to
// attach (with the encoding popup), mail and nickname files to import (with
// the choice of new mailboxes or one mailbox), a name to save a text file
// under, and the save-changes question.
#pragma once

#include "foundation/lists.h"
#include "platform/dialogs/navigation.h"

// The size the caller's items last proposed during the negotiation, and the
// item list loaded while a dialog with added items is up.
extern SInt16 global_nav_LastTryWidth;
extern SInt16 global_nav_LastTryHeight;
extern Handle global_nav_DitlList;

// Start and end of the file dialogs.
void NavInt();
void NavFin();
// Run after every dialog: gives the text engine back its input-method
// handlers.
void NavPst();

// One application: 0 with *spec filled, -1 when nothing was chosen.
[[nodiscard]] SInt16 NavApp(FSSpec *spec);
// One file to attach: 1 with *spec filled, else 0.  The encoding popup shows
// and changes the preferred attachment encoding.
[[nodiscard]] SInt16 NavAta(FSSpec *spec);
// Mail files to import: a new 70-byte FSSpec appended to `list` per chosen
// file; 1 when at least one was appended, else 0.  *newMailboxes and *item
// always receive the choice (1 and 0 when untouched).
[[nodiscard]] SInt16 NavImp(PavLst *list, UInt8 *newMailboxes, UInt16 *item);
// Nickname text files to import, the same way without added items: files of
// type 'TEXT' (but the program's own), and files of no type that hold text.
[[nodiscard]] SInt16 NavImpNic(PavLst *list);
// Where to save one text file, proposing `defaultName` (UTF-8, as the name
// goes on disk; for NULL the set-up's word for an untitled file and ".txt"): 1 with *spec and `reply` filled, else
// 0.  An existing file of that name is left alone here: the caller writes
// the new contents with NavSvaSglPut (or FleSafOpn), which replaces it only
// once they are complete, then calls NavCompleteSave, which gives a file
// written under a stand-in its chosen name (reply.fileNameUTF8), and reports
// its error.  The caller disposes of the reply.
[[nodiscard]] SInt16 NavSvaSgl(const char *defaultName, FSSpec *spec, NavReplyRecord *reply);
// Where to save a PDF file, proposing `defaultName` (UTF-8; for NULL or
// empty the set-up's word for an untitled file and ".pdf"): true with *spec
// (its folder is the one chosen) and the chosen name in UTF-8 copied to
// `chosenName` (256 bytes, NUL-terminated), false when cancelled.  A file of
// that name already there is replaced only when the user agreed to it in the
// dialog's question.  The printing session asks through it.
[[nodiscard]] Boolean NavSvaPdf(const char *defaultName, FSSpec *spec, char *chosenName);
// Writes `length` bytes as the file `spec` (type 'TEXT' and the given
// creator): into a temporary file beside it, then put in its place.  0, or
// the code of the write (kErrCreate, kErrOpenWrite, kErrWrite, kErrRename);
// on failure an existing file keeps its contents.
[[nodiscard]] SInt16 NavSvaSglPut(const FSSpec *spec, const void *data, long length, OSType creator);
// Whether to save a document's changes before closing it (or quitting, when
// a quit is pending): Save gives close 1 and save 1, Don't Save close 1 and
// save 0, Cancel both 0.  `utf8` (when given) is the name as the document
// holds it, in UTF-8: the question draws it in the faces that hold it
// (a Japanese subject in a Roman set-up); else `name` is in the system
// script.
void NavAskSav(WindowRef window, ConstStr255Param name, UInt8 *close, UInt8 *save, const char *utf8 = nullptr);
[[nodiscard]] OSErr NavAskSav_macos9(ConstStr255Param name, NavAskSaveChangesResult *answer,
                                     const char *utf8 = nullptr);

// The callbacks (exposed for tests).
void NavPrcEvtNml(NavEventCallbackMessage msg, NavCBRecPtr cb, void *ud);
void NavPrcEvtAta(NavEventCallbackMessage msg, NavCBRecPtr cb, void *ud);
void NavPrcEvtImp(NavEventCallbackMessage msg, NavCBRecPtr cb, void *ud);
void NavPrcEvtImpNic(NavEventCallbackMessage msg, NavCBRecPtr cb, void *ud);
Boolean NavPrcFilImp(AEDesc *item, void *info, void *ud, NavFilterModes mode);
Boolean NavPrcFilImpNic(AEDesc *item, void *info, void *ud, NavFilterModes mode);

// The attachment encoding as the popup's item, and back.
SInt16 NavEncGetMid(SInt16 method);
SInt16 NavEncGetMth(SInt16 item);
