// Control Manager: push buttons, check boxes, radio buttons, popup buttons,
// bevel buttons, scroll bars, progress bars, static and edit text, list boxes,
// tabs, group boxes, separators, clocks, user panes, and controls whose
// definition procedure the program supplies (registered by procedure id, or
// given to CreateCustomControl).
//
// Every control, standard or custom, is driven through its definition
// procedure with the classic messages (drawCntl, testCntl, calcCRgns,
// initCntl, dispCntl, posCntl, thumbCntl, dragCntl, autoTrack, ...), so
// SendControlMessage reaches the standard kinds too.
//
// Controls belong to a window and draw into its port, in the window's local
// coordinates.  Values are kept in 32 bits; the 16-bit calls read them cut to
// -32768..32767 and set them as they are.  A control is visible only when it
// and every control it is embedded in are visible; it draws inactive when it
// or a container is inactive (hilite 255), dimmed when disabled (254).
//
// Every call does nothing (or answers 0, false or paramErr) for a NULL
// control or window.
#pragma once

#include <cstdint>

#include "platform/events/events.h"
#include "platform/menus/menus.h"
#include "platform/quickdraw/qd_types.h"
#include "platform/system/date_time.h"
#include "platform/toolbox_types.h"
#include "platform/windows/windows.h"

struct OpaqueControlRef;
using ControlRef = OpaqueControlRef *;
using ControlHandle = OpaqueControlRef *;
using ControlPartCode = SInt16;
using ControlFocusPart = SInt16;
using ControlDefProcMessage = SInt16;
using ControlVariant = SInt16;
using ControlKeyFilterResult = SInt16;

// ---------------------------------------------------------------- part codes

enum : ControlPartCode {
    kControlNoPart = 0,
    kControlIndicatorPart = 129,
    kControlDisabledPart = 254,
    kControlInactivePart = 255,
    kControlEntireControl = 0,
    kControlLabelPart = 1,
    kControlMenuPart = 2,
    kControlTrianglePart = 4,
    kControlEditTextPart = 5,
    kControlPicturePart = 6,
    kControlIconPart = 7,
    kControlClockPart = 8,
    kControlListBoxPart = 24,
    kControlListBoxDoubleClickPart = 25,
    kControlImageWellPart = 26,
    kControlRadioGroupPart = 27,
    kControlButtonPart = 10,
    kControlCheckBoxPart = 11,
    kControlRadioButtonPart = 11,
    kControlUpButtonPart = 20,
    kControlDownButtonPart = 21,
    kControlPageUpPart = 22,
    kControlPageDownPart = 23,
    kControlClockHourDayPart = 9,
    kControlClockMinuteMonthPart = 10,
    kControlClockSecondYearPart = 11,
    kControlClockAMPMPart = 12,
    kControlDataBrowserPart = 24,
    // Classic names.
    inButton = 10,
    inCheckBox = 11,
    inUpButton = 20,
    inDownButton = 21,
    inPageUp = 22,
    inPageDown = 23,
    inThumb = 129,
};

// Focus parts of SetKeyboardFocus.
enum : ControlFocusPart {
    kControlFocusNoPart = 0,
    kControlFocusNextPart = -1,
    kControlFocusPrevPart = -2,
};

// ---------------------------------------------------------------- procedure ids

enum : SInt16 {
    pushButProc = 0,
    checkBoxProc = 1,
    radioButProc = 2,
    useWFont = 8,
    scrollBarProc = 16,
    popupMenuProc = 1008,
    kControlBevelButtonSmallBevelProc = 32,
    kControlBevelButtonNormalBevelProc = 33,
    kControlBevelButtonLargeBevelProc = 34,
    kControlSliderProc = 48,
    kControlTriangleProc = 64,
    kControlProgressBarProc = 80,
    kControlLittleArrowsProc = 96,
    kControlChasingArrowsProc = 112,
    kControlTabLargeProc = 128,
    kControlTabSmallProc = 129,
    kControlSeparatorLineProc = 144,
    kControlGroupBoxTextTitleProc = 160,
    kControlGroupBoxCheckBoxProc = 161,
    kControlGroupBoxPopupButtonProc = 162,
    kControlGroupBoxSecondaryTextTitleProc = 164,
    kControlImageWellProc = 176,
    kControlPlacardProc = 224,
    kControlClockTimeProc = 240,
    kControlClockTimeSecondsProc = 241,
    kControlClockDateProc = 242,
    kControlClockMonthYearProc = 243,
    kControlUserPaneProc = 256,
    kControlEditTextProc = 272,
    kControlEditTextPasswordProc = 274,
    kControlEditTextInlineInputProc = 276,
    kControlStaticTextProc = 288,
    kControlPictureProc = 304,
    kControlIconProc = 320,
    kControlWindowHeaderProc = 336,
    kControlWindowListViewHeaderProc = 337,
    kControlListBoxProc = 352,
    kControlListBoxAutoSizeProc = 353,
    kControlPushButtonProc = 368,
    kControlCheckBoxProc = 369,
    kControlRadioButtonProc = 370,
    kControlCheckBoxAutoToggleProc = 371,
    kControlRadioButtonAutoToggleProc = 372,
    kControlScrollBarProc = 384,
    kControlScrollBarLiveProc = 386,
    kControlPopupButtonProc = 400,
    kControlRadioGroupProc = 416,
};

