// The styled-text engine: every multi-line text field and message pane is an
// instance of it (a WEReference), under the WE... calls.
//
// Text is bytes: Mac Roman in runs of a Roman font, Shift_JIS in runs of a
// Japanese font (the Font Manager's script of the run's font).  Offsets are
// byte offsets; a two-byte character is one unit and is never split by an
// edit, a selection, a line break or a hit test.  Paragraphs end with a
// carriage return (0x0D).  An embedded object is one byte 0x01 in the text
// with a style run of its own.
//
// An instance draws into the port that was current when it was made.  The
// destination rectangle is where the text is laid out (32-bit coordinates;
// once the text is calculated its bottom is its top plus the text's height);
// the view rectangle is the part of the port that shows it.  Scrolling moves
// the destination.
//
// Pieces: text_store (a gap buffer that is the text handle), style_runs,
// line_layout with width_cache and char_classes, undo_history, inline_input,
// engine_drags, engine_drawing, style_scrap (the clipboard's flavors);
// engine_instance is the record that holds them, engine_core the one edit
// every change goes through.  text_edit is the small TextEdit record on top.
#pragma once

#include <string>

#include "platform/quickdraw/qd_types.h"
#include "platform/toolbox_types.h"

struct LongPoint {
    SInt32 v;
    SInt32 h;
};

struct LongRect {
    SInt32 top;
    SInt32 left;
    SInt32 bottom;
    SInt32 right;
};

struct OpaqueWEReference;
using WEReference = OpaqueWEReference *;
struct OpaqueWEObjectReference;
using WEObjectReference = OpaqueWEObjectReference *;
struct OpaqueDragRef;
using DragRef = OpaqueDragRef *;

using FlavorType = FourCharCode;
using EventModifiers = UInt16;
using OptionBits = UInt32;
using WESelector = FourCharCode;
using WEStyleMode = UInt16;
using WEActionKind = SInt16;
using WEEdge = SInt16;

// A run's style: font number, face bits, size in points, colour.
struct TextStyle {
    SInt16 tsFont;
    Style tsFace;
    SInt16 tsSize;
    RGBColor tsColor;
};

struct WERunInfo {
    SInt32 runStart;
    SInt32 runEnd;
    SInt16 runHeight;  // line height of the run's font (or the object's height)
    SInt16 runAscent;
    TextStyle runStyle;
    WEObjectReference runObject;  // NULL unless the run is an object
};

// Errors.
enum : OSErr {
    weCantUndoErr = -10015,
    weEmptySelectionErr = -10013,
    weUnknownObjectTypeErr = -9478,
    weObjectNotFoundErr = -9477,
    weReadOnlyErr = -9476,
    weUndefinedSelectorErr = -50,
    weNotHandledErr = -1708,
    weNoDragErr = -1860,  // WETrackDrag / WEReceiveDrag without a Drag Manager
    weDragNotAcceptedErr = -1857,
};

