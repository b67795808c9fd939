// Navigation Services: the program's own file dialogs, drawn with our Dialog
// and Control Managers.  A folder list (List Manager: arrows, Return, typed
// names select rows, shift- and command-clicks extend the selection where
// several files may be chosen, Command-up goes to the enclosing folder, a
// double click opens a folder or chooses a file; each row shows its name as
// the file system has it, even one the system script cannot hold), a popup
// of the folders above the current one, a name field for saving, and item
// lists appended by the caller below the list.  Names starting with "." (the
// "._" sidecars that hold Finder information among them) are never shown.
//
// Callbacks: the event procedure gets kNavCBCustomize (the caller asks for
// room for its items), kNavCBStart, kNavCBEvent for every event of the
// dialog and for update and activate events of other windows (which the
// dialog itself leaves alone), and kNavCBTerminate; the object filter is asked
// about every item before it is listed (false hides it).
#pragma once

#include <string>

#include "platform/apple_events/apple_events.h"
#include "platform/dialogs/dialogs.h"
#include "platform/events/events.h"
#include "platform/files/files.h"

#include <string>

using NavDialogOptionFlags = UInt32;
enum : NavDialogOptionFlags {
    kNavNoTypePopup = 0x0001,
    kNavDontAutoTranslate = 0x0002,
    kNavDontAddTranslateItems = 0x0004,
    kNavAllFilesInPopup = 0x0010,
    kNavAllowStationery = 0x0020,
    kNavAllowPreviews = 0x0040,
    kNavAllowMultipleFiles = 0x0080,
    kNavAllowInvisibleFiles = 0x0100,
    kNavDontResolveAliases = 0x0200,
    kNavSelectDefaultLocation = 0x0400,
    kNavSelectAllReadableItem = 0x0800,
    kNavSupportPackages = 0x1000,
    kNavAllowOpenPackages = 0x2000,
    kNavDefaultNavDlogOptions = 0x00E4,
};

struct NavDialogOptions {
    UInt16 version;
    NavDialogOptionFlags dialogOptionFlags;
    Point location;  // (-1, -1): centred
    Str255 clientName;
    Str255 windowTitle;
    Str255 actionButtonLabel;
    Str255 cancelButtonLabel;
    Str255 savedFileName;
    Str255 message;
    UInt32 preferenceKey;
    // The name a save dialog proposes as the file system writes it (UTF-8,
    // NUL-terminated); when set it wins over savedFileName.  The field shows
    // it in the script that holds it (the system's, else the other one in its
    // own face); kept as it stands, it is the name chosen, byte for byte.
    char savedFileNameUTF8[256];
};

struct NavReplyRecord {
    UInt16 version;
    Boolean validRecord;
    Boolean replacing;  // the chosen name is an existing file (the user agreed to replace it)
    Boolean isStationery;
    Boolean translationNeeded;
    AEDescList selection;  // 'fss ' items (FSSpec)
    ScriptCode keyScript;
    // A save dialog's chosen name as it goes on disk (UTF-8, NUL-terminated,
    // at most 255 bytes).  When the system script cannot hold it within 31
    // bytes, the selection names a hidden stand-in file beside it: the
    // caller writes there, and NavCompleteSave gives the file this name.
    char fileNameUTF8[256];
};

using NavEventCallbackMessage = SInt32;
enum : NavEventCallbackMessage {
    kNavCBEvent = 0,
    kNavCBCustomize = 1,
    kNavCBStart = 2,
    kNavCBTerminate = 3,
};

struct NavDialogRecord;
using NavContext = NavDialogRecord *;

struct NavEventData {
    struct {
        EventRecord *event;
    } eventDataParms;
    SInt16 itemHit;
};

struct NavCBRec {
    UInt16 version;
    NavContext context;
    WindowRef window;  // the dialog's window (NULL while customizing)
    Rect customRect;   // the room of the caller's items, in the dialog's coordinates
    Rect previewRect;
    NavEventData eventData;
    SInt32 userAction;
};
using NavCBRecPtr = NavCBRec *;

using NavEventProcPtr = void (*)(NavEventCallbackMessage callBackSelector, NavCBRecPtr callBackParms, void *callBackUD);
using NavEventUPP = NavEventProcPtr;

struct NavFileOrFolderInfo {
    UInt16 version;
    Boolean isFolder;
    Boolean visible;
    struct {
        struct {
            FInfo finderInfo;
        } fileInfo;
    } fileAndFolder;
};
using NavFilterModes = SInt16;
enum : NavFilterModes { kNavFilteringBrowserList = 0 };
using NavObjectFilterProcPtr = Boolean (*)(AEDesc *theItem, void *info, void *callBackUD, NavFilterModes filterMode);
using NavObjectFilterUPP = NavObjectFilterProcPtr;
using NavPreviewUPP = void *;
using NavTypeListHandle = Handle;

