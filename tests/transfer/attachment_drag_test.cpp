// An attachment's icon dragged with the mouse from a read window onto a new
// message attaches that file as Attach would: the message sent now to the
// tests' aiosmtpd carries a part of the file's name whose bytes, as
// python3's email package decodes them, are the attachment's.  Both set-ups.
#include <gtest/gtest.h>

#include <string>

#include "compose_windows/compose_window.h"
#include "platform/events/events.h"
#include "platform/text_engine/text_engine.h"
#include "platform/windows/windows.h"
#include "read_windows/read_window.h"
#include "shell/read_window_record.h"
#include "store/preferences.h"
#include "store/templates.h"
#include "tests/common/required_tools.h"
#include "tests/platform/events/host_script.h"
#include "tests/scratch_folder.h"
#include "tests/shell/window_loop.h"
#include "tests/transfer/mail_reader.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/transfer/send_fixture.h"
#include "transfer/compose_command.h"

namespace {

namespace hs = host_script;

const char kNotes[] = "Minutes of the meeting.\nNext one on Monday.\n";

// A letter with a text file attached, as a mailer sends it.
std::string Letter()
{
    return "From: Ann <ann@example.org>\n"
           "To: me@example.net\n"
           "Subject: Minutes\n"
           "MIME-Version: 1.0\n"
           "Content-Type: multipart/mixed; boundary=\"b1\"\n"
           "\n"
           "--b1\n"
           "Content-Type: text/plain; charset=us-ascii\n"
           "\n"
           "Here they are.\n"
           "--b1\n"
           "Content-Type: application/octet-stream; name=\"minutes.txt\"\n"
           "Content-Disposition: attachment; filename=\"minutes.txt\"\n"
           "Content-Transfer-Encoding: base64\n"
           "\n"
           "TWludXRlcyBvZiB0aGUgbWVldGluZy4KTmV4dCBvbmUgb24gTW9uZGF5Lgo=\n"
           "--b1--\n";
}

// The centre of the first object of a text, in global coordinates.
bool ObjectAt(WindowRef w, WEReference we, Point *at)
{
    WEObjectReference obj = nullptr;
    const SInt32 offset = WEFindNextObject(-1, &obj, we);
    if (offset < 0 || !obj)
        return false;
    LongPoint p{};
    SInt16 height = 0;
    WEGetPoint(offset, 0, &p, &height, we);
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortWindowPort(w);
    Point local{SInt16(p.v + height / 2), SInt16(p.h + 12)};
    LocalToGlobal(&local);
    SetPort(saved);
    *at = local;
    return true;
}

class AttachmentDrag : public SendWindowsTest {};

TEST_P(AttachmentDrag, AnIconDroppedOnANewMessageIsAttached)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    SmtpSink sink;
    ASSERT_NE(sink.port(), 0u);
    global_prf->red_mime = 1;  // parts shown decoded, files as icons
    TocSmr *smr = InboxMessage(Letter(), 0);
    ASSERT_NE(smr, nullptr);
    WindowRef reader = Reader(smr);
    ASSERT_NE(reader, nullptr);
    MoveWindow(reader, 20, 60, false);
    SizeWindow(reader, 560, 460, true);
    WindowRef compose = CmdCmpNew(nullptr, kCmpNew, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(compose, nullptr);
    MoveWindow(compose, 620, 60, false);
    SizeWindow(compose, 600, 460, true);
    Pump();
    Weg *doc = WinWrtGet(compose)->doc;
    TypeInto(compose, FleWegFndBid(doc, kWegTo), "friend@example.net");
    TypeInto(compose, FleWegFndBid(doc, kWegSubject), "Forwarded minutes");
    // The icon pressed in the read window and dragged into the new
    // message's body.
    SelectWindow(reader);
    window_loop::runProgram(6);
    Point icon{};
    WEReference pane = WinRedRfcGet(reader)->we;
    ASSERT_TRUE(ObjectAt(reader, pane, &icon))
        << "the attachment's icon in " << std::string(*WEGetText(pane), size_t(WEGetTextLength(pane)));
    const Point body{SInt16(60 + 300), SInt16(620 + 200)};
    hs::drag(icon, body, 12);
    window_loop::runProgram(30);
    WEReference text = static_cast<WEReference>(WinWrtGet(compose)->bdyFld->view);
    WEObjectReference obj = nullptr;
    ASSERT_GE(WEFindNextObject(-1, &obj, text), 0)
        << "an attachment in the body: " << std::string(*WEGetText(text), size_t(WEGetTextLength(text)));
    EXPECT_EQ(WEGetObjectType(obj), FOUR_CHAR_CODE("hfs "));
    const std::string data = SendNow(compose, sink);
    ASSERT_FALSE(data.empty()) << "nothing reached the server";
    ScratchFolder dir("tovano-attachment-drag");
    ReadMail mail;
    ASSERT_TRUE(MailRead(data, dir.path(), &mail)) << mail["error"];
    int found = -1;
    for (int n = 0; n < 10 && found < 0; n++)
        if (mail[std::to_string(n) + " filename"] == "minutes.txt" &&
            mail[std::to_string(n) + " type"] != "application/applefile")
            found = n;
    ASSERT_GE(found, 0) << "a part named for the file";
    EXPECT_EQ(mail.File(std::to_string(found) + " data"), kNotes);
}

INSTANTIATE_TEST_SUITE_P(BothSetUps, AttachmentDrag, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool> &p) { return p.param ? "Japanese" : "English"; });

}  // namespace
