// Saving a compose window's document: as a draft file with its summary in the
// Draft table of contents, as a template file (a new one named first), or as
// message text anywhere (Save As).
#pragma once

#include <vector>

#include "shell/message_window_records.h"
#include "store/user_files.h"

// Save: writes the document when the window is marked modified.  0 when it
// was saved or there was nothing to save; otherwise the code of the failure,
// which has been shown (63 when the template name was cancelled).
[[nodiscard]] SInt16 WinWrtMnuFleSav(WindowRef window);
// Writes a document as a draft file (mode 1) or a template file.
[[nodiscard]] SInt16 WinWrtMnuFleSavSav(Weg *doc, TocSmr *smr, UInt16 mode, const FSSpec *tpl);
// Asks a new template's name and sets the window's template file.  0, 63
// when cancelled, or the naming rule's code (76 for a name in use), shown.
[[nodiscard]] SInt16 WinWrtMnuFleSav_set_template_spec(WindowRef window);
// Called when a draft is written for the first time: until then it has no row
// in the Draft mailbox, so one is added here.
[[nodiscard]] SInt16 WinWrtMnuFleSavSmr(WindowRef window);
// Save As: the document as message text in a file the user names, in the
// user's text (store/user_files.h).  0, or the code shown.
[[nodiscard]] SInt16 WinWrtMnuFleSva(WindowRef window);
// The text a document is saved as by Save As, written to `spec` through a
// temporary file that replaces it once complete, each field as it is kept;
// *headerBytes (when given) the length of its header lines, *headerScripts
// (when given) their stretches with the script of each, *bodyBytes the
// length of the body and footer after them, *footerBytes the footer's, the
// last of those (store/draft_text.h).  0 or the code.
[[nodiscard]] SInt16 WinWrtSvaWrt(const Weg *doc, const FSSpec *spec, UInt32 *headerBytes = nullptr,
                                  std::vector<FleUsrRng> *headerScripts = nullptr, UInt32 *bodyBytes = nullptr,
                                  UInt32 *footerBytes = nullptr);
// Save As Text's file: WinWrtSvaWrt, then made a text file of the desktop's
// kind (FleUsrTxtCnv), each header value read by the script its field keeps
// it in (FleWegSptGet: a Japanese set-up's reply to a Latin-1 name and
// subject, a Roman set-up's reply to Japanese mail), the body and the
// signature each by its own (a Mac Roman signature under a reply's
// Shift_JIS body), and an element's stretch of the other script (a Japanese
// set-up's reply naming a Latin-1 sender) by that one.  0 or the first
// error.
[[nodiscard]] SInt16 WinWrtSvaTxt(const Weg *doc, const FSSpec *spec);
