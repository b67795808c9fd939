// The fields of the store's files: version words, text fields and handle
// fields, written and read byte for byte.
#include <cstdlib>
#include <cstring>

#include "foundation/error_codes.h"
#include "foundation/file_streams.h"
#include "platform/memory/memory.h"
#include "store/file_fields.h"
#include "store/spool_folder.h"
#include "store_fixture.h"

namespace {

// Fixture with one scratch file in the spool folder: SetUp creates it empty after the spool is
// open, and path_ and spec_ name the same file for the byte helpers and the PavFio streams.
class FileFieldsTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        OpenSpool();
        path_ = SpoolPath() + "/fields";
        WriteFileBytes(path_, {});
        EXPECT_EQ(PathToFSSpec(path_.c_str(), &spec_), noErr);
    }
    // The tests pass mode 1 to write and mode 0 to read. A null result means the open failed, so
    // callers check it before use.
    PavFio *Open(SInt16 mode) { return PavFioOpn(&spec_, 32768, mode, 0, nullptr, nullptr); }
    // Runs write on an emptied file and returns the bytes found on disk once the stream is closed.
    // The parameter is a plain function pointer, so the lambdas passed in cannot capture anything.
    std::vector<unsigned char> Written(void (*write)(PavFio *))
    {
        WriteFileBytes(path_, {});  // streams never shorten a file
        PavFio *fio = Open(1);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this
        // function has to return a vector.
        EXPECT_NE(fio, nullptr);
        write(fio);
        EXPECT_EQ(PavFioCls(fio), noErr);
        return ReadFileBytes(path_);
    }
    std::string path_;
    FSSpec spec_;
};

}  // namespace

TEST_F(FileFieldsTest, TextFieldsAreLengthCountingTheNul)
{
    // A null pointer gives the same five bytes as an empty string: length 1, then the NUL. The
    // count -1 takes the whole string.
    EXPECT_EQ(Written([](PavFio *f) { EXPECT_EQ(FleFioTxtWrt(f, nullptr, -1), 0); }), Bytes().u32(1).u8(0).v);
    EXPECT_EQ(Written([](PavFio *f) { EXPECT_EQ(FleFioTxtWrt(f, "", -1), 0); }), Bytes().u32(1).u8(0).v);
    EXPECT_EQ(Written([](PavFio *f) { EXPECT_EQ(FleFioTxtWrt(f, "abc", -1), 0); }), Bytes().u32(4).raw("abc").u8(0).v);
    // A count of 2 cuts "abcdef" to "ab", and the stored length is 2 + 1 = 3.
    EXPECT_EQ(Written([](PavFio *f) { EXPECT_EQ(FleFioTxtWrt(f, "abcdef", 2), 0); }), Bytes().u32(3).raw("ab").u8(0).v);
}

TEST_F(FileFieldsTest, VersionAndHandleFields)
{
    auto bytes = Written([](PavFio *f) {
        EXPECT_EQ(FleVerFioWrt(f, 0x01020304), 0);
        EXPECT_EQ(FleVerFioWrtInt(f), 0);
        Handle h = NewHandle(3);
        // The first byte is 0, so code that treated the handle as a C string would lose the data.
        // The stored length is 3: handle fields carry no closing NUL.
        std::memcpy(*h, "\x00\xFFz", 3);
        EXPECT_EQ(FleFioHdlWrt(f, h), 0);
        // A null handle becomes a zero length with no data after it, and reads back as null
        // further down.
        EXPECT_EQ(FleFioHdlWrt(f, nullptr), 0);
        DisposeHandle(h);
    });
    EXPECT_EQ(bytes, Bytes().u32(0x01020304).u32(1).u32(3).u8(0).u8(0xFF).u8('z').u32(0).v);

    PavFio *fio = Open(0);
    ASSERT_NE(fio, nullptr);
    UInt32 v;
    EXPECT_EQ(FleVerFioRed(fio, &v), 0);
    EXPECT_EQ(v, 0x01020304u);
    EXPECT_EQ(FleVerFioRed(fio, &v), 0);
    EXPECT_EQ(v, 1u);
    Handle h;
    ASSERT_EQ(FleFioHdlRed(fio, &h), 0);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(GetHandleSize(h), 3);
    EXPECT_EQ(std::memcmp(*h, "\x00\xFFz", 3), 0);
    DisposeHandle(h);
    ASSERT_EQ(FleFioHdlRed(fio, &h), 0);
    EXPECT_EQ(h, nullptr);
    // The four fields took 4 + 4 + 7 + 4 = 19 bytes, which is the whole file.
    EXPECT_EQ(FleVerFioRed(fio, &v), kErrRead);  // the file ended
    EXPECT_EQ(PavFioCls(fio), noErr);
}

