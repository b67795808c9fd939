// The program's own 16-bit result codes, named once for every layer.
//
// 0 is success.  Every other code is also the item of its message in the alert
// string list ('STR#' 303 plus the language base), so the number is what the
// user's report shows and must never change.  The platform's negative OSErr
// codes (fnfErr and the like) are a different family and keep their own names.
//
// Codes below kErrUnreported show a file name or a server reply left pending by
// the function that failed; from kErrUnreported up they never do.  Numbers
// with no name here are raised by nothing; their alert texts only say "an
// unexpected error (n)".
#pragma once

#include "platform/toolbox_types.h"

// The store's files and folders.
constexpr SInt16 kErrNoDesktop = 1;     // the desktop folder was not found (for a temporary file)
constexpr SInt16 kErrFolder = 2;        // a folder of the store was neither found nor made
constexpr SInt16 kErrOpen = 3;          // a message file, a document or a file to attach did not open
constexpr SInt16 kErrBusy = 4;          // a mailbox's table of contents is in use by another operation
constexpr SInt16 kErrOpenRead = 5;      // a store file did not open for reading
constexpr SInt16 kErrOpenWrite = 6;     // a file (also a temporary or Save As file) did not open for writing
constexpr SInt16 kErrRead = 7;          // reading failed, or the file comes from a newer version
constexpr SInt16 kErrWrite = 8;         // writing failed
constexpr SInt16 kErrCreate = 9;        // a file could not be created
constexpr SInt16 kErrRename = 10;       // a file could not be renamed
constexpr SInt16 kErrDelete = 11;       // a file could not be deleted
constexpr SInt16 kErrMessageRead = 13;  // a message could not be read out of its mailbox's file
constexpr SInt16 kErrMailboxFull = 14;  // filing would take a mailbox's file past what its offsets reach (named)

// The network and its peers (raised by the transfer jobs).
constexpr SInt16 kErrLookup = 16;        // the server's name did not resolve
constexpr SInt16 kErrConnect = 17;       // no connection to the server could be made
constexpr SInt16 kErrSend = 23;          // sending on the connection failed
constexpr SInt16 kErrPopStamp = 18;      // APOP is set, but the greeting holds no time stamp of the standard form
constexpr SInt16 kErrPopTooLong = 24;    // a RETR reply ran far past the size LIST gave, or past what a mailbox holds
constexpr SInt16 kErrNetStart = 25;      // the network could not be started at all
constexpr SInt16 kErrReceive = 26;       // receiving failed, or the POP server refused QUIT
constexpr SInt16 kErrPeerClosed = 27;    // the server closed the connection
constexpr SInt16 kErrPopGreeting = 28;   // the POP server's greeting was not positive
constexpr SInt16 kErrPopApop = 29;       // APOP was refused
constexpr SInt16 kErrPopUser = 30;       // USER was refused
constexpr SInt16 kErrPopPass = 31;       // PASS was refused (the login may ask again)
constexpr SInt16 kErrPopStat = 32;       // the STAT reply was refused or unreadable
constexpr SInt16 kErrPopList = 33;       // LIST was refused
constexpr SInt16 kErrPopUidl = 34;       // UIDL (or the full LIST) was refused or came back empty
constexpr SInt16 kErrPopTop = 35;        // TOP was refused
constexpr SInt16 kErrPopDele = 36;       // DELE was refused
constexpr SInt16 kErrPopInUse = 37;      // PASS refused because the mailbox is locked elsewhere; not retried
constexpr SInt16 kErrPopRetr = 38;       // RETR was refused or the message did not arrive
constexpr SInt16 kErrSmtpGreeting = 39;  // the SMTP greeting was not 220
constexpr SInt16 kErrSmtpHelo = 40;      // HELO was refused
constexpr SInt16 kErrSmtpEhlo = 41;      // EHLO or a step of AUTH LOGIN was refused
constexpr SInt16 kErrReplyLong = 42;     // a multi-line reply ran far past any real server's (the server named)
constexpr SInt16 kErrSmtpFrom = 43;      // MAIL FROM was refused (the sender's address)
constexpr SInt16 kErrSmtpRcpt = 44;      // RCPT TO was refused (a recipient's address)
constexpr SInt16 kErrSmtpData = 45;      // DATA or the end of the message was refused
constexpr SInt16 kErrBadAddress = 46;    // an entry of To, Cc or Bcc reads as no address (named): nothing was sent
constexpr SInt16 kErrSmtpNoAnswer = 114; // the end of the message got no reply: it may have been delivered

// Failures of the program's own work.
constexpr SInt16 kErrUnreported = 47;       // an end that is never reported: the remote listing was closed, no
                                            // mailbox took a message, a template found no address to use
