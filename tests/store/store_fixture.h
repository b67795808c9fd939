// A fresh store per test: its own XDG_CONFIG_HOME in a temporary folder, and
// the store's globals made anew.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/files.h"

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The folder standing for the user's configuration folder.
    std::string config_;
    // Paths inside the spool.
    std::string SpoolPath() const { return config_ + "/TovanoSpool/Mail Spool"; }
    std::string MbxPath() const { return SpoolPath() + "/Mbx"; }

    // Finds or makes the spool tree; fails the test on an error.
    void OpenSpool();
};

// The reports the store made since the test began (or since ReportsClr).  The
// fixture installs a reporter that records them in place of the shell's
// dialogs, those naming a text in UTF-8 too; `param` is the text a dialog
// would show beside the message.
struct StoreReports {
    UInt32 count = 0;
    UInt32 kind = 0;
    SInt16 code = 0;
    std::string param;
};
const StoreReports &Reports();
// Forgets the reports and the pending parameter text.
void ReportsClr();

// Length-prefixed string from a C string (at most 255 bytes).
std::vector<unsigned char> Pstr(const std::string &s);
std::string FromPstr(const unsigned char *p);

// Whole files, through the Linux side.
std::vector<unsigned char> ReadFileBytes(const std::string &path);
void WriteFileBytes(const std::string &path, const std::vector<unsigned char> &bytes);
bool PathExists(const std::string &path);

// Big-endian byte builders for fixtures.
struct Bytes {
    std::vector<unsigned char> v;
    Bytes &u8(unsigned x);
    Bytes &u16(unsigned x);
    Bytes &u32(unsigned long x);
    Bytes &raw(const std::string &s);
    Bytes &zeros(size_t n);
    Bytes &name64(const std::string &s);  // length byte + 63 bytes
    Bytes &text(const char *s);           // text field; NULL = length 1, NUL
    Bytes &handle(const std::string &bytes);
};

// Makes every write to files larger than `limit` bytes fail (as a full disk
// would) for the life of the object.
class FileSizeLimit {
public:
    explicit FileSizeLimit(long limit);
    ~FileSizeLimit();

private:
    unsigned long old_cur_;
    void (*old_handler_)(int);
};
