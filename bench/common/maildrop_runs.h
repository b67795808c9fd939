// What the POP3 benchmarks share: a generated maildrop, timing a whole
// process, and printing alternated pairs of runs against python3's poplib.
#pragma once

#include <string>
#include <vector>

namespace maildrop_runs {

// `count` plain messages of 5 to 5 + `spreadLines` - 1 body lines (some
// starting with a dot), numbered in From, Subject and Message-ID; `dated`
// adds a Date line.  The same count always gives the same messages.
std::vector<std::string> Messages(int count, int spreadLines, bool dated);

// Starts (once) the private Dovecot and fills user "bulk"'s maildrop with
// Messages(count, spreadLines, dated); answers the server's port, or 0 (after
// a line naming `bench`) when no server runs.  *bytes gets the maildrop's size.
int FillMaildrop(const char *bench, int count, int spreadLines, bool dated, size_t *bytes);

// The whole content of a file ("" when it cannot be read).
std::string Slurp(const std::string &path);

// Runs argv (no shell) and answers its wall-clock seconds, or -1 (with what
// it printed on standard error) when it failed.
double TimeRun(const std::vector<std::string> &argv);

// Prints the median and worst of each side and the median ratio of the
// alternated pairs (theirs over ours).
void ReportPairs(const char *oursName, const std::vector<double> &ours, const char *theirsName,
                 const std::vector<double> &theirs);

}  // namespace maildrop_runs