// Variations of the popup button (added to popupMenuProc).
enum : SInt16 {
    popupFixedWidth = 1,
    popupVariableWidth = 2,
    popupUseAddResMenu = 4,
    popupUseWFont = 8,
};

// Bevel button behaviours and menu flags (the control's value at creation).
enum : SInt16 {
    kControlBehaviorPushbutton = 0,
    kControlBehaviorToggles = 0x0100,
    kControlBehaviorSticky = 0x0200,
    kControlBehaviorMultiValueMenu = 0x4000,
    kControlBehaviorOffsetContents = SInt16(0x8000),
};

// What a bevel button shows beside its title.  Made with NewControl, a bevel
// button takes its behaviour (high byte) and content type (low byte) from the
// minimum and the content's resource id from the maximum; its value starts
// at 0.
enum : SInt16 {
    kControlContentTextOnly = 0,
    kControlContentIconSuiteRes = 1,
};
struct ControlButtonContentInfo {
    SInt16 contentType;
    SInt16 resID;
};
// Title alignment, graphic alignment and title placement of a bevel button.
enum : SInt16 {
    kControlBevelButtonAlignTextSysDirection = 0,
    kControlBevelButtonAlignTextCenter = 1,
    kControlBevelButtonAlignTextFlushRight = -1,
    kControlBevelButtonAlignTextFlushLeft = -2,
};
enum : SInt16 {
    kControlBevelButtonAlignSysDirection = -1,
    kControlBevelButtonAlignCenter = 0,
    kControlBevelButtonAlignLeft = 1,
    kControlBevelButtonAlignRight = 2,
};
enum : SInt16 {
    kControlBevelButtonPlaceSysDirection = -1,
    kControlBevelButtonPlaceNormally = 0,
    kControlBevelButtonPlaceToRightOfGraphic = 1,
    kControlBevelButtonPlaceToLeftOfGraphic = 2,
};

// ---------------------------------------------------------------- definition messages

enum : ControlDefProcMessage {
    drawCntl = 0,
    testCntl = 1,
    calcCRgns = 2,
    initCntl = 3,
    dispCntl = 4,
    posCntl = 5,
    thumbCntl = 6,
    dragCntl = 7,
    autoTrack = 8,
    calcCntlRgn = 10,
    calcThumbRgn = 11,
    drawThumbOutline = 12,
    kControlMsgDrawGhost = 13,
    kControlMsgCalcBestRect = 14,
    kControlMsgHandleTracking = 15,
    kControlMsgFocus = 16,
    kControlMsgKeyDown = 17,
    kControlMsgIdle = 18,
    kControlMsgGetFeatures = 19,
    kControlMsgSetData = 20,
    kControlMsgGetData = 21,
    kControlMsgActivate = 22,
    kControlMsgSetUpBackground = 23,
    kControlMsgCalcValueFromPos = 26,
    kControlMsgTestNewMsgSupport = 27,
    kControlMsgSubValueChanged = 28,
    kControlMsgSubControlAdded = 29,
    kControlMsgSubControlRemoved = 30,
};

// Answer to kControlMsgTestNewMsgSupport.
constexpr SInt32 kControlSupportsNewMessages = 0x20203A20;  // ' ok '

// The record a thumbCntl message fills: on entry limitRect's top-left holds
// the point where the thumb was grabbed; on return the rectangle the thumb's
// grab point may travel in (its height, or width, is the travel of the whole
// range), the slop rectangle outside which the thumb snaps back, and the axis.
// The axis: noConstraint, hAxisOnly or vAxisOnly (windows.h).
using DragConstraint = SInt16;
struct IndicatorDragConstraint {
    Rect limitRect;
    Rect slopRect;
    SInt16 axis;
};

// Keys of a kControlMsgKeyDown message (param points to it).
struct ControlKeyDownRec {
    EventModifiers modifiers;
    SInt16 keyCode;
    SInt16 charCode;
};

// Data of kControlMsgSetData and kControlMsgGetData (param points to it).
struct ControlDataAccessRec {
    ResType tag;
    ResType part;
    Size size;
    void *dataPtr;
};

