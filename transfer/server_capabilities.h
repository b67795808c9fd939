// Reading what a server says it can do: the POP3 CAPA listing and the lines
// of an SMTP EHLO reply.  Both come from the server and may be anything; the
// readers look at a bounded window of each line and never write past it.
#pragma once

#include <cstddef>

#include "platform/toolbox_types.h"

// Whether a CAPA listing (the lines after "+OK", each ended by CR, LF or
// CR LF, as `length` bytes that need not end in NUL) names STLS.
Boolean CapPopStls(const char *text, size_t length);

// What the EHLO reply offered so far; fed one reply line at a time.
struct CapSmt {
    Boolean startTls;
};
// Takes one reply line ("250-STARTTLS", "250 STARTTLS"); lines of other
// codes are ignored.
void CapSmtLin(CapSmt *cap, const char *line, size_t length);
