// The high-level events the program answers, sent to itself through the
// Apple Event Manager: URLs, documents, print, quit and preferences, and which
// store a document chooses.
#include "shell/apple_event_handlers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/dialog_stand_ins.h"
#include "shell/event_dispatch.h"
#include "shell/finder_events.h"
#include "shell/global_records.h"
#include "shell/job_stand_ins.h"
#include "store/spool_folder.h"
#include "tests/shell/window_loop.h"

namespace wl = window_loop;
namespace fs = std::filesystem;

namespace {

// An event of (class, id) to this process with a list of items as its
// direct object, handled at once; the handler's result.
OSErr Send(AEEventClass eventClass, AEEventID eventID, const std::vector<AEDesc> &items)
{
    const ProcessSerialNumber self{0, kCurrentProcess};
    AEAddressDesc target;
    AppleEvent event, reply;
    AEDescList list;
    EXPECT_EQ(AECreateDesc(typeProcessSerialNumber, &self, sizeof self, &target), noErr);
    EXPECT_EQ(AECreateAppleEvent(eventClass, eventID, &target, kAutoGenerateReturnID, kAnyTransactionID, &event),
              noErr);
    // The list is attached even when items is empty, so a handler called through Send finds a
    // direct object; the case without one has to build its event by hand.
    EXPECT_EQ(AECreateList(nullptr, 0, false, &list), noErr);
    for (const AEDesc &item : items)
        EXPECT_EQ(AEPutDesc(&list, 0, &item), noErr);
    EXPECT_EQ(AEPutParamDesc(&event, keyDirectObject, &list), noErr);
    // Sent to ourselves with a wait for the reply, the handler runs now and
    // its result is the answer.
    const OSErr err = AESend(&event, &reply, kAEWaitReply, kAENormalPriority, kAEDefaultTimeout, nullptr, nullptr);
    // Send disposes of the four descriptors made here and leaves the caller's items alone, even
    // after a failed send.
    for (AEDesc *d : {&target, &event, &reply, &list})
        EXPECT_EQ(AEDisposeDesc(d), noErr);
    return err;
}

// The text goes in without a closing NUL, its length being the size of the descriptor. The caller
// owns the result; tests put it in items_ so that TearDown disposes of it.
AEDesc Text(const std::string &text)
{
    AEDesc d;
    EXPECT_EQ(AECreateDesc(typeChar, text.data(), Size(text.size()), &d), noErr);
    return d;
}

// The descriptor holds the bytes of the FSSpec itself, and like that of Text it belongs to the
// caller.
AEDesc File(const FSSpec &spec)
{
    AEDesc d;
    EXPECT_EQ(AECreateDesc(typeFSS, &spec, sizeof spec, &d), noErr);
    return d;
}

// Gives a test a fresh shell, an empty command log and a temporary folder, other_, in which it
// lays out its documents. Descriptors put in items_ live until TearDown, so a test can send them
// and still return early on a failed assertion without leaking them.
class AppleEventHandlers : public ::testing::Test {
protected:
    void SetUp() override
    {
        wl::fresh();
        ASSERT_EQ(FleDirInt(), 0);
        AevInt();
        CmdCalClr();
        // The store was read: launch events do not start it again.
        global_gen->ready = 1;
        std::string dir = (fs::temp_directory_path() / "tovano-aev-XXXXXX").string();
        // mkdtemp replaces the six X in place, which is why the path is first copied to a writable
        // string.
        ASSERT_NE(mkdtemp(dir.data()), nullptr);
        other_ = dir;
    }
    void TearDown() override
    {
        for (std::vector<AEDesc> *items : {&items_})
            for (AEDesc &d : *items)
                EXPECT_EQ(AEDisposeDesc(&d), noErr);
        // The quit flag and the command log are global and outlive the fixture, so a test that
        // sent Quit would otherwise hand its flag to the next one.
        EvtQutClr();
        CmdCalClr();
        wl::clear();
        fs::remove_all(other_);
    }
    // A file of `type` at a path below the other folder.
    FSSpec Make(const std::string &path, OSType type)
    {
        fs::create_directories(fs::path(other_ + "/" + path).parent_path());
        FSSpec spec;
        // The file must not exist yet: fnfErr says that its folder was found and the spec is
        // filled in, ready for FSpCreate. The same path can therefore be made just once in a test.
        EXPECT_EQ(PathToFSSpec((other_ + "/" + path).c_str(), &spec), fnfErr);
        EXPECT_EQ(FSpCreate(&spec, FOUR_CHAR_CODE("Qvut"), type, 0), noErr);
        return spec;
    }
    SInt32 DirId(const std::string &path)
    {
        FSSpec spec;
        EXPECT_EQ(PathToFSSpec((other_ + "/" + path).c_str(), &spec), noErr);
        CInfoPBRec pb{};
        pb.dirInfo.ioVRefNum = spec.vRefNum;
        // ioDrDirID works both ways: it goes in as the id of the parent, to be searched for
        // ioNamePtr, and comes back as the id of the folder found. The zeroed block leaves the
        // index at 0, which asks for a look-up by name.
        pb.dirInfo.ioDrDirID = spec.parID;
        pb.dirInfo.ioNamePtr = spec.name;
        EXPECT_EQ(PBGetCatInfoSync(&pb), noErr);
        return pb.dirInfo.ioDrDirID;
    }
    std::string other_;
    std::vector<AEDesc> items_;
};

TEST_F(AppleEventHandlers, AllSevenAreInstalled)
{
    const struct {
        AEEventClass c;
        AEEventID id;
        AEEventHandlerProcPtr proc;
    } kTable[] = {
        {kCoreEventClass, kAEOpenApplication, AEHandler_OAPP}, {kCoreEventClass, kAEQuitApplication, AEHandler_QUIT},
        {kCoreEventClass, kAEOpenDocuments, AEHandler_ODOC},   {kCoreEventClass, kAEPrintDocuments, AEHandler_PDOC},
        {kCoreEventClass, kAEAnswer, AEHandler_ANSR},          {kInternetEventClass, kAEGetURL, AEHandler_GURL},
        {kCoreEventClass, kAEShowPreferences, AEHandler_PREF}};
    for (const auto &row : kTable) {
        AEEventHandlerUPP handler = nullptr;
        // Starts at 1 so that a look-up that leaves the value untouched is not taken for the
        // expected 0.
        SRefCon refcon = reinterpret_cast<SRefCon>(1);
        // The last argument, false, asks for the application's own handler table and not the
        // system's.
        ASSERT_EQ(AEGetEventHandler(row.c, row.id, &handler, &refcon, false), noErr);
        EXPECT_EQ(handler, row.proc);
        EXPECT_EQ(refcon, SRefCon(0));
    }
}

TEST_F(AppleEventHandlers, MailtoUrlsInAnyCaseMakeNewMessagesAndOthersAreIgnored)
{
    // 7 + 2000 + 12 = 2019 bytes, well past the limit; the 1023 that are kept hold "mailto:" and
    // 1016 letters, and the address is cut before its "@".
    const std::string longUrl = "mailto:" + std::string(2000, 'a') + "@example.org";
    items_ = {Text("MAILTO:Joe@Example.org?subject=Hi"), Text("https://example.org/"), Text("mailto"), Text(longUrl)};
    EXPECT_EQ(Send(kInternetEventClass, kAEGetURL, items_), noErr);
    const std::vector<CmdCal> &calls = CmdCalLog();
    // Two of the four items become messages: the https address has another scheme and "mailto"
    // lacks the colon. They stand between the accepted ones, so this also shows that an ignored
    // item does not end the list.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "CmdCmp");
    EXPECT_EQ(calls[0].mode, 0);
    EXPECT_EQ(calls[0].text, "MAILTO:Joe@Example.org?subject=Hi");
    EXPECT_EQ(calls[1].text, longUrl.substr(0, 1023)) << "at most 1023 bytes of a URL are used";
}

TEST_F(AppleEventHandlers, AUrlEventWithoutAListFailsAndMakesNothing)
{
    // Built by hand because Send attaches a list. The handler's errAEDescNotFound comes back as
    // the result of AESend.
    const ProcessSerialNumber self{0, kCurrentProcess};
    AEAddressDesc target;
    AppleEvent event, reply;
    ASSERT_EQ(AECreateDesc(typeProcessSerialNumber, &self, sizeof self, &target), noErr);
    ASSERT_EQ(
        AECreateAppleEvent(kInternetEventClass, kAEGetURL, &target, kAutoGenerateReturnID, kAnyTransactionID, &event),
        noErr);
    EXPECT_EQ(AESend(&event, &reply, kAEWaitReply, kAENormalPriority, kAEDefaultTimeout, nullptr, nullptr),
              errAEDescNotFound);
    EXPECT_TRUE(CmdCalLog().empty());
    for (AEDesc *d : {&target, &event, &reply})
        EXPECT_EQ(AEDisposeDesc(d), noErr);
}

TEST_F(AppleEventHandlers, DocumentsChooseTheStoreByTheirType)
{
    fs::create_directories(other_ + "/Mail Spool");
    const SInt32 spool = DirId("Mail Spool");
    struct Row {
        const char *path;
        OSType type;
        bool chooses;
        bool quits;
    };
    // The store folder is the parent of Mbx, Nic and Wnd but the grandparent of the files in
    // Mailbox and Attachments; the rows that choose must all answer the id of Mail Spool. A Wegs
    // document chooses nothing and asks to quit, while a TEXT file does neither.
    const Row kRows[] = {
        {"Mail Spool/Mbx", FOUR_CHAR_CODE("Mbxs"), true, false},
        {"Mail Spool/Nic", FOUR_CHAR_CODE("Nick"), true, false},
        {"Mail Spool/Wnd", FOUR_CHAR_CODE("Opwr"), true, false},
        {"Mail Spool/Mailbox/In", FOUR_CHAR_CODE("Msgs"), true, false},
        {"Mail Spool/Mailbox/In.toc", FOUR_CHAR_CODE("Tocs"), true, false},
        {"Mail Spool/Attachments/a", FOUR_CHAR_CODE("Attc"), true, false},
        {"Mail Spool/Drafts/d", FOUR_CHAR_CODE("Wegs"), false, true},
        {"Mail Spool/note.txt", FOUR_CHAR_CODE("TEXT"), false, false},
    };
    fs::create_directories(other_ + "/Mail Spool");
    for (const Row &row : kRows) {
        SCOPED_TRACE(row.path);
        const FSSpec spec = Make(row.path, row.type);
        // Both results are reset for each row, so an answer left by the row before cannot pass for
        // this one.
        SInt32 dir = -1;
        bool quit = false;
        EXPECT_EQ(AevDocSpl(&spec, row.type, &dir, &quit), row.chooses);
        EXPECT_EQ(quit, row.quits);
        if (row.chooses) {
            EXPECT_EQ(dir, spool);
        }
    }
}

TEST_F(AppleEventHandlers, AfterStartUpDocumentsChangeNothingAndUnreadableOnesAreSkipped)
{
    fs::create_directories(other_ + "/Mail Spool");
    // A copy by value, since a pointer would show the same record before and after the event.
    const FleGbl before = *global_fle;
    // SetUp left ready at 1, so even the Mbxs file, which could choose a store during start-up,
    // must leave the spool fields alone. The text item comes first to show that an item that is no
    // file neither stops the list nor turns the result into an error.
    items_ = {Text("not a file"), File(Make("Mail Spool/Mbx", FOUR_CHAR_CODE("Mbxs"))),
              File(Make("Mail Spool/Drafts/d", FOUR_CHAR_CODE("Wegs")))};
    EXPECT_EQ(Send(kCoreEventClass, kAEOpenDocuments, items_), noErr);
    EXPECT_EQ(global_fle->dirSpool, before.dirSpool);
    EXPECT_EQ(global_fle->spool_ready, before.spool_ready);
}

TEST_F(AppleEventHandlers, PrintDoesNotStartTheProgram)
{
    // SetUp marks the program as started; the flag is cleared here so that a start caused by the
    // event would show.
    global_gen->ready = 0;
    EXPECT_EQ(Send(kCoreEventClass, kAEPrintDocuments, {}), noErr);
    EXPECT_EQ(global_gen->ready, 0);
}

TEST_F(AppleEventHandlers, QuitSetsTheQuitFlagAndPreferencesOpenTheirDialog)
{
    EXPECT_EQ(Send(kCoreEventClass, kAEQuitApplication, {}), noErr);
    EXPECT_TRUE(EvtQutIss());
    EXPECT_FALSE(EvtQutIssFtl()) << "compose windows may still ask to save";
    // Cleared between the two halves, so that the preferences event is handled without a quit
    // pending.
    EvtQutClr();
    EXPECT_EQ(Send(kCoreEventClass, kAEShowPreferences, {}), noErr);
    ASSERT_NE(global_win->dlg_prf, nullptr);
    // Escape cancels it.
    EventRecord key{};
    key.what = keyDown;
    key.message = 27;
    // The key goes straight to the dialog's handler, not through the event queue. The cleared
    // dlg_prf afterwards is the sign that the dialog has closed.
    EXPECT_TRUE(DlgPrrEvtKey(static_cast<DialogRef>(global_win->dlg_prf), &key));
    EXPECT_EQ(global_win->dlg_prf, nullptr);
}

TEST_F(AppleEventHandlers, ASecondOpenApplicationAfterStartUpDoesNothing)
{
    // Windows are counted before and after, so the test does not depend on how many a fresh shell
    // has open.
    const UInt16 windows = [] {
        UInt16 n = 0;
        for (WindowRef w = FrontWindow(); w; w = GetNextWindow(w))
            n++;
        return n;
    }();
    EXPECT_EQ(Send(kCoreEventClass, kAEOpenApplication, {}), noErr);
    UInt16 after = 0;
    for (WindowRef w = FrontWindow(); w; w = GetNextWindow(w))
        after++;
    EXPECT_EQ(after, windows);
    EXPECT_TRUE(CmdCalLog().empty());
}

}  // namespace