// Features (bit numbers of WENew's option bits, and WEFeatureFlag's first
// argument).  Temporary memory is the same heap here, so weFUseTempMem only
// says what was asked.
enum : SInt16 {
    weFAutoScroll = 0,
    weFOutlineHilite = 2,
    weFReadOnly = 5,
    weFUndo = 6,
    weFDragAndDrop = 8,
    weFInhibitRecal = 9,
    weFUseTempMem = 10,
    weFInhibitRedraw = 12,
    weFMonoStyled = 13,
    weFMultipleUndo = 14,
    // Our own: Japanese line-breaking rules (no line starts with a small kana,
    // a closing bracket or a full stop; none ends with an opening bracket).
    weFJapaneseLineBreak = 20,
    // Our own: a field that holds either script.  While its text is all
    // ASCII (the same bytes in both), text typed or composed in it that only
    // the other script holds turns the whole text and the typing style into
    // that script's face, so that it is kept instead of lost.
    weFEitherScript = 21,
    // Our own: a field of one line.  A line break that enters its text,
    // typed, pasted, dropped or inserted, becomes a blank.
    weFOneLine = 22,
    // Our own, beside weFEitherScript: a field of many styles whose text each
    // run's face reads in its own script (a list of lines, each taken by the
    // faces of its runs).  Text that only the other script holds goes in a
    // run of that script's face wherever it goes, the text kept staying as
    // it is in its own faces, even where that holds letters beyond ASCII.
    weFRunScripts = 23,
};
enum : OptionBits {
    weDoAutoScroll = 1u << weFAutoScroll,
    weDoOutlineHilite = 1u << weFOutlineHilite,
    weDoReadOnly = 1u << weFReadOnly,
    weDoUndo = 1u << weFUndo,
    weDoDragAndDrop = 1u << weFDragAndDrop,
    weDoUseTempMem = 1u << weFUseTempMem,
    weDoMonoStyled = 1u << weFMonoStyled,
    weDoMultipleUndo = 1u << weFMultipleUndo,
    weDoJapaneseLineBreak = 1u << weFJapaneseLineBreak,
    weDoEitherScript = 1u << weFEitherScript,
    weDoOneLine = 1u << weFOneLine,
    weDoRunScripts = 1u << weFRunScripts,
};
// WEFeatureFlag actions.
enum : SInt16 {
    weBitClear = 0,
    weBitSet = 1,
    weBitTest = -1,
    weBitToggle = -2,
};

// WESetStyle modes.  weDoFace adds the face bits (plain clears them),
// weDoToggleFace toggles them, weDoReplaceFace sets them.
enum : WEStyleMode {
    weDoFont = 0x0001,
    weDoFace = 0x0002,
    weDoSize = 0x0004,
    weDoColor = 0x0008,
    weDoAll = 0x000F,
    weDoAddSize = 0x0010,
    weDoToggleFace = 0x0020,
    weDoReplaceFace = 0x0040,
};

// Edges for hit tests and paragraphs.
enum : WEEdge {
    kLeading = 0,
    kTrailing = 1,
};

// Action kinds (WEEndAction, the undo history).
enum : WEActionKind {
    weAKNone = 0,
    weAKUnspecified = 1,
    weAKTyping = 2,
    weAKCut = 3,
    weAKPaste = 4,
    weAKClear = 5,
    weAKDrag = 6,
    weAKSetStyle = 7,
};

// Alignments.
enum : SInt8 {
    weFlushLeft = -2,
    weFlushRight = -1,
    weFlushDefault = 0,
    weCenter = 1,
};

// Tags of WEGetInfo / WESetInfo and of the object handlers.
constexpr FourCharCode WETag(const char (&s)[5])
{
    return (UInt32(UInt8(s[0])) << 24) | (UInt32(UInt8(s[1])) << 16) | (UInt32(UInt8(s[2])) << 8) | UInt8(s[3]);
}
enum : WESelector {
    weRefCon = WETag("refc"),     // SRefCon: the owner's value (a window)
    weClickLoop = WETag("clik"),  // WEClickLoopProcPtr
    weHiliteDropAreaHook = WETag("hidr"),
    wePreTSMHook = WETag("pre "),     // WEPreUpdateProcPtr
    wePostTSMHook = WETag("post"),    // WEPostUpdateProcPtr
    weEraseHook = WETag("eras"),      // WEEraseProcPtr
    weInvertHook = WETag("invt"),     // WEInvertProcPtr
    weDrawTextHook = WETag("draw"),   // WEDrawTextProcPtr
    weLineBreakHook = WETag("lbrk"),  // WELineBreakProcPtr
    weCharToPixelHook = WETag("c2p "),
    weTranslucencyThreshold = WETag("tluc"),  // SInt32 pixels
    wePort = WETag("port"),                   // GrafPtr
    weTSMPreUpdate = wePreTSMHook,
    weTSMPostUpdate = wePostTSMHook,
    // object handler kinds
    weNewHandler = WETag("new "),
    weDisposeHandler = WETag("free"),
    weDrawHandler = WETag("draw"),
    weClickHandler = WETag("clik"),
    weStreamHandler = WETag("strm"),
    // flavours
    kTypeText = WETag("TEXT"),
    kTypeStyles = WETag("styl"),
    kTypeObjects = WETag("WEob"),
};

