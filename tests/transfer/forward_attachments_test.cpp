// What leaves the program with a forward or an attached file, through the
// real windows (their menu commands, keys, the file dialog) to the tests'
// aiosmtpd, read by python3's email package: a message carrying a
// PNG and a PDF forwarded from its folder window and from its read window
// arrives with both parts byte for byte (cmp against the originals), or
// without the one the user took out of the draft; a PNG attached from the
// Linux file system (no Finder information) goes as image/png, named, without
// a meaningless x-mac-type.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/common/run_tool.h"
#include "compose_windows/compose_controls.h"
#include "compose_windows/compose_focus.h"
#include "compose_windows/compose_window.h"
#include "platform/dialogs/navigation.h"
#include "platform/host/key_codes.h"
#include "platform/controls/controls.h"
#include "platform/quickdraw/ports.h"
#include "platform/text_engine/text_engine.h"
#include "shell/font_records.h"
#include "shell/job_stand_ins.h"
#include "shell/mailbox_window_records.h"
#include "shell/menu_adjust.h"
#include "shell/menu_commands.h"
#include "shell/message_window_records.h"
#include "shell/read_window_record.h"
#include "shell/window_base.h"
#include "shell/window_hooks.h"
#include "shell/window_positions.h"
#include "store/attachment_aliases.h"
#include "store/composed_documents.h"
#include "store/header_names.h"
#include "store/spool_folder.h"
#include "store/toc_lookups.h"
#include "tests/platform/events/host_script.h"
#include "tests/scratch_folder.h"
#include "tests/shell/window_loop.h"
#include "tests/transfer/mail_reader.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/transfer/send_fixture.h"
#include "read_windows/read_controls.h"
#include "read_windows/read_window.h"
#include "transfer/compose_command.h"
#include "views/object_hooks.h"
#include "transfer/send_job.h"

namespace {

namespace hs = host_script;
namespace wl = window_loop;

// Items of the Message menu, as the menu table numbers them.
constexpr SInt16 kForward = 54, kAttachFiles = 63, kSendNow = 64;

// The originals, made by python3: a small PNG (zlib through the png format's
// own chunks) and a PDF with binary bytes in it; then the message carrying
// them, as python3's email package writes one.
const char kMakeFiles[] = R"PY(
import os, struct, sys, zlib
from email.message import EmailMessage
out = sys.argv[1]
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
raw = b''.join(b'\0' + b''.join(bytes(((x * 9) % 256, (y * 11) % 256, (x * y) % 256)) for x in range(32)) for y in range(24))
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 32, 24, 8, 2, 0, 0, 0)) + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b'')
pdf = b'%PDF-1.4\n%\xe2\xe3\xcf\xd3\n' + bytes(range(256)) * 8 + b'\n%%EOF\n'
open(os.path.join(out, 'picture.png'), 'wb').write(png)
open(os.path.join(out, 'document.pdf'), 'wb').write(pdf)
msg = EmailMessage()
msg['From'] = 'Ann Example <ann@example.org>'
msg['To'] = 'me@example.jp'
msg['Subject'] = 'The plans'
msg['Date'] = 'Tue, 15 Dec 2026 10:00:00 +0000'
msg['Message-ID'] = '<plans.1@example.org>'
msg.set_content('The plans are attached.\n')
msg.add_attachment(png, maintype='image', subtype='png', filename='picture.png')
msg.add_attachment(pdf, maintype='application', subtype='pdf', filename='document.pdf')
open(os.path.join(out, 'message.eml'), 'w', newline='\n').write(msg.as_string())
)PY";

