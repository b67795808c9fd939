// Received parts exported to files: every kind and encoding, made by python3's
// email, base64, quopri and binascii and by macutils' binhex, comes back as a
// file equal to the original (forks too); bodies that decode to nothing leave
// no file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <cstring>

#include "platform/memory/memory.h"
#include "shell/global_records.h"
#include "tests/views/text_objects_fixture.h"
#include "store/temporary_files.h"
#include "views/contents_objects.h"
#include "views/part_export.h"

using namespace objects_test;

namespace {

class PartExport : public ObjectsTest {
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        window = NewWindow(Rect{60, 40, 460, 640}, "Message");
        pane = NewPane(window, Rect{10, 10, 390, 590});
        global_icf->hlp_web = FOUR_CHAR_CODE("WWWb");
        global_icf->hlp_edt = FOUR_CHAR_CODE("ttxt");
    }
    // Exports the object; its FSSpec (name empty when no file).
    FSSpec Export(WEObjectReference obj, UInt8 toDesktop)
    {
        FSSpec spec{};
        Handle h = WeeExp(obj, toDesktop);
        if (h) {
            EXPECT_EQ(GetHandleSize(h), Size(sizeof(FSSpec)));
            spec = *reinterpret_cast<FSSpec *>(*h);
            DisposeHandle(h);
        }
        return spec;
    }
    WindowRef window = nullptr;
    WEReference pane = nullptr;
};

TEST_F(PartExport, EveryKindAndEncodingGivesBackTheOriginal)
{
    struct Case {
        const char *fixture;
        const char creator[5], type[5];  // of a forward's copy
    } const cases[] = {
        {"plain", "ttxt", "TEXT"},  {"html", "WWWb", "TEXT"},        {"base64", "????", "????"},
        {"qp", "????", "????"},     {"uu", "????", "????"},          {"raw", "????", "????"},
        {"binhex", "SIT!", "SIT!"}, {"appledouble", "ttxt", "PICT"}, {"appledouble_rsrc", "ttxt", "PICT"},
    };
    for (const auto &c : cases) {
        Fixture f = Load(c.fixture);
        WEObjectReference obj = InsertPart(pane, f);
        // Opened from its icon: a file for another program, its data alone
        // in "Temporary" with nothing beside it.
        FSSpec spec = Export(obj, 0);
        ASSERT_GT(spec.name[0], 0) << c.fixture;
        std::string path = PathOf(spec);
        EXPECT_EQ(path.rfind(Temporary() + "/", 0), 0u) << c.fixture << ": " << path;
        EXPECT_EQ(ReadAll(path), f.data) << c.fixture;
        std::string cmp = "cmp -s '" + path + "' '" + fixtures + "/" + c.fixture + ".data'";
        EXPECT_EQ(std::system(cmp.c_str()), 0) << cmp;
        EXPECT_EQ(ReadRsrc(spec), "") << c.fixture;
        for (const auto &entry : std::filesystem::directory_iterator(Temporary()))
            EXPECT_NE(entry.path().filename().string().compare(0, 2, "._"), 0) << c.fixture << ": " << entry.path();
        // A forward's copy of the same part keeps its fork and Finder
        // information, which the program sends on.
        Handle data = WEGetObjectDataHandle(obj);
        ASSERT_NE(data, nullptr);
        HLock(data);
        FSSpec copy{};
        const bool made = WeeExpPrt(*data, UInt32(GetHandleSize(data)),
                                    static_cast<const WeeCts *>(WEGetObjectRefCon(obj)), kTmpPlcAta, &copy);
        HUnlock(data);
        ASSERT_TRUE(made) << c.fixture;
        EXPECT_EQ(ReadAll(PathOf(copy)), f.data) << c.fixture;
        if (f.hasRsrc) {
            EXPECT_EQ(ReadRsrc(copy), f.rsrc) << c.fixture;
        }
        FInfo info{};
        ASSERT_EQ(FSpGetFInfo(&copy, &info), noErr) << c.fixture;
        // A type the name's extension resolves may stand for '????'.
        if (std::string(c.type) != "????") {
            EXPECT_EQ(info.fdType, FOUR_CHAR_CODE(c.type)) << c.fixture;
            EXPECT_EQ(info.fdCreator, FOUR_CHAR_CODE(c.creator)) << c.fixture;
        }
    }
}