// Results of the line-break hook.
enum : SInt16 {
    smBreakWord = 0,
    smBreakChar = 1,
    smBreakOverflow = 2,
};

// Destinations of a stream handler.
enum : SInt16 {
    weToScrap = 0,
    weToDrag = 1,
    weToSoup = 2,  // the engine's own copy (undo, internal copies)
};

// Hooks.  The draw-text hook draws `length` bytes at the pen and moves it; the
// character-to-pixel hook answers the pixel offset of byte `offset` of a run
// drawn from `hPos`; the line-break hook finds where a line of the text that
// starts at textStart must end (at most at textEnd) within *textWidth pixels,
// setting *textOffset to the break and answering smBreakWord, smBreakChar or
// smBreakOverflow (the text ended first).
using WEClickLoopProcPtr = Boolean (*)(WEReference we);
using WEDrawTextProcPtr = void (*)(const char *text, SInt32 length, Fixed slop, SInt16 styleRunPosition,
                                   WEReference we);
using WECharToPixelProcPtr = SInt16 (*)(const char *text, SInt32 length, Fixed slop, SInt32 offset, SInt16 direction,
                                        SInt16 styleRunPosition, SInt16 hPos, WEReference we);
using WELineBreakProcPtr = SInt16 (*)(const char *text, SInt32 length, SInt32 textStart, SInt32 textEnd,
                                      Fixed *textWidth, SInt32 *textOffset, WEReference we);
using WEEraseProcPtr = OSErr (*)(const Rect *area, WEReference we);
using WEInvertProcPtr = OSErr (*)(RgnHandle area, WEReference we);
using WEHiliteDropAreaProcPtr = OSErr (*)(DragRef drag, Boolean hilite, WEReference we);
using WEPreUpdateProcPtr = OSErr (*)(WEReference we);
// fixLength: bytes of the composition just committed; the input area is the
// composition's range in the text, the pin range its caret or selection.
using WEPostUpdateProcPtr = OSErr (*)(WEReference we, SInt32 fixLength, SInt32 inputAreaStart, SInt32 inputAreaEnd,
                                      SInt32 pinRangeStart, SInt32 pinRangeEnd);

// The engine's own 'draw' and 'c2p ' hooks (what WEGetInfo answers until
// others are set): drawing a run in the port's current style at the pen
// (tabs and a final return draw nothing), and the width of the run's first
// `offset` bytes.  A draw-text hook gets the bytes of the instance's text
// itself, so it may tell them from a copy by their address.
void WEDefaultDrawText(const char *text, SInt32 length, Fixed slop, SInt16 styleRunPosition, WEReference we);
SInt16 WEDefaultCharToPixel(const char *text, SInt32 length, Fixed slop, SInt32 offset, SInt16 direction,
                            SInt16 styleRunPosition, SInt16 hPos, WEReference we);

// Object handlers (installed per instance and object type).
using WENewObjectProcPtr = OSErr (*)(Point *defaultObjectSize, WEObjectReference obj);
using WEDisposeObjectProcPtr = OSErr (*)(WEObjectReference obj);
using WEDrawObjectProcPtr = OSErr (*)(const Rect *destRect, WEObjectReference obj);
using WEClickObjectProcPtr = Boolean (*)(Point hitPt, EventModifiers modifiers, UInt32 clickTime,
                                         WEObjectReference obj);
// Appends the object's data for `destKind` to `data` (NULL: only the flavour
// type is asked) and sets *flavorType.
using WEStreamObjectProcPtr = OSErr (*)(SInt16 destKind, FlavorType *flavorType, Handle data, WEObjectReference obj,
                                        DragRef drag);
