// What the filter window's editor shows of a rule, as pure functions of the
// rule: the popup items of its headers, match modes, combination and label,
// and each editor control's value and enable state.  The window applies
// them to its controls (tool_windows/filter_editor.h).
#pragma once

#include "platform/toolbox_types.h"
#include "store/filters.h"

// The editor's controls by reference (the filter record's index).
enum : SInt16 {
    kFilCtlCnd = 6,     // group: scope and condition 1
    kFilCtlMan = 7,     // applies to stored mail filtered by hand
    kFilCtlInc = 8,     // applies to incoming mail
    kFilCtlOut = 9,     // applies to outgoing mail
    kFilCtlSep = 10,    // the line under the scope
    kFilCtlHdr = 11,    // radio: condition 1 tests a header
    kFilCtlPat1 = 12,   // pattern 1
    kFilCtlSiz = 13,    // radio: condition 1 tests the size
    kFilCtlPet = 14,    // radio: condition 1 tests for a PostPet message
    kFilCtlHdr1 = 15,   // header 1
    kFilCtlMod1 = 16,   // match mode 1
    kFilCtlKb = 17,     // the size in kilobytes
    kFilCtlUnt = 18,    // the unit after it
    kFilCtlCmb = 19,    // condition 2's group and its combination popup
    kFilCtlHdr2 = 20,   // header 2
    kFilCtlPat2 = 21,   // pattern 2
    kFilCtlMod2 = 22,   // match mode 2
    kFilCtlAct = 23,    // group: actions
    kFilCtlSrv = 24,    // receive-time choices in force (holds 25 to 28)
    kFilCtlDwn = 25,    // radio: receive
    kFilCtlKep = 26,    // leave on the server
    kFilCtlNot = 27,    // radio: do not receive
    kFilCtlDel = 28,    // delete from the server
    kFilCtlMov = 29,    // move
    kFilCtlDst = 30,    // the destination mailbox
    kFilCtlLbl = 31,    // set the label
    kFilCtlLblPop = 32, // the label
    kFilCtlFst = kFilCtlCnd,
    kFilCtlLst = kFilCtlLblPop,
};

// Popup items and what they stand for.  Header items: 1 To, 2 Cc, 3 From,
// 4 Subject, 5 Reply-To, 7 X-ML-Name; another item is From, another stored
// header shows From's item.
SInt16 FilHdrItm(SInt16 header);
SInt16 FilItmHdr(SInt16 item);
// Match modes: items 1 contains, 2 begins with, 3 is, 5 does not contain,
// 6 is not; another item is contains.
SInt16 FilModItm(UInt16 kind);
UInt16 FilItmMod(SInt16 item);
// Combination: item 1 none, 3 both, 4 either, 6 neither; false for the
// items that change nothing (2 and 5).
SInt16 FilCmbItm(UInt16 kind2);
bool FilItmCmb(SInt16 item, UInt16 *combination);
// Labels: the popup lists labels 7 down to 1; a rule with none shows the
// first item.
SInt16 FilLblItm(UInt32 label);

// The kind of condition 1 the editor shows.
enum class FilCnd { header, size, pet };
FilCnd FilCndGet(const Fil &rule);

// Each editor control's value and whether it is enabled by itself (a control
// inside a disabled group is disabled with it besides).  The destination
// popup's value is left to the window (it depends on the mailbox menu).
struct FilCtlSta {
    SInt16 value;
    bool enabled;
};
void FilCtlCal(const Fil &rule, FilCtlSta state[kFilCtlLst + 1]);