// Data of kControlMsgCalcBestRect: the best size and the text baseline.
struct ControlCalcSizeRec {
    SInt16 height;
    SInt16 width;
    SInt16 baseLine;
};

// ---------------------------------------------------------------- procedures

// The definition procedure.  `param` is pointer-sized: it carries pointers
// (regions, records) as well as numbers (a point packed as v << 16 | h for
// testCntl, a part for drawCntl).
using ControlDefProcPtr = SInt32 (*)(SInt16 varCode, ControlRef theControl, ControlDefProcMessage message,
                                     std::intptr_t param);
using ControlDefUPP = ControlDefProcPtr;
using ControlActionProcPtr = void (*)(ControlRef theControl, ControlPartCode partCode);
using ControlActionUPP = ControlActionProcPtr;
// Passed as the action of TrackControl: "use the control's own action".
inline ControlActionUPP const kControlActionAuto = reinterpret_cast<ControlActionUPP>(-1);
// A key filter of edit texts and list boxes: may change the key or block it.
enum : ControlKeyFilterResult { kControlKeyFilterBlockKey = 0, kControlKeyFilterPassKey = 1 };
using ControlKeyFilterProcPtr = ControlKeyFilterResult (*)(ControlRef theControl, SInt16 *keyCode, SInt16 *charCode,
                                                           EventModifiers *modifiers);
using ControlKeyFilterUPP = ControlKeyFilterProcPtr;
using ControlColorProcPtr = OSStatus (*)(ControlRef inControl, SInt16 inMessage, SInt16 inDrawDepth,
                                         Boolean inDrawInColor);
using ControlColorUPP = ControlColorProcPtr;
// User pane procedures ('draw', 'hitt', 'trak', 'idle', 'keyd', 'acti',
// 'foci', 'back' data).
using ControlUserPaneDrawProcPtr = void (*)(ControlRef control, SInt16 part);
using ControlUserPaneHitTestProcPtr = ControlPartCode (*)(ControlRef control, Point where);
using ControlUserPaneTrackingProcPtr = ControlPartCode (*)(ControlRef control, Point startPt,
                                                           ControlActionUPP actionProc);
using ControlUserPaneIdleProcPtr = void (*)(ControlRef control);
using ControlUserPaneKeyDownProcPtr = ControlPartCode (*)(ControlRef control, SInt16 keyCode, SInt16 charCode,
                                                          SInt16 modifiers);
using ControlUserPaneActivateProcPtr = void (*)(ControlRef control, Boolean activating);
using ControlUserPaneFocusProcPtr = ControlPartCode (*)(ControlRef control, ControlFocusPart action);
using ControlUserPaneBackgroundProcPtr = void (*)(ControlRef control, void *info);

ControlDefUPP NewControlDefUPP(ControlDefProcPtr proc);
void DisposeControlDefUPP(ControlDefUPP upp);
ControlActionUPP NewControlActionUPP(ControlActionProcPtr proc);
void DisposeControlActionUPP(ControlActionUPP upp);
void InvokeControlActionUPP(ControlRef theControl, ControlPartCode partCode, ControlActionUPP upp);
ControlKeyFilterUPP NewControlKeyFilterUPP(ControlKeyFilterProcPtr proc);
void DisposeControlKeyFilterUPP(ControlKeyFilterUPP upp);
ControlColorUPP NewControlColorUPP(ControlColorProcPtr proc);

// ---------------------------------------------------------------- custom definitions

enum : UInt32 { kControlDefProcPtr = 0, kControlDefObjectClass = 1 };
struct ControlDefSpec {
    UInt32 defType;  // kControlDefProcPtr
    ControlDefUPP defProc;
};

// Makes `spec` the definition of procedure ids cdefResID * 16 + variation
// (NewControl, 'CNTL' and dialog items).  The spec is copied.  paramErr for
// a NULL spec or procedure, or an id below 1 (the standard ids).
[[nodiscard]] OSStatus RegisterControlDefinition(SInt16 inCDEFResID, const ControlDefSpec *inControlDef, void *inConversionProc);

// A small Collection Manager, for the initial data of custom controls.
struct OpaqueCollection;
using Collection = OpaqueCollection *;
enum : OSErr { collectionItemNotFoundErr = -5101 };
Collection NewCollection();
void DisposeCollection(Collection c);
// Adds or replaces the item (tag, id) with a copy of the bytes.
[[nodiscard]] OSErr AddCollectionItem(Collection c, FourCharCode tag, SInt32 id, SInt32 itemSize, const void *itemData);
// Copies the item into itemData (when not NULL; at most *itemSize bytes) and
// sets *itemSize to its size.  collectionItemNotFoundErr when missing.
[[nodiscard]] OSErr GetCollectionItem(Collection c, FourCharCode tag, SInt32 id, SInt32 *itemSize, void *itemData);