using WEObjectHandlerProcPtr = void *;  // one of the five above, by tag

// ---------------------------------------------------------------- instances

// A new empty instance drawing into the current port, with the port's font,
// size and face and black as its style; `features` are option bits
// (weDoUndo ...).  memFullErr when it cannot be made (*we = NULL).
[[nodiscard]] OSErr WENew(const LongRect *destRect, const LongRect *viewRect, OptionBits features, WEReference *we);
// Disposes of an instance: every object's 'free' handler runs once.
void WEDispose(WEReference we);

// ---------------------------------------------------------------- text

// The instance's own text handle (not a copy); its size is the text length.
// Valid until the next edit.
Handle WEGetText(WEReference we);
SInt32 WEGetTextLength(WEReference we);
// The byte at an offset; 0 outside the text.
SInt16 WEGetChar(SInt32 offset, WEReference we);
// 0 single byte, -1 first byte of a two-byte character, 1 its second byte
// (by the script of the run's font); 0 outside the text.
SInt16 WECharByte(SInt32 offset, WEReference we);
// The paragraph holding `offset`: its start and its end after its carriage
// return; *isLast (when given) whether it is the last paragraph.  With
// kLeading the offset stands for the character after it (just after a return:
// the next paragraph), with kTrailing for the character before it (that
// return's paragraph).
void WEFindParagraph(SInt32 offset, WEEdge edge, SInt32 *paragraphStart, SInt32 *paragraphEnd, Boolean *isLast,
                     WEReference we);
void WEGetSelection(SInt32 *selStart, SInt32 *selEnd, WEReference we);
// Sets the selection (clamped, moved onto character boundaries) and redraws
// what changed; auto-scrolls to it with weFAutoScroll.
void WESetSelection(SInt32 selStart, SInt32 selEnd, WEReference we);

// Replaces the selection with text (in the typing style, or the given style
// scrap 'styl' of WECopyRange); the selection becomes a caret after it.
// weReadOnlyErr with weFReadOnly.
[[nodiscard]] OSErr WEInsert(const void *textPtr, SInt32 textLength, Handle hStyles, Handle hSoup, WEReference we);
// Deletes the selection (nothing for a caret).
[[nodiscard]] OSErr WEDelete(WEReference we);
// Applies the style fields that `mode` names to the selection (or, at a
// caret, to the typing style).
[[nodiscard]] OSErr WESetStyle(WEStyleMode mode, const TextStyle *ts, WEReference we);
// The style common to the selection: *mode keeps only the fields that are the
// same over the whole selection (at a caret, the typing style); true when all
// asked for are.
Boolean WEContinuousStyle(WEStyleMode *mode, TextStyle *ts, WEReference we);
// Copies [start, end) into the given handles (each may be NULL): the text,
// the style scrap ('styl': runs with font, face, size, colour), and the
// objects ('WEob').  Objects appear as 0x01 in the text.
[[nodiscard]] OSErr WECopyRange(SInt32 rangeStart, SInt32 rangeEnd, Handle hText, Handle hStyles, Handle hSoup, WEReference we);
// Applies a style scrap to the selection, run by run from its start.
[[nodiscard]] OSErr WEUseStyleScrap(Handle hStyles, WEReference we);
void WESetAlignment(SInt8 alignment, WEReference we);

// Runs and lines.
SInt32 WEOffsetToRun(SInt32 offset, WEReference we);
void WEGetRunRange(SInt32 runIndex, SInt32 *runStart, SInt32 *runEnd, WEReference we);
void WEGetRunInfo(SInt32 offset, WERunInfo *info, WEReference we);
SInt32 WEOffsetToLine(SInt32 offset, WEReference we);
SInt32 WECountLines(WEReference we);
void WEGetLineRange(SInt32 lineIndex, SInt32 *lineStart, SInt32 *lineEnd, WEReference we);
// Height of lines [startLine, endLine).
SInt32 WEGetHeight(SInt32 startLine, SInt32 endLine, WEReference we);
// The selection's area on the screen (local coordinates), caller disposes.
RgnHandle WEGetHiliteRgn(SInt32 rangeStart, SInt32 rangeEnd, WEReference we);

