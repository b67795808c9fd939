// Counting a word in a file as the find job searches a mailbox: 32 KB blocks
// read in turn, case ignored, the two-byte test on (it matters only in the
// Japanese script).
#pragma once

// The matches of `word` in the file open as `fd`, read to its end.
long CountMatches(int fd, const char *word);
