// A fresh temporary folder per test, reached as a directory id.
#pragma once

#include "platform/files/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Gives each test its own directory under /tmp, with helpers that drive the file calls on it.
// SetUp creates the directory and turns its path into dirId_, which Spec uses as the default
// parent. The specs Spec returns feed WriteFork and ReadFork, while root_ and Slurp reach the same
// files through the host, so a test can compare both views. TearDown removes the whole tree.
class TempFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/tovano-files-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        dirId_ = PathToDirID(root_.c_str());
        ASSERT_NE(dirId_, 0);
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
        EXPECT_FALSE(ec) << ec.message();
    }

    // Builds a Pascal string, so "Sub" becomes the bytes 3, S, u, b with no terminator. The length
    // has to fit one byte. A pointer taken from a temporary result lasts only until the end of
    // that statement.
    static std::vector<unsigned char> P(const std::string &s)
    {
        std::vector<unsigned char> p(s.size() + 1);
        p[0] = static_cast<unsigned char>(s.size());
        std::memcpy(p.data() + 1, s.data(), s.size());
        return p;
    }
    // A dir of 0 means the test folder. With fnfErr expected, the spec returned still serves to
    // create the file.
    FSSpec Spec(const std::string &name, OSErr expect = noErr, SInt32 dir = 0)
    {
        FSSpec spec{};
        EXPECT_EQ(FSMakeFSSpec(kRootVRefNum, dir ? dir : dirId_, P(name).data(), &spec), expect) << name;
        return spec;
    }
    std::string Slurp(const std::string &path)
    {
        std::ifstream f(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    void WriteFork(const FSSpec &spec, bool resource, const std::string &bytes)
    {
        SInt16 ref = 0;
        ASSERT_EQ(resource ? FSpOpenRF(&spec, fsRdWrPerm, &ref) : FSpOpenDF(&spec, fsRdWrPerm, &ref), noErr);
        long n = long(bytes.size());
        ASSERT_EQ(FSWrite(ref, &n, bytes.data()), noErr);
        // Cuts off what a longer earlier content would leave behind the new bytes.
        ASSERT_EQ(SetEOF(ref, long(bytes.size())), noErr);
        ASSERT_EQ(FSClose(ref), noErr);
    }
    std::string ReadFork(const FSSpec &spec, bool resource)
    {
        SInt16 ref = 0;
        OSErr e = resource ? FSpOpenRF(&spec, fsRdPerm, &ref) : FSpOpenDF(&spec, fsRdPerm, &ref);
        EXPECT_EQ(e, noErr);
        // Returns text that differs from the contents tests expect, and avoids reading through an
        // unopened reference.
        if (e)
            return "<open failed>";
        long eof = 0;
        EXPECT_EQ(GetEOF(ref, &eof), noErr);
        std::string out(size_t(eof), '\0');
        long n = eof;
        EXPECT_EQ(FSRead(ref, &n, out.data()), noErr);
        EXPECT_EQ(n, eof);
        EXPECT_EQ(FSClose(ref), noErr);
        return out;
    }

    std::string root_;
    SInt32 dirId_ = 0;
};
