// The attached files of an outgoing message, each a part of its
// multipart/mixed body: AppleDouble (a multipart/appledouble of the
// application/applefile header and the data fork), a single base64 part of
// the data fork, or BinHex 4.0, through the store's streaming encoders.
//
// File names go into the name and filename parameters: printable ASCII
// quoted, without '"' and '\'; any other name as an RFC 2231 parameter
// (ISO-2022-JP for Japanese names, ISO-8859-1 for others, UTF-8 for a name
// on disk that the file names' script cannot hold), split into continuations
// that keep the header lines short.  The media type is the one kept beside
// the file (a forwarded part's own), else the one its file type gives, or for
// a file of no type its name's; a text says its charset (the one kept beside it, else US-ASCII or
// UTF-8 when its bytes are that, else none).  A file that went under a
// Content-ID goes under it again, and a page with the pictures its "cid:"
// links name goes as one multipart/related part.
#pragma once

#include <string>
#include <vector>

#include "platform/files/file_media.h"
#include "platform/files/files.h"
#include "platform/windows/windows.h"
#include "store/composed_documents.h"

// Attachment encodings (the body's option; other values count as
// kBodEncApd).
constexpr UInt32 kBodEncApd = 0;  // AppleDouble when there is a resource fork
constexpr UInt32 kBodEncBhx = 1;  // BinHex 4.0
constexpr UInt32 kBodEncB64 = 2;  // base64 of the data fork only

// The parameter `key` of a file name (length-prefixed, in the file names'
// script) as it stands in a part header, e.g. `name="a.txt"` or
// `name*=ISO-2022-JP''%1B%24B...`.
std::string ThrBodPrmNam(const char *key, const unsigned char *name);

// The same for a name in UTF-8 (a file's name on disk that the file names'
// script cannot hold): quoted when ASCII, else RFC 2231 in UTF-8.
std::string ThrBodPrmNamUtf(const char *key, const std::string &utf8);

// The media type of a data fork by its file type: "image/jpeg" for the JPEG
// types, "image/" and the four characters for the other picture types,
// "application/octet-stream" for the rest.  `media` holds kMediaTypeCap bytes.
void ThrBodB64_get_datafork_type(OSType type, char *media);
// The media type of a file that has no file type (a file of the Linux file
// system): what the system's MIME table gives its name's extension; `media`
// (kMediaTypeCap bytes) is left as it is when the table knows none.
void ThrBodB64_get_name_type(const unsigned char *name, char *media);

// One file as a base64 part, or (unless singleOnly) as AppleDouble when it
// has a resource fork; with the Content-ID kept beside it (FSpGetContentId),
// and inline when it is a picture or `root` (the page a related group
// opens).  0, kErrOpenRead when a fork cannot be opened (the file's name as
// the alert parameter), kErrRead, kErrMemory or the network's code.
[[nodiscard]] SInt16 ThrBodB64(WindowRef window, const FSSpec *file, Boolean singleOnly, Boolean root = false);
// One file as a BinHex part.  0, kErrOpenRead, kErrRead, kErrMemory or the network's code.
[[nodiscard]] SInt16 ThrBodBhx(WindowRef window, FSSpec *file);

// Whether the body or the footer holds an attached file (an empty one
// counts): such a message is multipart.
Boolean ThrCmdSndHasAta(const WegEmt *body, const WegEmt *footer);
// An attached file as the send reads it: where its alias leads, and the
// media type and Content-ID kept beside it.
struct BodFle {
    FSSpec file;
    std::string media;
    std::string id;
};

// Which files make one related group: each HTML page (text/html) whose
// bytes (`pages`, by the same index; empty for the others) name another
// file's Content-ID by a "cid:" link, and the files it names.  All false
// when no page names any.
std::vector<bool> ThrBodRelGrp(const std::vector<BodFle> &files, const std::vector<std::string> &pages);

// The parts of the body's and then the footer's attached files, in text
// order, each after a boundary line, with the body's encoding; nothing
// unless the message is multipart.  A related group (ThrBodRelGrp) goes as
// one multipart/related part where its first file stands, its pages first,
// its members in base64.  An alias that leads nowhere is shown with the
// alias file's name and ends the message with its code, before any part
// is sent.
[[nodiscard]] SInt16 ThrCmdSndSmtBodObj(WindowRef window, const WegEmt *body, const WegEmt *footer);