TEST_F(FileFieldsTest, TextFieldsReadBack)
{
    WriteFileBytes(path_, Bytes().text(nullptr).text("Work").text("\xE3\x81\x82").v);
    PavFio *fio = Open(0);
    ASSERT_NE(fio, nullptr);
    struct {
        const char *text;
        long length;
    } const expected[] = {{"", 0}, {"Work", 4}, {"\xE3\x81\x82", 3}};
    for (const auto &e : expected) {
        char *text = nullptr;
        // The odd start value shows that the reader sets the length for an empty field too. The
        // length read back leaves out the NUL and counts bytes, so the last text gives 3.
        long length = -5;
        ASSERT_EQ(FleFioTxtRed(fio, &text, &length), 0);
        EXPECT_STREQ(text, e.text);
        EXPECT_EQ(length, e.length);
        std::free(text);
    }
    EXPECT_EQ(PavFioCls(fio), noErr);
}

TEST_F(FileFieldsTest, DamagedTextFieldsAreRefused)
{
    // A null text means that the field must be refused. In "above the cap" all the announced bytes
    // are present, so the cap itself has to refuse it. With a missing NUL the last counted byte
    // gives way to the terminator: length 3 over "abc" yields "ab".
    struct Case {
        const char *what;
        std::vector<unsigned char> bytes;
        SInt16 result;
        const char *text;
    } const cases[] = {
        {"length 0", Bytes().u32(0).raw("abc").v, 7, nullptr},
        {"huge length", Bytes().u32(0xFFFFFFF0u).raw("abc").v, 7, nullptr},
        {"above the cap", Bytes().u32(kFleFioTxtMax + 1).zeros(kFleFioTxtMax + 1).v, 7, nullptr},
        {"longer than the file", Bytes().u32(100).raw("short").u8(0).v, 7, nullptr},
        {"missing NUL", Bytes().u32(3).raw("abc").v, 0, "ab"},
        {"inner NUL", Bytes().u32(4).raw("a").u8(0).raw("b").u8(0).v, 0, "a"},
        {"no length", Bytes().u16(1).v, 7, nullptr},
    };
    for (const auto &c : cases) {
        WriteFileBytes(path_, c.bytes);
        PavFio *fio = Open(0);
        ASSERT_NE(fio, nullptr);
        // Starts as a non-null value, so the null check below proves that a refused read clears
        // the pointer.
        char *text = reinterpret_cast<char *>(1);
        long length = 0;
        EXPECT_EQ(FleFioTxtRed(fio, &text, &length), c.result) << c.what;
        if (c.text) {
            ASSERT_NE(text, nullptr);
            EXPECT_STREQ(text, c.text) << c.what;
        } else {
            EXPECT_EQ(text, nullptr) << c.what;
        }
        std::free(text);
        EXPECT_EQ(PavFioCls(fio), noErr);
    }
}

TEST_F(FileFieldsTest, DamagedHandleFieldsAreRefused)
{
    // The first field announces 50 bytes and has 4, the second announces 0xFFFFFFFF and has none,
    // and the third is one above the cap.
    for (const auto &bytes :
         {Bytes().u32(50).raw("tiny").v, Bytes().u32(0xFFFFFFFFu).v, Bytes().u32(kFleFioHdlMax + 1).zeros(16).v}) {
        WriteFileBytes(path_, bytes);
        PavFio *fio = Open(0);
        ASSERT_NE(fio, nullptr);
        Handle h = reinterpret_cast<Handle>(1);
        EXPECT_EQ(FleFioHdlRed(fio, &h), kErrRead);
        EXPECT_EQ(h, nullptr);
        EXPECT_EQ(PavFioCls(fio), noErr);
    }
}

TEST_F(FileFieldsTest, WriteLimitFailsLikeAFullDisk)
{
    PavFio *fio = Open(1);
    ASSERT_NE(fio, nullptr);
    // Of the 6 bytes allowed the version word takes 4, so the 4-byte length of the text no longer
    // fits in the 2 left. The text writer reports kErrWrite, while the single-byte writer passes
    // on dskFulErr.
    FleFioTstWrtLmt(6);
    EXPECT_EQ(FleVerFioWrt(fio, 7), 0);
    EXPECT_EQ(FleFioTxtWrt(fio, "abc", -1), kErrWrite);
    EXPECT_EQ(FleFioU8Wrt(fio, 1), dskFulErr);
    // The limit is set without naming a stream, so it has to be lifted here; the write and the
    // close below must succeed again.
    FleFioTstWrtLmt(-1);
    EXPECT_EQ(FleFioU8Wrt(fio, 1), noErr);
    EXPECT_EQ(PavFioCls(fio), noErr);
}