// A control driven by `def`, made from the collection's 'boun' (Rect),
// 'titl' (title bytes), 'visi' (1 byte), 'valu', 'min ', 'max ' (16 or 32
// bits), 'refc' (reference) and 'vari' (2-byte variation).  The definition
// receives initCntl first.  paramErr for missing arguments.
[[nodiscard]] OSStatus CreateCustomControl(WindowRef owningWindow, const Rect *contBounds, const ControlDefSpec *def,
                             Collection initData, ControlRef *outControl);

// ---------------------------------------------------------------- making and disposing

// A control of procedure id procID (the standard ids above, or a registered
// custom definition).  For kinds whose creation uses them: a popup button's
// `min` is its menu id and `max` the width of its title; a progress bar,
// scroll bar or slider takes value, min and max as its range; a tab control's
// min is the id of its 'tab#' resource; an edit text's value is ignored.
// NULL for an unknown id.  The control is embedded in the window's root
// control when it has one.
ControlRef NewControl(WindowRef owningWindow, const Rect *boundsRect, ConstStr255Param controlTitle,
                      Boolean initiallyVisible, SInt16 initialValue, SInt16 minimumValue, SInt16 maximumValue,
                      SInt16 procID, std::intptr_t controlReference);
// A control from a 'CNTL' resource (bounds, value, visible, max, min,
// procID, refCon, title).
ControlRef GetNewControl(SInt16 resourceID, WindowRef owningWindow);
// Disposes the control and everything embedded in it (erasing it from the
// window when it is visible).
void DisposeControl(ControlRef theControl);
// Disposes every control of the window.
void KillControls(WindowRef theWindow);

// The creation calls of the Appearance layer.
[[nodiscard]] OSStatus CreatePushButtonControl(WindowRef window, const Rect *bounds, ConstStr255Param title, ControlRef *out);
[[nodiscard]] OSStatus CreateCheckBoxControl(WindowRef window, const Rect *bounds, ConstStr255Param title, SInt32 initialValue,
                               Boolean autoToggle, ControlRef *out);
[[nodiscard]] OSStatus CreateRadioButtonControl(WindowRef window, const Rect *bounds, ConstStr255Param title, SInt32 initialValue,
                                  Boolean autoToggle, ControlRef *out);
[[nodiscard]] OSStatus CreateScrollBarControl(WindowRef window, const Rect *bounds, SInt32 value, SInt32 minimum, SInt32 maximum,
                                SInt32 viewSize, Boolean liveTracking, ControlActionUPP liveTrackingProc,
                                ControlRef *out);
[[nodiscard]] OSStatus CreateProgressBarControl(WindowRef window, const Rect *bounds, SInt32 value, SInt32 minimum, SInt32 maximum,
                                  Boolean indeterminate, ControlRef *out);
[[nodiscard]] OSStatus CreateStaticTextControl(WindowRef window, const Rect *bounds, ConstStr255Param text,
                                 const struct ControlFontStyleRec *style, ControlRef *out);
[[nodiscard]] OSStatus CreateEditTextControl(WindowRef window, const Rect *bounds, ConstStr255Param text, Boolean isPassword,
                               Boolean useInlineInput, const struct ControlFontStyleRec *style, ControlRef *out);
[[nodiscard]] OSStatus CreatePopupButtonControl(WindowRef window, const Rect *bounds, ConstStr255Param title, SInt16 menuID,
                                  Boolean variableWidth, SInt16 titleWidth, SInt16 titleJustification, Style titleStyle,
                                  ControlRef *out);
[[nodiscard]] OSStatus CreateGroupBoxControl(WindowRef window, const Rect *bounds, ConstStr255Param title, Boolean primary,
                               ControlRef *out);
[[nodiscard]] OSStatus CreateSeparatorControl(WindowRef window, const Rect *bounds, ControlRef *out);
[[nodiscard]] OSStatus CreateUserPaneControl(WindowRef window, const Rect *bounds, UInt32 features, ControlRef *out);
[[nodiscard]] OSStatus CreateBevelButtonControl(WindowRef window, const Rect *bounds, ConstStr255Param title, SInt16 thickness,
                                  SInt16 behavior, void *info, SInt16 menuID, SInt16 menuBehavior, SInt16 menuPlacement,
                                  ControlRef *out);
struct ControlTabEntry {
    void *icon;
    ConstStr255Param name;
    Boolean enabled;
};
[[nodiscard]] OSStatus CreateTabsControl(WindowRef window, const Rect *bounds, UInt16 size, UInt16 direction, UInt16 numTabs,
                           const ControlTabEntry *tabArray, ControlRef *out);
