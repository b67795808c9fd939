/*
 * Builds a repeatable maildrop, puts it on a private Dovecot and times whole processes run against
 * it. FillMaildrop delivers what Messages generates and hands back the port. TimeRun then gives
 * one wall-clock figure for each run, and ReportPairs takes two lists of these figures, in which
 * the same position means the same alternated pair.
 */
#include "bench/common/maildrop_runs.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/transfer/pop3_servers.h"

namespace maildrop_runs {

namespace {

double Seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Takes the series by value, so sorting leaves the caller's order alone, which ReportPairs still
// needs for its ratios. The series must not be empty.
void Report(const char *name, std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    std::printf("%-22s median %8.3f s   worst %8.3f s\n", name, v[v.size() / 2], v.back());
}

}  // namespace

std::vector<std::string> Messages(int count, int spreadLines, bool dated)
{
    std::vector<std::string> out;
    // The xorshift state must start non-zero, since zero would stay zero for good.
    uint32_t x = 2463534242u;
    for (int i = 0; i < count; i++) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        std::string m = "From: sender" + std::to_string(i) + "@example.org\nTo: bulk@example.org\nSubject: message " +
                        std::to_string(i) + "\n" + (dated ? "Date: Mon, 7 Dec 2026 10:00:00 +0900\n" : "") +
                        "Message-ID: <" + std::to_string(i) + "@example.org>\n\n";
        // With spreadLines 10 the remainder is 0 to 9, giving 5 to 14 lines; spreadLines must be
        // at least 1.
        int lines = 5 + int(x % uint32_t(spreadLines));
        for (int l = 0; l < lines; l++)
            m += (l % 37 == 0 ? "." : "") + std::string("line ") + std::to_string(l) +
                 " of the body, plain text of a usual length for mail\n";
        out.push_back(m);
    }
    return out;
}

int FillMaildrop(const char *bench, int count, int spreadLines, bool dated, size_t *bytes)
{
    PrivateDovecot &server = PrivateDovecot::Get();
    if (!server.running()) {
        std::printf("%s: no private Dovecot: %s\n", bench, server.error().c_str());
        return 0;
    }
    std::vector<std::string> messages = Messages(count, spreadLines, dated);
    *bytes = 0;
    for (const std::string &m : messages)
        *bytes += m.size();
    // Emptied first, so a second call replaces the mail and *bytes still matches what was
    // delivered.
    server.Empty("bulk");
    server.Deliver("bulk", messages);
    return server.port();
}

std::string Slurp(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

double TimeRun(const std::vector<std::string> &argv)
{
    double start = Seconds();
    std::string output;
    int status = TestRun(argv, &output);
    double seconds = Seconds() - start;
    if (status != 0) {
        std::fprintf(stderr, "%s failed (%d): %s\n", argv[0].c_str(), status, output.c_str());
        return -1;
    }
    return seconds;
}

void ReportPairs(const char *oursName, const std::vector<double> &ours, const char *theirsName,
                 const std::vector<double> &theirs)
{
    if (ours.empty() || ours.size() != theirs.size())
        return;
    Report(oursName, ours);
    Report(theirsName, theirs);
    std::vector<double> r;
    // Theirs over ours: 6 s against 2 s gives 3.00, so after sorting the front is the worst pair.
    for (size_t i = 0; i < ours.size(); i++)
        r.push_back(theirs[i] / ours[i]);
    std::sort(r.begin(), r.end());
    std::printf("ours is %.2f times as fast (median of %zu alternated pairs; worst pair %.2f)\n", r[r.size() / 2],
                r.size(), r.front());
}

}  // namespace maildrop_runs