// ---------------------------------------------------------------- geometry

// The destination as it stands: its bottom is the text's after every layout
// (edits, WECalText, a new width); WESetDestRect takes it as given.
void WEGetDestRect(LongRect *destRect, WEReference we);
void WESetDestRect(const LongRect *destRect, WEReference we);
void WEGetViewRect(LongRect *viewRect, WEReference we);
void WESetViewRect(const LongRect *viewRect, WEReference we);
// Lays the whole text out again (after a change of destination width).
[[nodiscard]] OSErr WECalText(WEReference we);
// The bytes of text laid out since the instance was made, a whole layout
// counting the whole text and an edit's the paragraphs it touched: the
// measure of layouts repeated for nothing.
SInt64 WELaidOutBytes(WEReference we);
// The offset nearest a point of the destination (local coordinates); *edge
// says on which side of the character the point lies.
SInt32 WEGetOffset(const LongPoint *thePoint, WEEdge *edge, WEReference we);
// The point (left of the character, top of its line) and line height of an
// offset.
void WEGetPoint(SInt32 offset, SInt16 direction, LongPoint *thePoint, SInt16 *lineHeight, WEReference we);
// Moves the destination by (hOffset, vOffset) and redraws the view.
void WEScroll(SInt32 hOffset, SInt32 vOffset, WEReference we);
void WEPointToLongPoint(Point p, LongPoint *lp);
void WELongPointToPoint(const LongPoint *lp, Point *p);
void WERectToLongRect(const Rect *r, LongRect *lr);
void WELongRectToRect(const LongRect *lr, Rect *r);
void WEOffsetLongRect(LongRect *lr, SInt32 hOffset, SInt32 vOffset);

// ---------------------------------------------------------------- events and drawing

void WEActivate(WEReference we);
void WEDeactivate(WEReference we);
Boolean WEIsActive(WEReference we);
// Blinks the caret; *maxSleep (when given) gets the ticks until the next blink.
void WEIdle(UInt32 *maxSleep, WEReference we);
// Draws the part of the view inside `updateRgn` (NULL: all of it).
void WEUpdate(RgnHandle updateRgn, WEReference we);
// A mouse-down at a local point: selects (double click a word, triple a
// line; Shift extends), tracks the mouse calling the 'clik' loop, clicks
// objects.
void WEClick(Point hitPt, EventModifiers modifiers, UInt32 clickTime, WEReference we);
// Sets the I-beam over the view (global point) and answers true; false when
// the point is outside.
Boolean WEAdjustCursor(Point mouseLoc, RgnHandle mouseRgn, WEReference we);
// A key: characters are typed, Backspace and forward delete delete, the arrows,
// Home, End, Page up and Page down move (Shift extends).  With Command or
// Control, Left and Right go to the start and end of the line, Up and Down
// to the start and end of the text; with Option, Left goes to the start of
// the word before the caret and Right to the end of the word after it, over
// the blanks between.
void WEKey(SInt16 key, EventModifiers modifiers, WEReference we);
// Whether a text field takes a key with these modifiers, which it is then
// handed with (WEKey, TEKey, the edit-text controls): every key without
// Command, and with Command the arrows, which move the caret to the ends of
// the line or the text.  Other Command keys are the menus' (or the field's
// own editing commands).  Every field decides by this one rule, so that
// Command and Option with the arrows move alike in all of them.
Boolean WEFieldTakesKey(SInt16 key, EventModifiers modifiers);
// 1 while the caret is shown, 0 while hidden.
SInt16 WEGetCaretState(WEReference we);
void WEHideCaret(WEReference we);
void WEShowCaret(WEReference we);