[[nodiscard]] OSStatus CreateListBoxControl(WindowRef window, const Rect *bounds, Boolean autoSize, SInt16 numRows, SInt16 numColumns,
                              Boolean horizScroll, Boolean vertScroll, SInt16 cellHeight, SInt16 cellWidth,
                              Boolean hasGrowSpace, const void *listDef, ControlRef *out);

// ---------------------------------------------------------------- embedding

// A user pane covering the window that contains every control made after it.
// The title's alignment and its distance from the aligned edge; the
// graphic's alignment and offset; where the title sits beside the graphic;
// the content (text only, or an icon family by id).  errDataNotSupported for
// a control that is not a bevel button; the button is redrawn when visible.
[[nodiscard]] OSErr SetBevelButtonTextAlignment(ControlRef inButton, SInt16 inAlign, SInt16 inHOffset);
[[nodiscard]] OSErr SetBevelButtonGraphicAlignment(ControlRef inButton, SInt16 inAlign, SInt16 inHOffset, SInt16 inVOffset);
[[nodiscard]] OSErr SetBevelButtonTextPlacement(ControlRef inButton, SInt16 inWhere);
[[nodiscard]] OSErr SetBevelButtonContentInfo(ControlRef inButton, const ControlButtonContentInfo *inContent);
[[nodiscard]] OSErr GetBevelButtonContentInfo(ControlRef inButton, ControlButtonContentInfo *outContent);

[[nodiscard]] OSErr CreateRootControl(WindowRef inWindow, ControlRef *outControl);
[[nodiscard]] OSErr GetRootControl(WindowRef inWindow, ControlRef *outControl);
// Moves inControl (and what it contains) into inContainer, which must belong
// to the same window and be a container (user pane, group box, tabs, a custom
// control, ...).  errControlIsNotEmbedder / errNeedsCompositedWindow-free:
// paramErr when the windows differ or inContainer lies inside inControl.
[[nodiscard]] OSErr EmbedControl(ControlRef inControl, ControlRef inContainer);
[[nodiscard]] OSErr AutoEmbedControl(ControlRef inControl, WindowRef inWindow);
[[nodiscard]] OSErr GetSuperControl(ControlRef inControl, ControlRef *outParent);
[[nodiscard]] OSErr CountSubControls(ControlRef inControl, UInt16 *outNumChildren);
[[nodiscard]] OSErr GetIndexedSubControl(ControlRef inControl, UInt16 inIndex, ControlRef *outSubControl);
enum : OSErr {
    errMessageNotSupported = -30580,
    errDataNotSupported = -30581,
    errControlDoesntSupportFocus = -30582,
    errUnknownControl = -30584,
    errCouldntSetFocus = -30585,
    errNoRootControl = -30586,
    errRootAlreadyExists = -30587,
    errInvalidPartCode = -30588,
    errControlsAlreadyExist = -30589,
    errControlIsNotEmbedder = -30590,
    errDataSizeMismatch = -30591,
    errControlHiddenOrDisabled = -30592,
    errCantEmbedIntoSelf = -30594,
    errCantEmbedRoot = -30595,
    errItemNotControl = -30596,
};

// ---------------------------------------------------------------- drawing

void DrawControls(WindowRef theWindow);
void Draw1Control(ControlRef theControl);
inline void DrawOneControl(ControlRef c) { Draw1Control(c); }
// Draws the controls that meet the region (the window's local coordinates).
void UpdateControls(WindowRef inWindow, RgnHandle inUpdateRegion);
// Caret blinking of the focused edit text (at the caret time) and the
// animation of indeterminate progress bars and chasing arrows (a step every
// 4 ticks at most); user panes and custom controls get kControlMsgIdle.
void IdleControls(WindowRef inWindow);

// ---------------------------------------------------------------- state

void ShowControl(ControlRef theControl);
void HideControl(ControlRef theControl);
[[nodiscard]] OSErr SetControlVisibility(ControlRef inControl, Boolean inIsVisible, Boolean inDoDraw);
// Visible: the control and every container are shown.
Boolean IsControlVisible(ControlRef inControl);
// 0 normal, a part code shown pressed, 254 disabled, 255 inactive.  Redraws.
void HiliteControl(ControlRef theControl, ControlPartCode hiliteState);
UInt16 GetControlHilite(ControlRef control);
[[nodiscard]] OSErr ActivateControl(ControlRef inControl);
[[nodiscard]] OSErr DeactivateControl(ControlRef inControl);
Boolean IsControlActive(ControlRef inControl);
[[nodiscard]] OSStatus EnableControl(ControlRef inControl);
[[nodiscard]] OSStatus DisableControl(ControlRef inControl);
Boolean IsControlEnabled(ControlRef inControl);
Boolean IsControlHilited(ControlRef control);