std::string FileBytes(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

std::string Key(int part, const char *what) { return std::to_string(part) + " " + what; }

// The first part whose file name is `name`; -1 when none.
int PartNamed(const ReadMail &mail, const std::string &name)
{
    for (int n = 0; !mail[Key(n, "type")].empty(); n++)
        if (mail[Key(n, "filename")] == name)
            return n;
    return -1;
}

// The summary's row at the top level of its table (the test fails without).
PavQdrEmt *RowOf(Toc *toc, const TocSmr *smr)
{
    for (PavQdrEmt *e = toc && toc->tree ? toc->tree->head : nullptr; e; e = e->next)
        if (e->data == smr)
            return e;
    ADD_FAILURE() << "no row for the message";
    static PavQdrEmt none{};
    return &none;
}

// The file dialog of Attach Files takes the row of that name.
std::string g_row;
void ChooseRow(DialogRef d, int)
{
    for (int r = 0; r < NavDialogRowCount(d); r++) {
        Str255 text;
        NavDialogRowText(d, r, text);
        if (std::string(reinterpret_cast<const char *>(text + 1), text[0]) == g_row) {
            hs::click(NavDialogRowPoint(d, r));
            break;
        }
    }
    hs::key(kVK_Return, 0x0D);
}

class ForwardAttachments : public SendStoreTest {
protected:
    void SetUp() override
    {
        SendStoreTest::SetUp();
        // The program's start-up installs the send job and the compose
        // command behind the shell's.
        CmdSndIns();
        CmdCmpIns();
        // What the read window needs of the program's start: the header
        // names, its fonts, the handlers of its placards and the remembered
        // places.
        if (!global_hrp) {
            ASSERT_EQ(GblInt_hrp(), 0);
        }
        FntInt();
        WeeHokIns();
        WinPosRst();
        WinPosLod(nullptr);
        files_ = root_ + "/files";
        std::filesystem::create_directories(files_);
        std::string out;
        ASSERT_EQ(TestRun({std::string(test_common::kSystemPython), "-c", kMakeFiles, files_}, &out), 0) << out;
        png_ = FileBytes(files_ + "/picture.png");
        pdf_ = FileBytes(files_ + "/document.pdf");
        ASSERT_GT(png_.size(), 40u);
        ASSERT_GT(pdf_.size(), 2000u);
    }
    void TearDown() override
    {
        for (WindowRef w; (w = WinFnd(kWinKndRed)) != nullptr;)
            WinRedCls(w);
        NavSetDialogShownProc(nullptr);
        NavSetStartFolder(nullptr);
        CmdSndSelSet(nullptr);
        SendStoreTest::TearDown();
    }
    static void Pump()
    {
        EventRecord e;
        for (int i = 0; i < 10000 && (EventAvail(everyEvent, &e) || i < 3); i++)
            wl::run(1);
    }
    // A menu command as the menu bar hands it to the front window, the
    // menus brought in line with the window first, as a click on the bar
    // does.
    static void Menu(WindowRef w, UInt32 command)
    {
        ASSERT_NE(w, nullptr);
        SelectWindow(w);
        Pump();
        MnuAdj();
        EXPECT_TRUE(WinRfcGet(w)->menu(w, command, 0)) << command;
        Pump();
    }
    // The first window of the kind, front to back.
    static WindowRef Kind(SInt16 kind)
    {
        for (WindowRef w = GetWindowList(); w; w = GetNextWindow(w))
            if (WinGetKnd(w) == kind)
                return w;
        return nullptr;
    }
    // The Inbox's folder window with only the message's row selected.
    WindowRef FolderWith(const TocSmr *smr)
    {
        WindowRef folder = WinFolHokOpn(FleMbxFndBid(kMbxIdnInbox, nullptr, nullptr), true);
        Pump();
        Toc *toc = Table(kMbxIdnInbox);
        for (PavQdrEmt *e = toc->tree ? toc->tree->head : nullptr; e; e = e->next)
            e->flags &= ~kTocEmtSelected;
        RowOf(toc, smr)->flags |= kTocEmtSelected;
        toc->selected = 1;
        return folder;
    }
    static void TypeInto(WindowRef w, WegEmt *field, const std::string &utf8)
    {
        ASSERT_NE(field, nullptr);
        WinWrtWegClkClk(w, field);
        hs::text(utf8);
        Pump();
    }
    // The stored message with the two files.
    TocSmr *Received() { return InboxMessage(FileBytes(files_ + "/message.eml"), 0); }
    // The front compose window.
    static WindowRef NewestDraftWindow() { return Kind(kWinKndCmp); }
    // The attached files of the draft's body: the names their aliases lead to.
    static std::vector<std::string> Attached(WindowRef w)
    {
        std::vector<std::string> names;
        const WegEmt *body = FleWegFndBid(WinWrtGet(w)->doc, kWegBody);
        auto each = [](OSType type, Handle data, void *ref) -> SInt16 {
            FleHfs record;
            FSSpec target;
            if (type == kWegObjHfs && FleHfsGet(data, &record) && FleAliRso(&target, &record.fileSpec) == 0)
                static_cast<std::vector<std::string> *>(ref)->emplace_back(
                    reinterpret_cast<const char *>(target.name + 1), target.name[0]);
            return 0;
        };
        EXPECT_EQ(FleWegObjWlk(body, each, &names), 0);
        return names;
    }
    // Addressed and sent by a click on Send Now; what the server received.
    std::vector<SinkMessage> Send(WindowRef w, SmtpSink &sink)
    {
        account_->SetText(kAcoTxtSmt, "127.0.0.1:" + std::to_string(sink.port()));
        TypeInto(w, FleWegFndBid(WinWrtGet(w)->doc, kWegTo), "bob@example.net");
        Menu(w, MnuCmdQut(kSendNow));
        EXPECT_TRUE(RunJobs());
        EXPECT_EQ(Reports(), 0u) << "code " << LastReport();
        return sink.Messages();
    }
    // The forward's parts against the originals.
    void ExpectParts(const SinkMessage &m, bool withPdf)
    {
        ScratchFolder dir("tovano-forward");
        ReadMail mail;
        ASSERT_TRUE(MailRead(m.data, dir.path(), &mail)) << mail["error"];
        EXPECT_EQ(mail["rfc2047 Subject"], "Fwd: The plans");
        const int png = PartNamed(mail, "picture.png");
        ASSERT_GE(png, 0) << m.data.substr(0, 3000);
        EXPECT_EQ(mail[Key(png, "type")], "image/png");
        EXPECT_EQ(ToolOn({"cmp", mail[Key(png, "data")]}, png_, dir.path()), "") << "the picture, byte for byte";
        const int pdf = PartNamed(mail, "document.pdf");
        if (!withPdf) {
            EXPECT_EQ(pdf, -1) << "the part the user took out stays out";
            return;
        }
        ASSERT_GE(pdf, 0);
        EXPECT_EQ(mail[Key(pdf, "type")], "application/pdf");
        EXPECT_EQ(ToolOn({"cmp", mail[Key(pdf, "data")]}, pdf_, dir.path()), "") << "the PDF, byte for byte";
        // The forwarded text is there too.
        bool text = false;
        for (int n = 0; !mail[Key(n, "type")].empty(); n++)
            text = text || mail[Key(n, "text")].find("The plans are attached.") != std::string::npos;
        EXPECT_TRUE(text);
    }

    std::string files_, png_, pdf_;
};

TEST_F(ForwardAttachments, FromTheFolderWindowTheForwardCarriesBothFiles)
{
    SmtpSink sink;
    ASSERT_NE(sink.port(), 0u);
    TocSmr *smr = Received();
    ASSERT_NE(smr, nullptr);
    // Message > Forward with the message's row selected.
    WindowRef folder = FolderWith(smr);
    ASSERT_NE(folder, nullptr);
    Menu(folder, MnuCmdQut(kForward));
    WindowRef w = NewestDraftWindow();
    ASSERT_NE(w, nullptr) << "the forward's window opened";
    EXPECT_EQ(Attached(w), (std::vector<std::string>{"picture.png", "document.pdf"}));
    const auto messages = Send(w, sink);
    ASSERT_EQ(messages.size(), 1u);
    ExpectParts(messages[0], true);
}

TEST_F(ForwardAttachments, FromTheReadWindowAFileTakenOutIsNotSent)
{
    SmtpSink sink;
    ASSERT_NE(sink.port(), 0u);
    TocSmr *smr = Received();
    ASSERT_NE(smr, nullptr);
    // Opened from its folder window (File > Open), then Message > Forward.
    Menu(FolderWith(smr), kMnuCmdOpn);
    WindowRef reader = Kind(kWinKndRed);
    ASSERT_NE(reader, nullptr);
    Menu(reader, MnuCmdQut(kForward));
    WindowRef w = NewestDraftWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(Attached(w), (std::vector<std::string>{"picture.png", "document.pdf"}));

    // The user takes the PDF out: its object selected in the body, Delete.
    WegEmt *body = FleWegFndBid(WinWrtGet(w)->doc, kWegBody);
    WinWrtWegClkClk(w, body);
    auto *we = static_cast<WEReference>(body->view);
    ASSERT_NE(we, nullptr);
    WEObjectReference obj = nullptr;
    const SInt32 first = WEFindNextObject(-1, &obj, we);
    const SInt32 second = WEFindNextObject(first, &obj, we);
    ASSERT_GT(second, first);
    WESetSelection(second, second + 1, we);
    hs::key(kVK_Delete, 0x08);
    hs::keyUp(kVK_Delete, 0x08);
    Pump();
    EXPECT_EQ(Attached(w), std::vector<std::string>{"picture.png"});

    const auto messages = Send(w, sink);
    ASSERT_EQ(messages.size(), 1u);
    ExpectParts(messages[0], false);
}

TEST_F(ForwardAttachments, APngOfTheLinuxFileSystemGoesAsImagePng)
{
    SmtpSink sink;
    ASSERT_NE(sink.port(), 0u);
    FSSpec start;
    ASSERT_EQ(PathToFSSpec(files_.c_str(), &start), noErr);
    NavSetStartFolder(&start);
    g_row = "picture.png";
    NavSetDialogShownProc(ChooseRow);
    ASSERT_FALSE(std::filesystem::exists(files_ + "/._picture.png")) << "a Linux file: no Finder information";

    WindowRef w = CmdCmpNew(nullptr, kCmpNew, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    Pump();
    TypeInto(w, FleWegFndBid(WinWrtGet(w)->doc, kWegSubject), "A picture");
    // Attach Files... from the Message menu, the file chosen in its dialog.
    Menu(w, MnuCmdQut(kAttachFiles));
    ASSERT_EQ(Attached(w), std::vector<std::string>{"picture.png"});
    const auto messages = Send(w, sink);
    ASSERT_EQ(messages.size(), 1u);

    ScratchFolder dir("tovano-attach");
    ReadMail mail;
    ASSERT_TRUE(MailRead(messages[0].data, dir.path(), &mail)) << mail["error"];
    const int png = PartNamed(mail, "picture.png");
    ASSERT_GE(png, 0);
    EXPECT_EQ(mail[Key(png, "type")], "image/png");
    EXPECT_EQ(mail[Key(png, "param x-mac-type")], "") << "an unknown type says nothing to a reader";
    EXPECT_EQ(ToolOn({"cmp", mail[Key(png, "data")]}, png_, dir.path()), "");
}

}  // namespace