// ---------------------------------------------------------------- clipboard and undo

[[nodiscard]] OSErr WECut(WEReference we);
[[nodiscard]] OSErr WECopy(WEReference we);
[[nodiscard]] OSErr WEPaste(WEReference we);
// Undoes the last step; with nothing left to undo, redoes the last undone one
// (so a second WEUndo of a one-step history redoes).  weCantUndoErr when the
// history is empty.  Without weFMultipleUndo the history is that one step,
// which Undo toggles: nothing undone is out of reach.  With it, the steps
// undone before the last are reached only while none was redone: a field
// whose user has Undo alone keeps to one step.
[[nodiscard]] OSErr WEUndo(WEReference we);
void WEClearUndo(WEReference we);
// The kind of the step WEUndo would act on next, weAKNone when the history is
// empty; *redoFlag (when given) says whether that step would be redone.
WEActionKind WEGetUndoInfo(Boolean *redoFlag, WEReference we);
void WEStopUndoRecording(WEReference we);
void WEBeginUndoRecording(WEReference we);
// Groups the edits until the matching WEEndAction into one step.
[[nodiscard]] OSErr WEBeginAction(WEReference we);
[[nodiscard]] OSErr WEEndAction(WEActionKind actionKind, WEReference we);
// The count of changes since the last reset.
UInt32 WEGetModCount(WEReference we);
void WEResetModCount(WEReference we);

// ---------------------------------------------------------------- settings

// Sets, clears, toggles or tests a feature; answers its previous state (1/0).
SInt16 WEFeatureFlag(SInt16 feature, SInt16 action, WEReference we);
// Reads and writes the value of a tag (see above): `info` points to a
// variable of the tag's type.  weUndefinedSelectorErr for an unknown tag.
[[nodiscard]] OSErr WEGetInfo(WESelector selector, void *info, WEReference we);
[[nodiscard]] OSErr WESetInfo(WESelector selector, const void *info, WEReference we);
// Per-instance values by tag; weUndefinedSelectorErr when never set.
[[nodiscard]] OSErr WEGetUserInfo(WESelector tag, SInt32 *userInfo, WEReference we);
[[nodiscard]] OSErr WESetUserInfo(WESelector tag, SInt32 userInfo, WEReference we);
// Tabs: with the hooks installed a tab advances to the next multiple of the
// tab size (pixels) from the destination's left; without, a tab is a blank.
[[nodiscard]] OSErr WEInstallTabHooks(WEReference we);
[[nodiscard]] OSErr WERemoveTabHooks(WEReference we);
[[nodiscard]] OSErr WESetTabSize(SInt16 tabSize, WEReference we);

// ---------------------------------------------------------------- objects

// Inserts an object of `objectType` at the selection; the engine owns
// `objectDataHandle` from then on (also on failure).  A zero size asks the
// type's 'new ' handler.
[[nodiscard]] OSErr WEInsertObject(FlavorType objectType, Handle objectDataHandle, Point objectSize, WEReference we);
[[nodiscard]] OSErr WEInstallObjectHandler(FlavorType objectType, WESelector handlerSelector, WEObjectHandlerProcPtr handler,
                             WEReference we);
[[nodiscard]] OSErr WEGetObjectHandler(FlavorType objectType, WESelector handlerSelector, WEObjectHandlerProcPtr *handler,
                         WEReference we);
// The next object after `offset` (from -1: the first); its offset, or -1 with
// *obj NULL when there is none.
SInt32 WEFindNextObject(SInt32 offset, WEObjectReference *obj, WEReference we);
FlavorType WEGetObjectType(WEObjectReference obj);
Handle WEGetObjectDataHandle(WEObjectReference obj);
Point WEGetObjectSize(WEObjectReference obj);
WEReference WEGetObjectOwner(WEObjectReference obj);
SRefCon WEGetObjectRefCon(WEObjectReference obj);
void WESetObjectRefCon(WEObjectReference obj, SRefCon refCon);