void MoveControl(ControlRef theControl, SInt16 h, SInt16 v);
void SizeControl(ControlRef theControl, SInt16 w, SInt16 h);
Rect *GetControlBounds(ControlRef control, Rect *bounds);
void SetControlBounds(ControlRef control, const Rect *bounds);
// The size the control wants for its content (title or text), and the
// baseline offset of its text.
[[nodiscard]] OSErr GetBestControlRect(ControlRef inControl, Rect *outRect, SInt16 *outBaseLineOffset);

void SetControlTitle(ControlRef theControl, ConstStr255Param title);
void GetControlTitle(ControlRef theControl, Str255 title);

// Values: the 16-bit calls read them limited to -32768..32767.  Setting the
// minimum or maximum brings the value into the range; each change redraws.
SInt16 GetControlValue(ControlRef theControl);
void SetControlValue(ControlRef theControl, SInt16 newValue);
SInt16 GetControlMinimum(ControlRef theControl);
void SetControlMinimum(ControlRef theControl, SInt16 newMinimum);
SInt16 GetControlMaximum(ControlRef theControl);
void SetControlMaximum(ControlRef theControl, SInt16 newMaximum);
SInt32 GetControl32BitValue(ControlRef theControl);
void SetControl32BitValue(ControlRef theControl, SInt32 newValue);
SInt32 GetControl32BitMinimum(ControlRef theControl);
void SetControl32BitMinimum(ControlRef theControl, SInt32 newMinimum);
SInt32 GetControl32BitMaximum(ControlRef theControl);
void SetControl32BitMaximum(ControlRef theControl, SInt32 newMaximum);
// The size of the view a scroll bar scrolls, in the units of its value; it
// makes the thumb proportional (0: a square thumb).
SInt32 GetControlViewSize(ControlRef theControl);
void SetControlViewSize(ControlRef theControl, SInt32 newViewSize);

void SetControlReference(ControlRef theControl, std::intptr_t data);
std::intptr_t GetControlReference(ControlRef theControl);
void SetControlAction(ControlRef theControl, ControlActionUPP actionProc);
ControlActionUPP GetControlAction(ControlRef theControl);
WindowRef GetControlOwner(ControlRef control);
SInt16 GetControlVariant(ControlRef theControl);
// The control's own procedure id (as given to NewControl).
SInt16 GetControlProcID(ControlRef theControl);
[[nodiscard]] OSStatus SetControlColorProc(ControlRef inControl, ControlColorUPP inProc);
// Sets the port's text colour for drawing inside the control (the colour
// procedure, or black / grey by the control's state).
[[nodiscard]] OSStatus SetUpControlTextColor(ControlRef inControl, SInt16 inDepth, Boolean inIsColorDevice);
[[nodiscard]] OSStatus SetUpControlBackground(ControlRef inControl, SInt16 inDepth, Boolean inIsColorDevice);

// ---------------------------------------------------------------- fonts

enum : SInt16 {
    kControlUseFontMask = 0x0001,
    kControlUseFaceMask = 0x0002,
    kControlUseSizeMask = 0x0004,
    kControlUseForeColorMask = 0x0008,
    kControlUseBackColorMask = 0x0010,
    kControlUseModeMask = 0x0020,
    kControlUseJustMask = 0x0040,
    kControlUseAllMask = 0x00FF,
    kControlAddFontSizeMask = 0x0100,
    kControlAddToMetaFontMask = 0x0200,
    kControlUseThemeFontIDMask = 0x0080,
};
// Theme font ids (the font field with kControlUseFontMask).
enum : SInt16 {
    kControlFontBigSystemFont = -1,
    kControlFontSmallSystemFont = -2,
    kControlFontSmallBoldSystemFont = -3,
    kControlFontViewSystemFont = -4,
};
// Text justification.
enum : SInt16 { teFlushDefault = 0, teCenter = 1, teFlushRight = -1, teFlushLeft = -2 };
struct ControlFontStyleRec {
    SInt16 flags;
    SInt16 font;
    SInt16 size;
    SInt16 style;
    SInt16 mode;
    SInt16 just;
    RGBColor foreColor;
    RGBColor backColor;
};
[[nodiscard]] OSErr SetControlFontStyle(ControlRef inControl, const ControlFontStyleRec *inStyle);

// ---------------------------------------------------------------- control data

