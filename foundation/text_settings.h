// The settings and store look-ups that the text routines consult.
//
// The text routines sit below the store and the shell, which own the
// preferences and the accounts.  Those fill this record at start-up and
// whenever the preferences or the accounts change; until then every field has
// its no-preferences, no-accounts default, which the routines handle as such.
#pragma once

#include "foundation/lists.h"
#include "platform/toolbox_types.h"

// The password scrambler's constant when no setting replaced it.
constexpr UInt8 kTxtScbPasKeyDefault = 0x5A;

struct TxtCfg {
    // Option bit 27 of the preferences' option bits B: URL recognition also
    // takes "https://" and "ftp:".
    Boolean urlMoreSchemes;
    // The program's text charset of the preferences (2 is Japanese): the
    // two-byte quote marks count only then.
    SInt16 textCharset;
    // The password scrambler's constant (a setting; the default above).
    UInt8 passwordKey;
    // The language base of the interface (0 English, 1000 Japanese, 2000
    // German), added to the numbers of the greeting texts.
    SInt16 languageBase;
    // The default sending account: answers true and its e-mail address and
    // SMTP server name (either may be NULL) when exactly one account is the
    // default sending account.  NULL: no accounts.
    Boolean (*sendAccount)(const char **address, const char **smtpServer);
    // The quote mark chosen for replies; NULL (or a NULL answer) means ">".
    const char *(*replyQuote)();
    // The accounts' quote-mark list, walked by index in list order; answers
    // NULL past the last entry.  NULL: an empty list.
    const char *(*quoteMark)(SInt32 index);
    // The nickname look-up of the address book (the store's FleNicFnd, which
    // ignores case): the address list (of AdsEnt) of the first nickname of
    // that length-prefixed name, or NULL.  NULL: no nicknames.
    const PavLst *(*nicknameAddresses)(ConstStr255Param name);
};

// The one record, read by the text routines on any thread (cooperative
// threads only: it changes between yields).
extern TxtCfg global_txt_cfg;

constexpr SInt16 kTxtCharsetJapanese = 2;
