// Reading the text of a message still on the server, as TOP brings it
// (stored text: CR-ended lines, NUL-terminated): its header lines unfolded
// and its first body lines.  Both readers copy into a caller's buffer of a
// fixed size and cut what does not fit, so a hostile server cannot overflow
// anything; the rest of a cut line is skipped, never read as a new line.
#pragma once

#include <cstddef>

// Reads the next header line at *pos into `line` (`size` bytes, at least 1),
// its continuation lines (those beginning with a blank or a tab) joined to
// it without their line ends.  A line beginning with '+' (a status line a
// server left in the text) is skipped.  Answers false at the empty line that
// ends the header, or at the end of the text; *pos is then at the first line
// of the body (or the end).
bool RcvHedNxt(const char **pos, char *line, std::size_t size);

// The value of a header line when its name is `name` (given with its colon,
// compared without regard to ASCII case): the text after the colon and one
// blank or tab.  NULL for another name.
const char *RcvHedVal(const char *line, const char *name);

// Reads the next body line at *pos into `line` (`size` bytes, at least 1),
// without unfolding.  *last tells that it was the text's last line (after
// which nothing follows, not even an empty line).  False at the end of the
// text.
bool RcvBdyNxt(const char **pos, char *line, std::size_t size, bool *last);
