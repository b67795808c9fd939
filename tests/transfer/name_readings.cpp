/*
 * Cuts one address field out of a sent message and has reply_check.py read it in two ways, so that
 * a test can compare both lists at once. Read passes the raw field to the script through Check and
 * sorts the printed lines into the two lists. Names and addresses come back in hex, which keeps
 * tabs and line ends inside them from breaking the line format.
 */
#include "tests/transfer/name_readings.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>

#include "tests/common/hex.h"
#include "tests/common/required_tools.h"
#include "tests/common/run_tool.h"
#include "tests/transfer/pop3_servers.h"

namespace name_readings {

namespace {

std::string Check(const std::vector<std::string> &args)
{
    std::vector<std::string> argv{test_common::kSystemPython,
                                  std::string(TOVANO_SOURCE_DIR) + "/tests/transfer/reply_check.py"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string out;
    EXPECT_EQ(TestRun(argv, &out), 0) << out;
    return out;
}

// The field's value as it went out, still folded; empty when none.
std::string Field(const std::string &sent, const std::string &name)
{
    const std::string header = sent.substr(0, sent.find("\r\n\r\n"));
    // The first field has no CR LF before it, so it is matched separately. The name's case must
    // match.
    size_t start = header.compare(0, name.size() + 1, name + ":") == 0 ? 0 : header.find("\r\n" + name + ":");
    if (start == std::string::npos)
        return {};
    // Steps over the CR LF that was found: for "To" in "From: a\r\nTo: b", start goes from 7 to 9,
    // then to 12, just past the colon.
    if (start > 0)
        start += 2;
    start += name.size() + 1;
    size_t end = start;
    // A line end followed by a blank or tab is a fold, so the value goes on.
    while ((end = header.find("\r\n", end)) != std::string::npos &&
           (header[end + 2] == ' ' || header[end + 2] == '\t'))
        end += 2;
    return header.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

BothWays Read(const std::string &sent, const std::string &name)
{
    BothWays b;
    const std::string value = Field(sent, name);
    if (value.empty())
        return b;
    std::istringstream lines(Check({"both", value}));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream parts(line);
        std::string way, n, a;
        std::getline(parts, way, '\t');
        std::getline(parts, n, '\t');
        std::getline(parts, a, '\t');
        (way == "policy" ? b.policy : b.rfc2047).emplace_back(test_common::FromHex(n), test_common::FromHex(a));
    }
    return b;
}

std::string Decoded(const std::string &text)
{
    std::string out = Check({"decoded", text});
    // The line end the script prints is no hex digit and has to go before decoding.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return test_common::FromHex(out);
}

std::ostream &operator<<(std::ostream &out, const BothWays &b)
{
    for (const auto *list : {&b.policy, &b.rfc2047}) {
        out << (list == &b.policy ? "policy.default:" : " RFC 2047:");
        for (const auto &[n, a] : *list)
            out << " [" << n << "] <" << a << ">";
    }
    return out;
}

}  // namespace name_readings