NavEventUPP NewNavEventUPP(NavEventProcPtr proc);
void DisposeNavEventUPP(NavEventUPP upp);
NavObjectFilterUPP NewNavObjectFilterUPP(NavObjectFilterProcPtr proc);
void DisposeNavObjectFilterUPP(NavObjectFilterUPP upp);

// Nothing to load: both answer noErr.
[[nodiscard]] OSErr NavLoad();
[[nodiscard]] OSErr NavUnload();

[[nodiscard]] OSErr NavGetDefaultDialogOptions(NavDialogOptions *options);

// NavCustomControl selectors: add a 'DITL' (parms: the Handle) below the
// list, and get the number of the item before the first added one (parms:
// SInt16 *).
enum : SInt32 { kNavCtlAddControlList = 19, kNavCtlGetFirstControlID = 20 };
[[nodiscard]] OSErr NavCustomControl(NavContext context, SInt32 selector, void *parms);

// Choosing files or folders: the reply's selection holds the chosen items.
// userCanceledErr (-128) when cancelled (the reply is then not valid).
[[nodiscard]] OSErr NavChooseFile(const AEDesc *defaultLocation, NavReplyRecord *reply, const NavDialogOptions *options,
                    NavEventUPP eventProc, NavPreviewUPP previewProc, NavObjectFilterUPP filterProc,
                    NavTypeListHandle typeList, void *callBackUD);
[[nodiscard]] OSErr NavGetFile(const AEDesc *defaultLocation, NavReplyRecord *reply, const NavDialogOptions *options,
                 NavEventUPP eventProc, NavPreviewUPP previewProc, NavObjectFilterUPP filterProc,
                 NavTypeListHandle typeList, void *callBackUD);
// Naming a file to save: the selection holds the new file's spec (the file
// is not made); replacing is set when a file of that name exists and the
// user agreed to replace it.
[[nodiscard]] OSErr NavPutFile(const AEDesc *defaultLocation, NavReplyRecord *reply, const NavDialogOptions *options,
                 NavEventUPP eventProc, OSType fileType, OSType fileCreator, void *callBackUD);
// Ends a save once the file is written: a file written under a stand-in
// name (see NavReplyRecord) takes the chosen name, replacing the file of
// that name only when the user agreed to it in the dialog.  noErr for a
// valid reply with nothing left to do; fnfErr when no file was written;
// dupFNErr when a file of the name came after the dialog; the rename's
// error else.  On those errors the stand-in is removed (a hidden file would
// be a save nobody sees; the caller says the save failed).  paramErr for a
// reply that is not valid.
[[nodiscard]] OSErr NavCompleteSave(NavReplyRecord *reply, SInt32 howToTranslate);
[[nodiscard]] OSErr NavDisposeReply(NavReplyRecord *reply);

using NavAskSaveChangesAction = UInt32;
enum : NavAskSaveChangesAction { kNavSaveChangesClosingDocument = 1, kNavSaveChangesQuittingApplication = 2 };
using NavAskSaveChangesResult = UInt32;
enum : NavAskSaveChangesResult {
    kNavAskSaveChangesSave = 1,
    kNavAskSaveChangesCancel = 2,
    kNavAskSaveChangesDontSave = 3
};
// Asks whether to save the changes of the document named by the options'
// savedFileNameUTF8 when set (drawn in the faces that hold it), else by
// savedFileName in the system script; the wording follows the action.
[[nodiscard]] OSErr NavAskSaveChanges(const NavDialogOptions *options, NavAskSaveChangesAction action, NavAskSaveChangesResult *reply,
                        NavEventUPP eventProc, void *callBackUD);

// The folder a dialog without a default location opens in (the last one
// browsed; at first the home folder).
void NavSetStartFolder(const FSSpec *folder);
// Called when a dialog is up, before its first event (tests answer it from
// here).  kind: 0 choose, 1 open, 2 save, 3 the save-changes question, 4 the
// question whether to replace an existing file.
using NavDialogShownProc = void (*)(DialogRef dialog, int kind);
void NavSetDialogShownProc(NavDialogShownProc proc);
// The language base of the dialogs' texts (STR# 212 plus the base).
void NavSetLanguageBase(SInt16 base);

// For tests: a save dialog's name field as UTF-8 (by the field's script);
// empty for another dialog.
std::string NavDialogSaveName(DialogRef dialog);
// For tests: the list of the dialog that is up, its rows' names in the
// system script (the file's spec name, a short stand-in for a name the
// script cannot hold; folders end with "/"), the rows' texts as the list
// holds and draws them (UTF-8, the real names), and where a row is in global
// coordinates.
int NavDialogRowCount(DialogRef dialog);
void NavDialogRowText(DialogRef dialog, int row, Str255 text);
std::string NavDialogRowName(DialogRef dialog, int row);
Point NavDialogRowPoint(DialogRef dialog, int row);