constexpr SInt16 kErrMemory = 48;           // memory ran out (always the stop alert)
constexpr SInt16 kErrNoMailboxName = 49;    // every default name for a new mailbox is taken
constexpr SInt16 kErrNoMailboxId = 50;      // no mailbox id is left for a new mailbox
constexpr SInt16 kErrTocLoad = 51;          // a mailbox's table of contents could not be loaded
constexpr SInt16 kErrTocNotRebuilt = 52;    // the user declined to rebuild a table of contents
constexpr SInt16 kErrNoDraft = 53;          // a draft, or the template a draft needs, was not found
constexpr SInt16 kErrSystemMailbox = 54;    // the program's own mailboxes cannot be deleted
constexpr SInt16 kErrMailboxParent = 55;    // a mailbox that holds other mailboxes cannot be deleted
constexpr SInt16 kErrThread = 58;           // a background job's thread could not be started
constexpr SInt16 kErrHeaderName = 60;       // a typed header name is under two characters or lacks its colon
constexpr SInt16 kErrHeaderTwice = 61;      // the message already has the typed header
constexpr SInt16 kErrHeaderOwn = 62;        // the typed header is one the program writes itself
constexpr SInt16 kErrCancelled = 63;        // the user cancelled
constexpr SInt16 kErrNoRecipient = 66;      // a message to send has no recipient
constexpr SInt16 kErrIcAccount = 67;        // Internet Config's mail account gave no POP user (no '@') or no password
constexpr SInt16 kErrIcAddress = 70;        // Internet Config's mail account could not be read for its POP host
constexpr SInt16 kErrDragInstall = 73;      // a window's drag handlers could not be installed
constexpr SInt16 kErrDragRemove = 74;       // a window's drag handlers could not be removed
constexpr SInt16 kErrDragItem = 75;         // a drag could not start, or a dropped item could not be read
constexpr SInt16 kErrNameUsed = 76;         // the typed name is taken (mailbox, signature or template)
constexpr SInt16 kErrNameReserved = 105;    // a typed mailbox name would clash with the store's own files
constexpr SInt16 kErrNameChar = 107;        // a typed mailbox name holds a character no name may hold ('/', ':')
constexpr SInt16 kErrNoAppearance = 79;     // start-up: no appearance services
constexpr SInt16 kErrNoDragManager = 80;    // start-up: no drag and drop services
constexpr SInt16 kErrNoThreads = 81;        // start-up: no thread services
constexpr SInt16 kErrNoTcp = 82;            // start-up: no TCP networking
constexpr SInt16 kErrSystemTooOld = 84;     // start-up: the system is too old
constexpr SInt16 kErrPrint = 86;            // printing failed
constexpr SInt16 kErrQuickFilterBusy = 91;  // a folder window cannot close while its quick filter runs
constexpr SInt16 kErrNoAccount = 95;        // no account has a POP server, an SMTP server and a From address
constexpr SInt16 kErrOtherStore = 111;      // a file of another store cannot be opened beside the open one (named)
constexpr SInt16 kErrLinkNoOpener = 97;     // no program opens links (xdg-open is missing) (the link named)
constexpr SInt16 kErrLinkOpen = 98;         // a clicked link did not open (the link and the opener's error named)

// Notices: items of the same list that report no failure.
constexpr SInt16 kNteSilent = 92;            // a notice that comes without a beep (nothing raises it yet)
constexpr SInt16 kNteNoNewMail = 93;         // a check found no new mail (no beep)
constexpr SInt16 kNteAttention = 94;         // the text of the notification that stands in for a stop alert
                                             // while the program is in the background
constexpr SInt16 kNteLinksPaused = 96;       // opening links is turned off in the preferences
constexpr SInt16 kNteDefaultAccounts = 100;  // never shown: the accounts reader made the first-run accounts
constexpr SInt16 kNteStoreConverted = 102;   // the store was converted; thread links are being rebuilt (no beep)
constexpr SInt16 kNteTocRebuilt = 103;       // a damaged table of contents was rebuilt at start (the mailbox named)
constexpr SInt16 kNtePdfSaved = 104;         // a message was printed to a PDF file (its path as the parameter)
constexpr SInt16 kNteTextLost = 110;         // typed, pasted or dropped characters the text cannot hold (named; the
                                             // beep came with the typing)
constexpr SInt16 kNteFndNon = 125;           // a search found no message
constexpr SInt16 kNteFndNoMbx = 126;         // a search had no mailbox to look in
constexpr SInt16 kNteFndNoCnd = 127;         // a search had nothing to look for
constexpr SInt16 kNteAdrLeftOut = 140;       // a field of a reply could not hold every address of the message
                                             // (how many were left out)