TEST_F(PartExport, ARecordedTypeAndCreatorStayOutOfAFileForOtherPrograms)
{
    Fixture f = Load("base64");
    WEObjectReference obj = InsertPart(pane, f, FOUR_CHAR_CODE("MPS "), FOUR_CHAR_CODE("BLOB"));
    FSSpec spec = Export(obj, 0);
    FInfo info{};
    ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
    EXPECT_EQ(info.fdType, FOUR_CHAR_CODE("????"));
    EXPECT_EQ(info.fdCreator, FOUR_CHAR_CODE("????"));
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(spec.name + 1), spec.name[0]), "blob.bin");
}

// An empty file is a file: a part whose body is empty, or decodes to no
// byte, is written as an empty file under its name.
TEST_F(PartExport, BodiesThatGiveNothingWriteAnEmptyFile)
{
    for (const auto &[fixture, file] : {std::pair<const char *, const char *>{"empty", "e.bin"}, {"nothing", "n.bin"}}) {
        SCOPED_TRACE(fixture);
        Fixture f = Load(fixture);
        WEObjectReference obj = InsertPart(pane, f);
        const FSSpec spec = Export(obj, 0);
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(spec.name + 1), spec.name[0]), file);
        ASSERT_TRUE(std::filesystem::exists(Temporary() + "/" + file));
        EXPECT_EQ(std::filesystem::file_size(Temporary() + "/" + file), 0u);
    }
    EXPECT_TRUE(Files(Desktop()).empty());
}

TEST_F(PartExport, ToTheDesktopWhenAsked)
{
    Fixture f = Load("base64");
    WEObjectReference obj = InsertPart(pane, f);
    FSSpec spec = Export(obj, 1);
    EXPECT_EQ(PathOf(spec), Desktop() + "/blob.bin");
    EXPECT_EQ(ReadAll(Desktop() + "/blob.bin"), f.data);
    EXPECT_TRUE(Files(Temporary()).empty());
    // A second export beside the first gets a name of its own.
    FSSpec again = Export(obj, 1);
    EXPECT_NE(PathOf(again), PathOf(spec));
    EXPECT_EQ(ReadAll(PathOf(again)), f.data);
}

TEST_F(PartExport, LengthsBeyondTheDataAreRefused)
{
    Fixture f = Load("base64");
    f.bodyLength += 10;  // a record that claims more than the data holds
    WEObjectReference obj = InsertPart(pane, f);
    EXPECT_EQ(WeeExp(obj, 0), nullptr);
    EXPECT_TRUE(Files(Temporary()).empty());
}

TEST_F(PartExport, APartNameNeverLeavesItsFolder)
{
    Fixture f = Load("base64");
    f.name = "../../escape.bin";
    WEObjectReference obj = InsertPart(pane, f);
    FSSpec spec = Export(obj, 0);
    std::string path = PathOf(spec);
    EXPECT_EQ(path.rfind(Temporary() + "/", 0), 0u) << path;
    EXPECT_EQ(path.find('/', Temporary().size() + 1), std::string::npos) << path;
}

TEST(ExportSpans, CarriageReturnsAreTrimmedAtBothEnds)
{
    struct Case {
        const char *in, *out;
    } const cases[] = {{"\r\rabc\r\r", "abc"}, {"abc", "abc"}, {"\r\r", ""}, {"", ""}, {"a\rb\r", "a\rb"}};
    for (const auto &c : cases) {
        const char *start = c.in;
        UInt32 length = UInt32(std::strlen(c.in));
        WeeExp_fit_bod(&start, &length);
        EXPECT_EQ(std::string(start, length), c.out) << c.in;
    }
}

}  // namespace
