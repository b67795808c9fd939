// Files written for the user outside the store (Save As Text, parts saved on
// the desktop): text in the user's encoding with LF line ends
// (foundation/user_text.h) and no Finder information, so that no "._"
// sidecar lies beside them.  The store's own files keep their format.
#pragma once

#include <vector>

#include "foundation/error_codes.h"
#include "platform/files/files.h"

// A stretch of a file the program wrote, and the text it holds there
// (kUsrTxtMac, kUsrTxtSjs or kUsrTxtLtn of foundation/user_text.h).
struct FleUsrRng {
    UInt32 length;
    SInt16 source;
};

// The program's own text: Shift_JIS when the store's text is Japanese, else
// Mac Roman.
[[nodiscard]] SInt16 FleUsrTxtPrg();

// Appends the stretches of one stored message copied as it stands: its
// separator line and header in Shift_JIS when the message keeps its text so
// (`japanese`, FleTocSmrIssJpn), else in the program's text; its body in
// ISO-8859-1 when the header's Content-Type names that charset (the store
// keeps such a body as it came), else as the header.
void FleUsrMsgRng(const char *header, UInt32 headerLength, UInt32 bodyLength, bool japanese,
                  std::vector<FleUsrRng> *ranges);

// Rewrites a text file that the program wrote in its texts (the stretches
// given, in order, the rest in the program's text; CR line ends) as the
// user's text, then drops its Finder information.  The new contents take
// the file's place only once complete (store/safe_rewrite.h): on a failure
// the file stays as it was.  0, kErrOpenRead, kErrRead, kErrMemory or the
// rewrite's code.
[[nodiscard]] SInt16 FleUsrTxtCnv(const FSSpec *spec, const std::vector<FleUsrRng> *ranges = nullptr);

// Gives the file type and creator '????' and Finder flags 0: its sidecar
// goes, unless it holds a resource fork or dates.
void FleUsrFlgClr(const FSSpec *spec);
