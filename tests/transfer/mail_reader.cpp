/*
 * Runs python3 scripts and command-line tools on messages and text, and turns what they print into
 * values tests can compare. MailRead saves the message, runs mail_check.py on it and fills a
 * ReadMail from the printed lines; the lookups then use those stored facts, and File opens the
 * file a fact names. Nkf builds a command and leaves the run to ToolOn.
 */
#include "tests/transfer/mail_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <strings.h>

#include "tests/transfer/pop3_servers.h"
#include "tests/common/hex.h"
#include "tests/common/required_tools.h"
#include "tests/common/files.h"

namespace {

using test_common::ReadAll;
using test_common::WriteAll;

}  // namespace

std::string ReadMail::operator[](const std::string &key) const
{
    // Unlike the map's own operator[], find adds no entry for a missing key, so it works on a
    // const object.
    auto it = facts.find(key);
    return it == facts.end() ? std::string() : it->second;
}

std::string ReadMail::File(const std::string &key) const { return ReadAll((*this)[key]); }

bool ReadMail::Has(const std::string &name) const
{
    for (const auto &h : headers)
        if (strcasecmp(h.first.c_str(), name.c_str()) == 0)
            return true;
    return false;
}

int ReadMail::Part(const std::string &type, int from) const
{
    // Relies on part numbers without gaps, as the first number lacking a type fact ends the
    // search. With `from` = -1 it starts at 0, with 2 at 3, so passing back a result finds the
    // next match.
    for (int n = from + 1; facts.count(std::to_string(n) + " type"); n++)
        if ((*this)[std::to_string(n) + " type"] == type)
            return n;
    return -1;
}

bool MailRead(const std::string &data, const std::string &dir, ReadMail *mail)
{
    *mail = ReadMail{};
    const std::string path = dir + "/message.eml";
    WriteAll(path, data);
    std::string output;
    const int status = TestRun(
        {test_common::kSystemPython, std::string(TOVANO_SOURCE_DIR) + "/tests/transfer/mail_check.py", path, dir},
        &output);
    if (status != 0) {
        mail->facts["error"] = output;
        return false;
    }
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        const std::string key = line.substr(0, tab);
        const std::string value = test_common::FromHex(line.substr(tab + 1));
        mail->facts[key] = value;
        // "header To" gives the name "To". A repeated header keeps just its last value in facts,
        // but every occurrence in headers.
        if (key.compare(0, 7, "header ") == 0)
            mail->headers.emplace_back(key.substr(7), value);
    }
    return true;
}

std::string ToolOn(std::vector<std::string> argv, const std::string &bytes, const std::string &dir)
{
    const std::string path = dir + "/tool-input";
    WriteAll(path, bytes);
    argv.push_back(path);
    std::string output;
    return TestRun(argv, &output) == 0 ? output : "<failed>";
}

std::string Nkf(const std::vector<std::string> &options, const std::string &bytes, const std::string &dir)
{
    if (test_common::ToolOrFailure("nkf").empty())
        return "<nkf is missing>";
    std::vector<std::string> argv{"nkf"};
    argv.insert(argv.end(), options.begin(), options.end());
    return ToolOn(argv, bytes, dir);
}

std::string MadeLetter(const std::string &subject, const std::string &name, const std::string &address,
                       const std::string &body, const std::string &charset, const std::string &to,
                       const std::string &messageId)
{
    std::string out;
    // The script takes `to` and `messageId` before the body, unlike this function's own
    // parameters.
    EXPECT_EQ(TestRun({test_common::kSystemPython, std::string(TOVANO_SOURCE_DIR) + "/tests/transfer/japanese_letter.py",
                       subject, name, address, to, messageId, body, charset},
                      &out),
              0)
        << out;
    return out;
}