using ControlPartCodeData = SInt16;
enum : ResType {
    kControlFontStyleTag = FOUR_CHAR_CODE("font"),
    kControlKeyFilterTag = FOUR_CHAR_CODE("fltr"),
    kControlEditTextKeyFilterTag = FOUR_CHAR_CODE("fltr"),
    kControlEditTextTextTag = FOUR_CHAR_CODE("text"),
    kControlEditTextSelectionTag = FOUR_CHAR_CODE("sele"),
    kControlEditTextPasswordTag = FOUR_CHAR_CODE("pass"),
    kControlEditTextLockedTag = FOUR_CHAR_CODE("lock"),
    kControlStaticTextTextTag = FOUR_CHAR_CODE("text"),
    kControlStaticTextTextHeightTag = FOUR_CHAR_CODE("thei"),
    kControlStaticTextTruncTag = FOUR_CHAR_CODE("trun"),
    kControlProgressBarIndeterminateTag = FOUR_CHAR_CODE("inde"),
    kControlProgressBarAnimatingTag = FOUR_CHAR_CODE("anim"),
    kControlPushButtonDefaultTag = FOUR_CHAR_CODE("dflt"),
    kControlPushButtonCancelTag = FOUR_CHAR_CODE("cncl"),
    kControlListBoxListHandleTag = FOUR_CHAR_CODE("lhan"),
    kControlListBoxKeyFilterTag = FOUR_CHAR_CODE("fltr"),
    kControlListBoxDoubleClickTag = FOUR_CHAR_CODE("dblc"),
    kControlPopupButtonMenuHandleTag = FOUR_CHAR_CODE("mhan"),
    kControlPopupButtonMenuIDTag = FOUR_CHAR_CODE("mnid"),
    kControlBevelButtonMenuHandleTag = FOUR_CHAR_CODE("mhan"),
    kControlBevelButtonMenuValueTag = FOUR_CHAR_CODE("mval"),
    kControlBevelButtonTextAlignTag = FOUR_CHAR_CODE("tali"),
    kControlBevelButtonCenterPopupGlyphTag = FOUR_CHAR_CODE("pglc"),
    kControlBevelButtonContentTag = FOUR_CHAR_CODE("cont"),
    kControlBevelButtonTextOffsetTag = FOUR_CHAR_CODE("toff"),
    kControlBevelButtonTextPlaceTag = FOUR_CHAR_CODE("tplc"),
    kControlBevelButtonGraphicAlignTag = FOUR_CHAR_CODE("gali"),
    kControlBevelButtonGraphicOffsetTag = FOUR_CHAR_CODE("goff"),
    kControlIconTransformTag = FOUR_CHAR_CODE("trfm"),
    kControlIconAlignmentTag = FOUR_CHAR_CODE("algn"),
    kControlIconResourceIDTag = FOUR_CHAR_CODE("ires"),
    kControlClockLongDateTag = FOUR_CHAR_CODE("date"),
    kControlTabInfoTag = FOUR_CHAR_CODE("tabi"),
    kControlTabEnabledFlagTag = FOUR_CHAR_CODE("enab"),
    kControlGroupBoxTitleRectTag = FOUR_CHAR_CODE("trec"),
    kControlUserPaneDrawProcTag = FOUR_CHAR_CODE("draw"),
    kControlUserPaneHitTestProcTag = FOUR_CHAR_CODE("hitt"),
    kControlUserPaneTrackingProcTag = FOUR_CHAR_CODE("trak"),
    kControlUserPaneIdleProcTag = FOUR_CHAR_CODE("idle"),
    kControlUserPaneKeyDownProcTag = FOUR_CHAR_CODE("keyd"),
    kControlUserPaneActivateProcTag = FOUR_CHAR_CODE("acti"),
    kControlUserPaneFocusProcTag = FOUR_CHAR_CODE("foci"),
    kControlUserPaneBackgroundProcTag = FOUR_CHAR_CODE("back"),
    kControlScrollBarShowsArrowsTag = FOUR_CHAR_CODE("arro"),
};

struct ControlEditTextSelectionRec {
    SInt16 selStart;
    SInt16 selEnd;
};
struct ControlTabInfoRec {
    SInt16 version;  // 0
    SInt16 iconSuiteID;
    Str255 name;
};
// The clock's 'date' data is a LongDateRec (platform/system/date_time.h).

// Procedures and handles ('fltr', 'lhan', 'mhan', 'draw', ...) are
// pointer-sized here: their size is sizeof the pointer, not 4.
// Sets or reads one tag of a part (0 the whole control).  errDataNotSupported
// for a tag the control does not keep, errDataSizeMismatch for a size that
// does not fit it, paramErr for a NULL control or data.  Texts ('text',
// 'pass') take their bytes without a length byte; GetControlData copies at
// most inBufferSize bytes and reports the whole size in *outActualSize.
[[nodiscard]] OSErr SetControlData(ControlRef inControl, ControlPartCode inPart, ResType inTagName, Size inSize, const void *inData);
[[nodiscard]] OSErr GetControlData(ControlRef inControl, ControlPartCode inPart, ResType inTagName, Size inBufferSize, void *inBuffer,
                     Size *outActualSize);
