// The proxy icon of a window drags the window's file; the program's windows
// can take it.
#include <cstring>
#include <fstream>

#include "platform/drag/hfs_flavors.h"
#include "tests/platform/drag/drag_test_support.h"

namespace {

using namespace drag_test;

// What FileReceiver saw of a drop's first item; the tests read it once DragProxy has returned.
struct Taken {
    int drops = 0;
    DragItemRef ref = 0;
    HFSFlavor hfs{};
    std::string url;
};
// The handler is installed with a null refcon, so it reaches the running test's record through
// this pointer. FileReceiver dereferences it unchecked, so it must be set before a drop can
// arrive.
Taken *g_taken = nullptr;

// Counts the drop before reading any flavor, so a drop it then refuses still shows in `drops`.
OSErr FileReceiver(WindowRef, void *, DragRef d)
{
    g_taken->drops++;
    EXPECT_EQ(GetDragItemReferenceNumber(d, 1, &g_taken->ref), noErr);
    UInt8 buf[kHFSFlavorSize];
    Size n = sizeof buf;
    // The HFS flavor is required. `n` goes in as the buffer's capacity and comes back as the size
    // of the data, which is why it is set again before the URL is read.
    if (GetFlavorData(d, g_taken->ref, kDragFlavorTypeHFS, buf, &n, 0) != noErr ||
        DragUnpackHFSFlavor(buf, n, &g_taken->hfs) != noErr)
        return dragNotAcceptedErr;
    char url[512];
    n = sizeof url;
    // The URL is optional: without it `url` stays empty and the drop is still accepted. The length
    // comes from `n`, so the data needs no terminating null.
    if (GetFlavorData(d, g_taken->ref, kDragFlavorTypeFileURL, url, &n, 0) == noErr)
        g_taken->url.assign(url, std::size_t(n));
    return noErr;
}

class ProxyDrag : public DragFixture {
protected:
    void SetUp() override
    {
        DragFixture::SetUp();
        g_taken = &taken_;
        ASSERT_EQ(InstallReceiveHandler(FileReceiver, b_, nullptr), noErr);
    }
    void TearDown() override
    {
        g_taken = nullptr;
        DragFixture::TearDown();
    }
    // Presses on A's proxy icon, moves to `to`, releases, and hands the press
    // to the Window Manager as the program's event loop would.
    OSStatus DragProxy(Point to)
    {
        Rect icon{};
        EXPECT_EQ(GetWindowBounds(a_, kWindowTitleProxyIconRgn, &icon), noErr);
        // Point takes v before h. An icon with top 20 and bottom 36 is pressed at v = 28.
        Point from{SInt16((icon.top + icon.bottom) / 2), SInt16((icon.left + icon.right) / 2)};
        EventRecord e = Press(from, to, 6);
        WindowRef hit = nullptr;
        EXPECT_EQ(FindWindow(e.where, &hit), inProxyIcon);
        EXPECT_EQ(hit, a_);
        return TrackWindowProxyDrag(hit, e.where);
    }
    Taken taken_;
};

TEST_F(ProxyDrag, TheWindowsFileIsDroppedOnAnotherWindow)
{
    const std::string path = root_ + "/Inbox";
    // The temporary stream closes at the end of this statement, so the file exists with its
    // contents before PathToFSSpec looks it up.
    std::ofstream(path) << "mail";
    FSSpec spec{};
    ASSERT_EQ(PathToFSSpec(path.c_str(), &spec), noErr);
    FInfo info{};
    // Reading the info first keeps its other fields as they were when it is written back with a
    // new type and creator.
    ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
    info.fdType = FOUR_CHAR_CODE("Msgs");
    info.fdCreator = FOUR_CHAR_CODE("Tvno");
    ASSERT_EQ(FSpSetFInfo(&spec, &info), noErr);
    ASSERT_EQ(SetWindowProxyFSSpec(a_, &spec), noErr);
    Rect before{};
    EXPECT_EQ(GetWindowBounds(a_, kWindowContentRgn, &before), noErr);

    EXPECT_EQ(DragProxy(Center(b_)), noErr);
    ASSERT_EQ(taken_.drops, 1);
    // The drag's item reference is the dragged window's own pointer.
    EXPECT_EQ(taken_.ref, reinterpret_cast<DragItemRef>(a_));
    EXPECT_EQ(taken_.hfs.fileType, FOUR_CHAR_CODE("Msgs"));
    EXPECT_EQ(taken_.hfs.fileCreator, FOUR_CHAR_CODE("Tvno"));
    EXPECT_EQ(taken_.hfs.fileSpec.parID, spec.parID);
    // The name is a Pascal string, so the length byte is compared too: 6 bytes for "Inbox".
    EXPECT_EQ(std::memcmp(taken_.hfs.fileSpec.name, spec.name, std::size_t(spec.name[0]) + 1), 0);
    EXPECT_EQ(taken_.url, "file://" + path);
    Rect after{};
    EXPECT_EQ(GetWindowBounds(a_, kWindowContentRgn, &after), noErr);
    EXPECT_EQ(after.top, before.top) << "the window stays where it was";
    EXPECT_EQ(after.left, before.left);
}

TEST_F(ProxyDrag, AProxyWithoutAFileMovesTheWindow)
{
    // A creator and type give the window a proxy icon with no file behind it.
    ASSERT_EQ(SetWindowProxyCreatorAndType(a_, FOUR_CHAR_CODE("Tvno"), FOUR_CHAR_CODE("Msgs"), 0), noErr);
    Rect before{};
    EXPECT_EQ(GetWindowBounds(a_, kWindowContentRgn, &before), noErr);
    Point c = Center(a_);
    // The result is noErr here as in a file drag, so the drop count and the window's bounds tell
    // the two apart.
    EXPECT_EQ(DragProxy(Point{SInt16(c.v + 100), SInt16(c.h + 40)}), noErr);
    EXPECT_EQ(taken_.drops, 0);
    Rect after{};
    EXPECT_EQ(GetWindowBounds(a_, kWindowContentRgn, &after), noErr);
    EXPECT_NE(after.top, before.top);
}

}  // namespace
