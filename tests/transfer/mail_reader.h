// Sent messages as readers see them: python3's email package (through
// mail_check.py) and the command-line tools the tests compare with.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

struct ReadMail {
    std::map<std::string, std::string> facts;                  // see mail_check.py; UTF-8 values
    std::vector<std::pair<std::string, std::string>> headers;  // decoded, in order

    // A fact, empty when missing.
    std::string operator[](const std::string &key) const;
    // The bytes of the file a fact names ("<n> raw", "<n> data").
    std::string File(const std::string &key) const;
    // Whether a header of the name (ASCII case ignored) is there.
    bool Has(const std::string &name) const;
    // The index of the first part of the media type after part `from`, -1
    // when none.
    int Part(const std::string &type, int from = -1) const;
};

// Reads `data` (a message with CR LF lines) in the folder `dir`, where the
// parts' files are left.  False (with the reason in *mail's "error" fact)
// when python3 cannot read it.
bool MailRead(const std::string &data, const std::string &dir, ReadMail *mail);

// Runs a program on the bytes (written to a file in `dir`, given as the last
// argument); answers its output, or "<failed>" when it exits nonzero.
std::string ToolOn(std::vector<std::string> argv, const std::string &bytes, const std::string &dir);

// Text between encodings by nkf: e.g. {"-S", "-w"} Shift_JIS to UTF-8.
std::string Nkf(const std::vector<std::string> &options, const std::string &bytes, const std::string &dir);

// A letter as a mailer writes it, made by python3's email package
// (japanese_letter.py): the sender's name and the subject as header words
// and the body, all in `charset`.
std::string MadeLetter(const std::string &subject, const std::string &name, const std::string &address,
                       const std::string &body, const std::string &charset, const std::string &to = "owner@example.org",
                       const std::string &messageId = "<letter.1@example.jp>");