// ---------------------------------------------------------------- inline input

// Whether a composition is being shown in the instance.
Boolean WEInInlineSession(WEReference we);
// Starts and ends the input-method support: while it is installed, the host's
// compositions go to the active instance (shown underlined at the caret, the
// host's candidate window placed there) and committed text is typed.
// WEInstallTSMHandlers installs the Event Manager's host input receivers with
// WEHandleComposition as the composition receiver and no others; code that
// also wants the quit or file receivers installs one set of its own whose
// composition receiver is WEHandleComposition.
[[nodiscard]] OSErr WEInstallTSMHandlers();
[[nodiscard]] OSErr WEFinishTSM();
// The composition (UTF-8, caret position and selection length in
// characters) for the active instance; an empty text ends it.  What
// WEInstallTSMHandlers routes the host's compositions to.
void WEHandleComposition(const char *utf8, SInt32 caret, SInt32 selectionLength);
// Commits the composition shown in the instance as typed text.
void WEFixComposition(WEReference we);

// ---------------------------------------------------------------- drags

// With weFDragAndDrop, a click in the selection that moves the mouse drags
// the selection (its text, styles and objects, and each object's own flavor
// from its stream handler, promised): dropped in the same instance it moves
// there (one undoable step), in another it is copied.
//
// The window's tracking handler passes its messages here: the drop caret
// follows the mouse (at the nearest offset also outside the view when
// `outside` is set) and the drop area is hilited (by the 'hidr' hook when
// there is one).  weDragNotAcceptedErr when the instance cannot take the
// drag (read-only, nothing it reads).
[[nodiscard]] OSErr WETrackDrag(SInt16 message, DragRef drag, Boolean outside, WEReference we);
// The window's receive handler passes the drop here: noErr when the instance
// took it (at the mouse, or with `outside` at the offset nearest the mouse),
// weDragNotAcceptedErr when not.
[[nodiscard]] OSErr WEReceiveDrag(DragRef drag, Boolean outside, WEReference we);
// Shows the drop caret at an offset; -1 hides it.
void WEUpdateDragCaret(SInt32 offset, WEReference we);
// Whether a drag ended on the desktop's trash: never here (nothing can be
// dragged out of the program).
Boolean WEDraggedToTrash(DragRef drag);

// Where compositions go instead of the active instance (a dialog's one-line
// field that has the focus): `receiver` gets each composition as the host
// gave it; NULL gives them back to the active instance.
using WEInlineReceiverProcPtr = void (*)(void *context, const char *utf8, SInt32 caret, SInt32 selectionLength);
void WESetInlineReceiver(WEInlineReceiverProcPtr receiver, void *context);
// Whether an active instance takes typed text (so that a field losing the
// focus leaves the host's text input on).
Boolean WETakesTextInput();
// The script text from outside the program (typed, composed, pasted or
// dropped; `utf8`) goes into the instance in: its typing style's, except in
// a field that holds either script (weFEitherScript) whose text, less the
// selection the new text replaces, is all ASCII; there the other script is
// taken when it holds more of the text, and the text kept and the typing
// style turn into that script's face first.  In a field whose runs keep
// their own scripts (weFRunScripts) the other script is taken so whatever
// the text kept holds, and only the typing style turns.  Typing, the input method and
// a paste all ask this, so a field takes the same text each way.
ScriptCode WEScriptForText(WEReference we, const char *utf8);
// Converts a composition to the bytes of a script (Shift_JIS for
// smJapanese, Mac Roman otherwise), with its caret and selection as byte
// offsets; characters the script lacks are left out.
void WEConvertComposition(const char *utf8, SInt32 caret, SInt32 selectionLength, ScriptCode script, std::string *bytes,
                          SInt32 *caretByte, SInt32 *selectionBytes);

// The TextEdit record on the engine is part of this manager.
#include "platform/text_engine/text_edit.h"
