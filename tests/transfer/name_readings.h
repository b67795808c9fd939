// Names of a sent message's address field as readers read them: python3's
// policy.default, and RFC 2047's reading (email.header's decode_header and
// make_header, then getaddresses), which drops the blank between two
// encoded words where policy.default keeps it (reply_check.py).
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace name_readings {

using Mailboxes = std::vector<std::pair<std::string, std::string>>;  // name, address (UTF-8)

struct BothWays {
    Mailboxes policy, rfc2047;
    bool operator==(const BothWays &other) const { return policy == other.policy && rfc2047 == other.rfc2047; }
};

// The field `name` of the message `sent` (CR LF lines) read both ways;
// empty lists when it has no such field.
BothWays Read(const std::string &sent, const std::string &name);

// ASCII text with encoded words decoded as RFC 2047's reading does, in
// UTF-8.
std::string Decoded(const std::string &text);

// How gtest prints a reading that differs.
std::ostream &operator<<(std::ostream &out, const BothWays &b);

}  // namespace name_readings