[[nodiscard]] OSErr GetControlDataSize(ControlRef inControl, ControlPartCode inPart, ResType inTagName, Size *outMaxSize);

// The menu of a popup button (also 'mhan' data) and its id.
MenuRef GetControlPopupMenuHandle(ControlRef control);
void SetControlPopupMenuHandle(ControlRef control, MenuRef popupMenu);
SInt16 GetControlPopupMenuID(ControlRef control);

// ---------------------------------------------------------------- finding and tracking

// The visible, active control under a local point of the window, and its part;
// 0 with *theControl NULL when none.  FindControl answers only controls that
// are enabled and active; FindControlUnderMouse any visible one (its part is
// then 0 when it cannot be pressed).
ControlPartCode FindControl(Point testPoint, WindowRef theWindow, ControlRef *theControl);
ControlRef FindControlUnderMouse(Point inWhere, WindowRef inWindow, ControlPartCode *outPart);
ControlPartCode TestControl(ControlRef theControl, Point testPoint);
// Follows the mouse from a press at startPoint (local) until the button comes
// up: the part under the mouse is shown pressed, the action procedure runs
// again and again while the mouse is held in an arrow or page part (every
// step of a drag for the thumb of a live scroll bar and for a user pane's
// tracking), the value of check boxes, radio buttons, popups and tabs changes
// as the click asks when it ends inside.  Answers the part released in, 0 when
// the mouse left it.  NULL actionProc: none; kControlActionAuto: the
// control's own (SetControlAction).  The action procedure may yield to other
// threads; the loop keeps serving the host meanwhile.
ControlPartCode TrackControl(ControlRef theControl, Point startPoint, ControlActionUPP actionProc);
// TrackControl with modifiers (shift-click in list boxes); a press in an edit
// text places the caret and drags a selection.
ControlPartCode HandleControlClick(ControlRef inControl, Point inWhere, EventModifiers inModifiers,
                                   ControlActionUPP inAction);
// The keys of the focused control (edit text, list box, user pane with a
// key procedure); answers the part that handled it.
ControlPartCode HandleControlKey(ControlRef inControl, SInt16 inKeyCode, SInt16 inCharCode, EventModifiers inModifiers);
// Sends a message to the control's definition; errMessageNotSupported
// (as the answer) for a standard kind that does not know it.
SInt32 SendControlMessage(ControlRef inControl, SInt16 inMessage, void *inParam);
// Drags an outline of the control and moves it by how far the mouse went.
void DragControl(ControlRef theControl, Point startPoint, const Rect *limitRect, const Rect *slopRect,
                 DragConstraint axis);

// TrackMouseLocation, for live tracking loops, is the Event Manager's.

// ---------------------------------------------------------------- keyboard focus

// The control of the window that takes the keys (edit texts, list boxes,
// user panes and custom controls that accept the focus).
[[nodiscard]] OSErr SetKeyboardFocus(WindowRef inWindow, ControlRef inControl, ControlFocusPart inPart);
[[nodiscard]] OSErr GetKeyboardFocus(WindowRef inWindow, ControlRef *outControl);
[[nodiscard]] OSErr ClearKeyboardFocus(WindowRef inWindow);
// Tab and Shift-Tab: the next (previous) control that takes the focus, in
// creation order, wrapping around.
[[nodiscard]] OSErr AdvanceKeyboardFocus(WindowRef inWindow);
[[nodiscard]] OSErr ReverseKeyboardFocus(WindowRef inWindow);
// Whether a control can take the focus.
Boolean ControlTakesFocus(ControlRef c);

// Caret and edit-text commands on the focused edit text, for the Edit menu
// of dialogs: cut, copy, paste through the scrap, clear, select all.
enum EditTextCommand : UInt8 { kEditCut, kEditCopy, kEditPaste, kEditClear, kEditSelectAll };
Boolean EditTextCommandFor(ControlRef editText, EditTextCommand command);

// ---------------------------------------------------------------- for tests and the layer

// Every control of a window in creation order (embedding order for drawing):
// the index-th, NULL past the end.
ControlRef ControlsIndexed(WindowRef window, UInt16 index);
// The edit text's caret is shown now (blink phase), for tests.
Boolean EditTextCaretShown(ControlRef editText);

// The List Manager is part of this manager.
#include "platform/controls/list_manager.h"
