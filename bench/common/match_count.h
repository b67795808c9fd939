// Counting a word in a file as the find job searches a mailbox: 32 KB blocks
// read in turn, case ignored, the two-byte test on; in the Japanese script
// the word and each block folded as the find job folds Japanese text
// (characters drawn alike to one form: foundation/text_alike.h).
#pragma once

// The matches of `word` in the file open as `fd`, read to its end.
long CountMatches(int fd, const char *word);
