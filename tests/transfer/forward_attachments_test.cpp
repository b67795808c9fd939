// What leaves the program with a forward or an attached file, through the
// real windows (their menu commands, keys, the file dialog) to the tests'
// aiosmtpd, read by python3's email package: a message carrying a
// PNG and a PDF forwarded from its folder window and from its read window
// arrives with both parts byte for byte (cmp against the originals), or
// without the one the user took out of the draft; a PNG attached from the
// Linux file system (no Finder information) goes as image/png, named, without
// a meaningless x-mac-type.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <string>
#include <vector>

#include "tests/common/run_tool.h"
#include "compose_windows/compose_controls.h"
#include "compose_windows/compose_focus.h"
#include "compose_windows/compose_window.h"
#include "foundation/latin1_text.h"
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
#include "platform/system/delay.h"
#include "platform/system/bits.h"
#include "platform/system/script.h"
#include "store/preferences.h"
#include "shell/global_records.h"
#include "shell/information_dialogs.h"
#include "tests/platform/events/host_script.h"
#include "tests/scratch_folder.h"
#include "tests/shell/window_loop.h"
#include "tests/transfer/mail_reader.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/transfer/send_fixture.h"
#include "read_windows/read_controls.h"
#include "read_windows/read_window.h"
#include "transfer/compose_command.h"
#include "views/contents_objects.h"
#include "views/object_hooks.h"
#include "transfer/send_job.h"

namespace {

namespace hs = host_script;
namespace wl = window_loop;

// Items of the Message menu, as the menu table numbers them.
constexpr SInt16 kForward = 54, kAttachFiles = 63;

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

// The file dialog of Attach Files takes the row showing that name (UTF-8,
// as the file system has it); the test fails when no row shows it.
std::string g_row;
void ChooseRow(DialogRef d, int)
{
    int row = -1;
    for (int r = 0; r < NavDialogRowCount(d) && row < 0; r++)
        if (NavDialogRowName(d, r) == g_row)
            row = r;
    EXPECT_GE(row, 0) << "no row shows " << g_row;
    if (row >= 0)
        hs::click(NavDialogRowPoint(d, row));
    hs::key(kVK_Return, 0x0D);
}

class ForwardAttachments : public SendStoreTest {
protected:
    void SetUp() override
    {
        SendStoreTest::SetUp();
        WindowStartUp();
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
        NavSetDialogShownProc(nullptr);
        NavSetStartFolder(nullptr);
        SendStoreTest::TearDown();
    }
    // The stored message with the two files.
    TocSmr *Received() { return InboxMessage(FileBytes(files_ + "/message.eml"), 0); }
    // The front compose window.
    static WindowRef NewestDraftWindow() { return FrontOfKind(kWinKndCmp); }
    // The attached files of the draft's body: the names on disk (UTF-8) of
    // the files their aliases lead to.
    static std::vector<std::string> Attached(WindowRef w)
    {
        std::vector<std::string> names;
        const WegEmt *body = FleWegFndBid(WinWrtGet(w)->doc, kWegBody);
        auto each = [](OSType type, Handle data, void *ref) -> SInt16 {
            FleHfs record;
            FSSpec target;
            char path[4096];
            if (type == kWegObjHfs && FleHfsGet(data, &record) && FleAliRso(&target, &record.fileSpec) == 0 &&
                FSSpecToPath(&target, path, sizeof path) == noErr)
                static_cast<std::vector<std::string> *>(ref)->push_back(std::strrchr(path, '/') + 1);
            return 0;
        };
        EXPECT_EQ(FleWegObjWlk(body, each, &names), 0);
        return names;
    }
    // Addressed and sent by Message > Send Now; what the server received.
    std::vector<SinkMessage> Send(WindowRef w, SmtpSink &sink)
    {
        TypeInto(w, FleWegFndBid(WinWrtGet(w)->doc, kWegTo), "bob@example.net");
        EXPECT_FALSE(SendNow(w, sink).empty());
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
    MenuCommand(folder, MnuCmdQut(kForward));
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
    WindowRef w = MessageCommand(smr, kForward);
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
    MenuCommand(w, MnuCmdQut(kAttachFiles));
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

// Parts that once made a forward stop short or lose a name: a NUL in one
// part's file name or text (every later part went missing), a boundary
// behind a comment (nothing was sent), a blank name and a name of 400 bytes
// (it lost its extension).  Each forward carries every file, read back by
// python3 from what the SMTP server received.
TEST_F(ForwardAttachments, HostilePartsAreEachForwardedUnderAName)
{
    const std::string nul(1, '\0');
    const std::string longName = std::string(396, 'n') + ".txt";
    auto part = [](const std::string &name, const std::string &body) {
        return "Content-Type: text/plain\nContent-Disposition: attachment; filename=\"" + name + "\"\n\n" + body +
               "\n";
    };
    const struct {
        const char *what;
        std::string contentType;
        std::string boundary;
        std::vector<std::pair<std::string, std::string>> parts;  // file name, text
        std::vector<std::string> sent;                           // the names python3 reads, in order
        std::vector<std::string> texts;                          // and their texts
    } cases[] = {
        {"nul", "multipart/mixed; boundary=\"b6\"", "b6",
         {{"one.txt", "one"}, {"nul" + nul + "name.txt", "two"}, {"three.txt", "before" + nul + "after"},
          {"plain-ok.txt", "plain ok"}},
         {"one.txt", "nul name.txt", "three.txt", "plain-ok.txt"},
         {"one", "two", "before" + nul + "after", "plain ok"}},  // an attached file keeps its bytes
        {"comment", "multipart/mixed; (boundary=\"fake\") boundary=\"real109\"", "real109",
         {{"one.txt", "one"}, {"two.txt", "two"}},
         {"one.txt", "two.txt"},
         {"one", "two"}},
        {"names", "multipart/mixed; boundary=\"b7\"", "b7",
         {{" ", "blank named"}, {longName, "long named"}},
         {"Attachment.txt", ""},
         {"blank named", "long named"}},
    };
    int serial = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SmtpSink sink;
        ASSERT_NE(sink.port(), 0u);
        std::string message = "From: Mal <mal@x.example>\nTo: me@example.jp\nSubject: parts " + std::string(c.what) +
                              "\nMessage-ID: <parts." + std::to_string(++serial) +
                              "@x.example>\nMIME-Version: 1.0\nContent-Type: " + c.contentType +
                              "\n\n--" + c.boundary + "\nContent-Type: text/plain\n\nthe letter\n";
        for (const auto &[name, text] : c.parts)
            message += "--" + c.boundary + "\n" + part(name, text);
        message += "--" + c.boundary + "--\n";
        TocSmr *smr = InboxMessage(message, 0);
        ASSERT_NE(smr, nullptr);
        MenuCommand(FolderWith(smr), MnuCmdQut(kForward));
        WindowRef w = NewestDraftWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(Attached(w).size(), c.parts.size());
        const auto messages = Send(w, sink);
        ASSERT_EQ(messages.size(), 1u);
        ScratchFolder dir("tovano-hostile");
        ReadMail mail;
        ASSERT_TRUE(MailRead(messages[0].data, dir.path(), &mail)) << mail["error"];
        std::vector<std::string> names, texts;
        for (int n = 0; !mail[Key(n, "type")].empty(); n++) {
            if (mail[Key(n, "filename")].empty())
                continue;
            names.push_back(mail[Key(n, "filename")]);
            std::string text = mail.File(Key(n, "data"));
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                text.pop_back();
            texts.push_back(text);
        }
        EXPECT_EQ(texts, c.texts);
        ASSERT_EQ(names.size(), c.sent.size());
        for (size_t i = 0; i < names.size(); i++) {
            if (!c.sent[i].empty()) {
                EXPECT_EQ(names[i], c.sent[i]);
                continue;
            }
            // The long one: cut to fit, its extension kept.
            EXPECT_LE(names[i].size(), 255u);
            EXPECT_EQ(names[i].substr(0, 10), "nnnnnnnnnn");
            EXPECT_EQ(names[i].substr(names[i].size() - 4), ".txt") << names[i];
        }
    }
}


// ------------------------------------------------------------ files unchanged

// A message of every kind of file (python3 writes it): a picture, a PDF, a
// UTF-8 text of no charset (base64), a UTF-8 text of its charset (8bit), a
// Latin-1 one (quoted-printable, its charset said), files whose Japanese
// names come as RFC 2231 (filename*=utf-8''...) and as RFC 2047 words
// (filename="=?utf-8?b?...?="), and parts whose names
// are no names: ".", ".." and a BinHex file whose own name is a path.  Each
// original is left in OUT as <index>.orig with a line "index name type" in
// OUT/list for it.
const char kMakeMixed[] = R"PY(
import os, sys, struct, zlib, binascii
from email.message import EmailMessage
out = sys.argv[1]
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 4, 4, 8, 2, 0, 0, 0)) + chunk(b'IDAT', zlib.compress(b'\0' + b'\x10\x80\xf0' * 4 * 4)) + chunk(b'IEND', b'')
pdf = b'%PDF-1.4\n%\xe2\xe3\xcf\xd3\n' + bytes(range(256)) * 2 + b'\n%%EOF\n'
def binhex(name, data):
    crc = lambda b: binascii.crc_hqx(b, 0).to_bytes(2, 'big')
    head = bytes([len(name)]) + name + b'\0' + b'TEXT' + b'ttxt' + b'\0\0' + struct.pack('>II', len(data), 0)
    raw = head + crc(head) + data + crc(data) + crc(b'')
    raw = raw.replace(b'\x90', b'\x90\x00')
    raw += b'\0' * (-len(raw) % 3)
    alphabet = b'!"#$%&\'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr'
    bits = ''.join('{:08b}'.format(b) for b in raw)
    text = bytes(alphabet[int(bits[i:i + 6], 2)] for i in range(0, len(bits), 6))
    lines = b'\n'.join(text[i:i + 64] for i in range(0, len(text), 64))
    return b'(This file must be converted with BinHex 4.0)\n\n:' + lines + b':\n'
inner = b'The inner file of a BinHex part.\n'
files = [
    ('picture.png', 'image/png', png),
    ('document.pdf', 'application/pdf', pdf),
    ('note.txt', 'text/plain', 'Grüße aus Köln: 日本語のメモ, Ελληνικά.\nZweite Zeile.\n'.encode()),
    ('utf8note.txt', 'text/plain', 'Ελληνικά, Привет, 日本語, café\n'.encode()),
    ('latin.txt', 'text/plain', 'café crème, déjà vu\nà bientôt\n'.encode('latin-1')),
    ('資料一覧.bin', 'application/octet-stream', bytes(range(256))[::-1] * 3),
    ('報告書一覧.bin', 'application/octet-stream', bytes(range(7, 256, 3)) * 5),
    ('.', 'image/png', png),
    ('..', 'application/pdf', pdf),
]
msg = EmailMessage()
msg['From'] = 'Ann Example <ann@example.org>'
msg['To'] = 'me@example.jp'
msg['Subject'] = 'Every kind of file'
msg['Date'] = 'Tue, 15 Dec 2026 10:00:00 +0000'
msg['Message-ID'] = '<files.1@example.org>'
msg.set_content('The files are attached.\n')
listing = []
for i, (name, mime, data) in enumerate(files):
    main, sub = mime.split('/')
    if name == 'utf8note.txt':
        msg.add_attachment(data.decode(), subtype='plain', charset='utf-8', cte='8bit', disposition='attachment', filename=name)
    elif name == 'latin.txt':
        msg.add_attachment(data.decode('latin-1'), subtype='plain', charset='iso-8859-1', cte='quoted-printable', disposition='attachment', filename=name)
    elif name == '報告書一覧.bin':
        msg.add_attachment(data, maintype=main, subtype=sub, filename='rfc2047-name.bin')
    else:
        msg.add_attachment(data, maintype=main, subtype=sub, filename=name)
    open(os.path.join(out, '%d.orig' % i), 'wb').write(data)
    listing.append('%d %s %s' % (i, name, mime))
hqx = EmailMessage()
hqx.set_content(binhex(b'dir/sub/inner.txt', inner), maintype='application', subtype='mac-binhex40', cte='7bit', disposition='attachment', filename='inner.hqx')
msg.attach(hqx)
i = len(files)
open(os.path.join(out, '%d.orig' % i), 'wb').write(inner)
listing.append('%d dir_sub_inner.txt text/plain' % i)
open(os.path.join(out, 'list'), 'w', encoding='utf-8').write('\n'.join(listing) + '\n')
# As bytes: the 8bit part stays 8bit.  One name as RFC 2047 words, as
# some mailers write it (the email package itself writes RFC 2231).
words = b'=?utf-8?b?' + binascii.b2a_base64('報告書一覧.bin'.encode(), newline=False) + b'?='
raw = msg.as_bytes().replace(b'filename="rfc2047-name.bin"', b'filename="' + words + b'"')
assert words in raw
open(os.path.join(out, 'mixed.eml'), 'wb').write(raw)
)PY";

class FilesUnchanged : public ForwardAttachments {
protected:
    struct Original {
        std::string name, type, bytes;
    };
    void SetUp() override
    {
        ForwardAttachments::SetUp();
        mixed_ = root_ + "/mixed";
        std::filesystem::create_directories(mixed_);
        std::string out;
        ASSERT_EQ(TestRun({std::string(test_common::kSystemPython), "-c", kMakeMixed, mixed_}, &out), 0) << out;
        std::istringstream list(FileBytes(mixed_ + "/list"));
        for (std::string line; std::getline(list, line);) {
            std::istringstream fields(line);
            int index = 0;
            Original o;
            fields >> index >> o.name >> o.type;
            o.bytes = FileBytes(mixed_ + "/" + std::to_string(index) + ".orig");
            originals_.push_back(o);
        }
        ASSERT_EQ(originals_.size(), 10u);
        // A recording opener first on PATH: each run leaves its argument.
        bin_ = root_ + "/bin";
        std::filesystem::create_directories(bin_);
        {
            std::ofstream f(bin_ + "/xdg-open");
            f << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" << bin_ << "/runs\"\n";
        }
        std::filesystem::permissions(bin_ + "/xdg-open", std::filesystem::perms::owner_all);
        const char *path = std::getenv("PATH");
        savedPath_ = path ? path : "/usr/bin:/bin";
        setenv("PATH", (bin_ + ":" + savedPath_).c_str(), 1);
    }
    void TearDown() override
    {
        setenv("PATH", savedPath_.c_str(), 1);
        ForwardAttachments::TearDown();
    }
    // The name a part whose own name is no name gets: a plain one, with
    // the extension of its type.
    static std::string PlainName(const Original &o)
    {
        if (o.name == ".")
            return "Attachment.png";
        if (o.name == "..")
            return "Attachment.pdf";
        return o.name;
    }
    // Every original in the sent message: under its name (a plain one for
    // the names that are none), of its type, byte for byte.
    void ExpectEveryFile(const SinkMessage &m)
    {
        ScratchFolder dir("tovano-files");
        ReadMail mail;
        ASSERT_TRUE(MailRead(m.data, dir.path(), &mail)) << mail["error"];
        for (const Original &o : originals_) {
            SCOPED_TRACE(o.name);
            const int n = PartNamed(mail, PlainName(o));
            ASSERT_GE(n, 0) << m.data.substr(0, 6000);
            EXPECT_EQ(mail[Key(n, "type")], o.type);
            EXPECT_EQ(ToolOn({"cmp", mail[Key(n, "data")]}, o.bytes, dir.path()), "");
        }
        // The charset a text file's part says is the one its bytes are in.
        EXPECT_EQ(mail[Key(PartNamed(mail, "utf8note.txt"), "param charset")], "utf-8");
        EXPECT_EQ(mail[Key(PartNamed(mail, "note.txt"), "param charset")], "utf-8");
        EXPECT_EQ(mail[Key(PartNamed(mail, "latin.txt"), "param charset")], "iso-8859-1");
    }
    // Double-clicks the placard at `offset` in the read window's pane; the
    // path the opener was handed.
    std::string OpenPlacard(WindowRef reader, SInt32 offset)
    {
        const std::string runs = bin_ + "/runs";
        std::filesystem::remove(runs);
        DoubleClickPlacard(reader, offset);
        for (int i = 0; i < 500 && !std::filesystem::exists(runs); i++)
            wl::run(1), usleep(10000);
        std::string path = FileBytes(runs);
        if (!path.empty() && path.back() == '\n')
            path.pop_back();
        return path;
    }
    // Double-clicks the placard at `offset` in the read window's pane.
    static void DoubleClickPlacard(WindowRef reader, SInt32 offset)
    {
        WEReference we = WinRedRfcGet(reader)->we;
        SetPort(reinterpret_cast<GrafPtr>(GetWindowPort(reader)));
        LongPoint lp;
        SInt16 height;
        WEGetPoint(offset, 0, &lp, &height, we);
        WERunInfo info;
        WEGetRunInfo(offset, &info, we);
        const Point size = WEGetObjectSize(info.runObject);
        Point p{SInt16(lp.v + height / 2), SInt16(lp.h + size.h / 2)};
        LocalToGlobal(&p);
        Delay(GetDblTime() + 2, nullptr);
        hs::click(p);
        hs::click(p);
        Pump();
    }
    // The placards of the read window's pane, by offset.
    static std::vector<SInt32> Placards(WindowRef reader)
    {
        std::vector<SInt32> at;
        WEReference we = WinRedRfcGet(reader)->we;
        WEObjectReference obj = nullptr;
        for (SInt32 o = WEFindNextObject(-1, &obj, we); o >= 0; o = WEFindNextObject(o, &obj, we))
            at.push_back(o);
        return at;
    }
    std::string Temporary() const { return root_ + "/config/TovanoSpool/Mail Spool/Temporary"; }

    std::string mixed_, bin_, savedPath_;
    std::vector<Original> originals_;
};

TEST_F(FilesUnchanged, EachForwardSendsEveryFileUnderItsNameAndTypeInBothSetUps)
{
    for (const bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "Japanese set-up" : "English set-up");
        SetUpAs(japanese);
        SmtpSink sink;
        ASSERT_NE(sink.port(), 0u);
        TocSmr *smr = InboxMessage(FileBytes(mixed_ + "/mixed.eml"), 0);
        ASSERT_NE(smr, nullptr);
        // Forwarded twice from the folder window: the second forward's
        // copies meet the first's names in "Attachments".
        for (int round = 0; round < 2; round++) {
            SCOPED_TRACE(round);
            MenuCommand(FolderWith(smr), MnuCmdQut(kForward));
            WindowRef w = NewestDraftWindow();
            ASSERT_NE(w, nullptr);
            const std::vector<std::string> names = Attached(w);
            ASSERT_EQ(names.size(), originals_.size());
            for (size_t i = 0; i < names.size(); i++)
                EXPECT_EQ(names[i], PlainName(originals_[i]));
            const size_t before = sink.Messages().size();
            const auto messages = Send(w, sink);
            ASSERT_EQ(messages.size(), before + 1);
            ExpectEveryFile(messages.back());
        }
    }
}

// The opened part is what the sender sent, in either set-up: the opener
// gets a file of the part's bytes in "Temporary", named as the part (its
// real name in UTF-8 when the set-up's script cannot hold it; a plain name
// for one that is none), and nothing beside it.
TEST_F(FilesUnchanged, AnOpenedPartIsItsBytesUnderItsName)
{
    for (const bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "Japanese set-up" : "English set-up");
        SetUpAs(japanese);
        std::filesystem::remove_all(Temporary());
        std::filesystem::create_directories(Temporary());
        TocSmr *smr = InboxMessage(FileBytes(mixed_ + "/mixed.eml"), 0);
        ASSERT_NE(smr, nullptr);
        global_prf->red_mime = 1;  // parts shown as the reader sees them
        WindowRef reader = Reader(smr);
        ASSERT_NE(reader, nullptr);
        SizeWindow(reader, 700, 700, true);
        Pump();
        const std::vector<SInt32> placards = Placards(reader);
        ASSERT_EQ(placards.size(), originals_.size());
        for (size_t i = 0; i < placards.size(); i++) {
            const Original &o = originals_[i];
            SCOPED_TRACE(o.name);
            const std::string path = OpenPlacard(reader, placards[i]);
            ASSERT_FALSE(path.empty()) << "the part was opened";
            EXPECT_EQ(path.substr(0, path.rfind('/')), Temporary());
            // The part's own name (a '/' in a BinHex file's own name held
            // by '_'), or a plain one.
            EXPECT_EQ(path.substr(path.rfind('/') + 1), PlainName(o));
            EXPECT_EQ(FileBytes(path), o.bytes);
            std::string type;
            ASSERT_EQ(TestRun({"file", "-b", "--mime-type", path}, &type), 0);
            EXPECT_EQ(type.substr(0, type.find('\n')), o.type == "text/plain" ? "text/plain" : o.type) << path;
        }
        // Files for another program: no "._" sidecar beside any of them.
        for (const auto &entry : std::filesystem::directory_iterator(Temporary()))
            EXPECT_NE(entry.path().filename().string().compare(0, 2, "._"), 0) << entry.path();
        WinRedCls(reader);
    }
}


// BinHex parts whose lengths lie (a data fork of 0x7FFFFFF0 bytes holding
// 5, a fork that holds more than it claims, a resource fork of 0xFFFFFFFF
// bytes) and one cut short, each under its name; a BinHex file whose own
// name is a path of 36 bytes; a text file with a name of 1100 bytes.  The
// BinHex texts are kept in OUT as <name>.
const char kMakeLying[] = R"PY(
import os, sys, struct, binascii
from email.message import EmailMessage
out = sys.argv[1]
def binhex(name, data, dlen=None, rlen=0, cut=False):
    crc = lambda b: binascii.crc_hqx(b, 0).to_bytes(2, 'big')
    head = bytes([len(name)]) + name + b'\0' + b'TEXT' + b'ttxt' + b'\0\0' + struct.pack('>II', len(data) if dlen is None else dlen, rlen)
    raw = head + crc(head) + data + crc(data) + crc(b'')
    raw = raw.replace(b'\x90', b'\x90\x00')
    raw += b'\0' * (-len(raw) % 3)
    alphabet = b'!"#$%&\'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr'
    bits = ''.join('{:08b}'.format(b) for b in raw)
    text = bytes(alphabet[int(bits[i:i + 6], 2)] for i in range(0, len(bits), 6))
    if cut:
        text = text[:len(text) * 2 // 3]
    lines = b'\n'.join(text[i:i + 64] for i in range(0, len(text), 64))
    return b'(This file must be converted with BinHex 4.0)\n\n:' + lines + (b'' if cut else b':') + b'\n'
lying = [
    ('huge.hqx', binhex(b'huge.txt', b'hello', dlen=0x7FFFFFF0)),
    ('fewer.hqx', binhex(b'fewer.txt', b'hello', dlen=3)),
    ('rsrc.hqx', binhex(b'rsrc.txt', b'hello', rlen=0xFFFFFFFF)),
    ('cut.hqx', binhex(b'cut.txt', b'The inner file, cut short.\n' * 8, cut=True)),
]
msg = EmailMessage()
msg['From'] = 'Mal <mal@x.example>'
msg['To'] = 'me@example.jp'
msg['Subject'] = 'Parts that lie'
msg['Date'] = 'Tue, 15 Dec 2026 10:00:00 +0000'
msg['Message-ID'] = '<lying.1@x.example>'
msg.set_content('Parts that lie.\n')
msg.add_attachment('long named\n', subtype='plain', disposition='attachment', filename='1100' + 'b' * 1092 + '.txt')
for name, text in lying + [('escape.hqx', binhex(b'../../../../../../var/x/escape11.txt', b'Inside, not outside.\n'))]:
    part = EmailMessage()
    part.set_content(text, maintype='application', subtype='mac-binhex40', cte='7bit', disposition='attachment', filename=name)
    msg.attach(part)
    open(os.path.join(out, name), 'wb').write(text)
open(os.path.join(out, 'lying.eml'), 'wb').write(msg.as_bytes())
)PY";

// Text with its line ends made LF and its last ones taken off.
std::string Lines(std::string text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); i++)
        if (text[i] != '\r' || (i + 1 < text.size() && text[i + 1] != '\n'))
            out += text[i] == '\r' ? '\n' : text[i];
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// A BinHex part that makes no file goes on as it came: its BinHex text
// under its name as application/mac-binhex40, in a forward (read back from
// aiosmtpd by python3) and from the read window (the file its placard
// opens); no file is made for what it only claims.  A BinHex file's own name
// that is a path is one name, each '/' in it held by '_' (it never leaves
// its folder), and a name of 1100 bytes is cut keeping its extension.
TEST_F(FilesUnchanged, LyingBinHexGoesAsItCameAndLongNamesKeepTheirExtension)
{
    const std::string kEscape = ".._.._.._.._.._.._var_x_escape11.txt";
    const std::string made = root_ + "/lying";
    std::filesystem::create_directories(made);
    std::string out;
    ASSERT_EQ(TestRun({std::string(test_common::kSystemPython), "-c", kMakeLying, made}, &out), 0) << out;
    const std::vector<std::string> lying = {"huge.hqx", "fewer.hqx", "rsrc.hqx", "cut.hqx"};
    const std::string message = FileBytes(made + "/lying.eml");
    TocSmr *smr = InboxMessage(message, 0);
    ASSERT_NE(smr, nullptr);
    auto longName = [](const std::string &name) {
        return name.size() > 10 && name.size() <= 255 && name.compare(0, 10, "1100bbbbbb") == 0 &&
               name.compare(name.size() - 8, 8, "bbbb.txt") == 0;
    };

    SmtpSink sink;
    ASSERT_NE(sink.port(), 0u);
    MenuCommand(FolderWith(smr), MnuCmdQut(kForward));
    WindowRef w = NewestDraftWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(LastReport(), 0) << "no part was left out";
    const std::vector<std::string> attached = Attached(w);
    EXPECT_EQ(attached.size(), 6u);
    if (attached.size() == 6u) {
        EXPECT_EQ(std::vector<std::string>(attached.begin() + 1, attached.end()),
                  (std::vector<std::string>{"huge.hqx", "fewer.hqx", "rsrc.hqx", "cut.hqx", kEscape}));
    }
    const auto messages = Send(w, sink);
    ASSERT_EQ(messages.size(), 1u);
    ScratchFolder dir("tovano-lying");
    ReadMail mail;
    ASSERT_TRUE(MailRead(messages[0].data, dir.path(), &mail)) << mail["error"];
    for (const std::string &name : lying) {
        SCOPED_TRACE(name);
        const int n = PartNamed(mail, name);
        EXPECT_GE(n, 0) << "the part was forwarded";
        if (n < 0)
            continue;
        EXPECT_EQ(mail[Key(n, "type")], "application/mac-binhex40");
        EXPECT_EQ(Lines(mail.File(Key(n, "data"))), Lines(FileBytes(made + "/" + name))) << "its BinHex text";
    }
    const int escape = PartNamed(mail, kEscape);
    EXPECT_GE(escape, 0) << "the BinHex file's own name, whole";
    if (escape >= 0) {
        EXPECT_EQ(mail.File(Key(escape, "data")), "Inside, not outside.\n");
    }
    bool longSent = false;
    for (int n = 0; !mail[Key(n, "type")].empty(); n++)
        longSent = longSent || (longName(mail[Key(n, "filename")]) && mail.File(Key(n, "data")) == "long named\n");
    EXPECT_TRUE(longSent) << "the long name, cut, keeps .txt";

    // Opened from the read window: the same files.
    std::filesystem::remove_all(Temporary());
    std::filesystem::create_directories(Temporary());
    global_prf->red_mime = 1;
    WindowRef reader = Reader(smr);
    ASSERT_NE(reader, nullptr);
    SizeWindow(reader, 700, 700, true);
    Pump();
    const std::vector<SInt32> placards = Placards(reader);
    ASSERT_EQ(placards.size(), 6u);
    // (The first, the long-named text, is the forward's case above.)
    for (size_t i = 0; i < lying.size(); i++) {
        SCOPED_TRACE(lying[i]);
        const std::string path = OpenPlacard(reader, placards[i + 1]);
        EXPECT_EQ(path, Temporary() + "/" + lying[i]);
        EXPECT_EQ(Lines(FileBytes(path)), Lines(FileBytes(made + "/" + lying[i])));
    }
    const std::string inner = OpenPlacard(reader, placards[5]);
    EXPECT_EQ(inner, Temporary() + "/" + kEscape);
    EXPECT_EQ(FileBytes(inner), "Inside, not outside.\n");
    WinRedCls(reader);

    // Nothing was made past what the parts hold, nor outside the store's
    // folders.
    for (const auto &entry : std::filesystem::recursive_directory_iterator(root_)) {
        if (!entry.is_regular_file())
            continue;
        EXPECT_LT(entry.file_size(), 4 * 1024 * 1024u) << entry.path();
        if (entry.path().filename() == kEscape) {
            const std::string at = entry.path().string();
            EXPECT_TRUE(at.find("/Mail Spool/Attachments/") != std::string::npos ||
                        at.find("/Mail Spool/Temporary/") != std::string::npos)
                << at;
        }
    }
}

// Files attached from the Linux file system, in either set-up, each chosen
// by clicking the dialog's row that shows its real name: a text says the
// charset of its bytes (none when they are neither ASCII nor UTF-8), and a
// name the set-up's script cannot hold goes out as the file system has it
// (RFC 2231), typed by its real extension.
TEST_F(FilesUnchanged, AttachedFilesSayTheirCharsetAndGoUnderTheirRealNames)
{
    struct Case {
        const char *name;
        std::string bytes;
        const char *type, *charset;
    } const cases[] = {
        {"ascii.txt", "Plain words only.\n", "text/plain", "us-ascii"},
        {"utf8.txt", "Gr\xC3\xBC\xC3\x9F" "e, \xE6\x97\xA5\xE6\x9C\xAC\n", "text/plain", "utf-8"},
        {"latin1.txt", "caf\xE9 cr\xE8me\n", "text/plain", ""},
        {"\xE5\xA0\xB1\xE5\x91\x8A\xE6\x9B\xB8.txt", "\xE5\xA0\xB1\xE5\x91\x8A\n", "text/plain", "utf-8"},  // 報告書.txt
        {"\xE5\x86\x99\xE7\x9C\x9F.png", png_, "image/png", ""},  // 写真.png
        {"caf\xC3\xA9.txt", "caf\xC3\xA9\n", "text/plain", "utf-8"},    // café.txt: not in Shift_JIS
    };
    // The Latin-1 tables a Latin name goes out by, as the program's start loads them.
    ASSERT_EQ(LtnInt(FOUR_CHAR_CODE("Tble"), 128, 129), 0);
    for (const bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "Japanese set-up" : "English set-up");
        SetUpAs(japanese);
        SmtpSink sink;
        ASSERT_NE(sink.port(), 0u);
        const std::string folder = root_ + (japanese ? "/linux-ja" : "/linux-en");
        std::filesystem::create_directories(folder);
        for (const Case &c : cases)
            std::ofstream(folder + "/" + c.name, std::ios::binary) << c.bytes;
        FSSpec start;
        ASSERT_EQ(PathToFSSpec(folder.c_str(), &start), noErr);
        NavSetStartFolder(&start);
        NavSetDialogShownProc(ChooseRow);
        WindowRef w = CmdCmpNew(nullptr, kCmpNew, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(w, nullptr);
        Pump();
        TypeInto(w, FleWegFndBid(WinWrtGet(w)->doc, kWegSubject), "Files");
        for (const Case &c : cases) {
            // The dialog's row for the file: its real name, in either set-up.
            g_row = c.name;
            MenuCommand(w, MnuCmdQut(kAttachFiles));
        }
        ASSERT_EQ(Attached(w).size(), std::size(cases));
        const auto messages = Send(w, sink);
        ASSERT_EQ(messages.size(), 1u);
        ScratchFolder dir("tovano-linux-files");
        ReadMail mail;
        ASSERT_TRUE(MailRead(messages[0].data, dir.path(), &mail)) << mail["error"];
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            const int n = PartNamed(mail, c.name);
            ASSERT_GE(n, 0) << messages[0].data.substr(0, 4000);
            EXPECT_EQ(mail[Key(n, "type")], c.type);
            EXPECT_EQ(mail[Key(n, "param charset")], c.charset);
            EXPECT_EQ(ToolOn({"cmp", mail[Key(n, "data")]}, c.bytes, dir.path()), "");
        }
    }
}


// HTML mail opened from its icon: the sender's bytes, which the browser is
// told the charset of when the text does not say it itself: a message that
// is one UTF-8 HTML text (which the store keeps converted), and an
// ISO-2022-JP HTML part of a multipart message.  OUT/<n>.eml is the message,
// OUT/<n>.want the file the browser should get.
const char kMakeHtml[] = R"PY(
import os, sys
from email.mime.multipart import MIMEMultipart
from email.mime.text import MIMEText
out, japanese = sys.argv[1], sys.argv[2] == '1'
words = '日本語のページ' if japanese else 'Café crème'
page = '<html><head><title>t</title></head><body><p>%s</p>\n</body></html>\n'
one = ('From: a@example.org\nSubject: A page\nMIME-Version: 1.0\n'
       'Content-Type: text/html; charset="utf-8"\nContent-Transfer-Encoding: 8bit\n\n' + page % words)
open(os.path.join(out, '0.eml'), 'wb').write(one.encode())
open(os.path.join(out, '0.want'), 'wb').write((page % words).replace('<head>', '<head><meta charset="utf-8">').encode())
two = MIMEMultipart('mixed')
two['From'] = 'b@example.org'
two['Subject'] = 'A Japanese page'
two.attach(MIMEText('See the page.\n', 'plain', 'us-ascii'))
jis = (page % '日本語のページです').encode('iso-2022-jp')
part = MIMEText('', 'html')
part.set_payload(jis.decode('ascii'))
part.set_param('charset', 'iso-2022-jp')
two.attach(part)
open(os.path.join(out, '1.eml'), 'w', newline='\n').write(two.as_string())
open(os.path.join(out, '1.want'), 'wb').write(jis.replace(b'<head>', b'<head><meta charset="iso-2022-jp">'))
)PY";

TEST_F(FilesUnchanged, AnOpenedHtmlPartKeepsItsBytesAndSaysItsCharset)
{
    for (const bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "Japanese set-up" : "English set-up");
        SetUpAs(japanese);
        const std::string made = root_ + (japanese ? "/html-ja" : "/html-en");
        std::filesystem::create_directories(made);
        std::string out;
        ASSERT_EQ(TestRun({std::string(test_common::kSystemPython), "-c", kMakeHtml, made, japanese ? "1" : "0"}, &out), 0)
            << out;
        for (int n = 0; n < 2; n++) {
            SCOPED_TRACE(n);
            std::filesystem::remove_all(Temporary());
            std::filesystem::create_directories(Temporary());
            TocSmr *smr = InboxMessage(FileBytes(made + "/" + std::to_string(n) + ".eml"), 0);
            ASSERT_NE(smr, nullptr);
            global_prf->red_mime = 1;  // parts shown as the reader sees them
            WindowRef reader = Reader(smr);
            ASSERT_NE(reader, nullptr);
            const std::vector<SInt32> placards = Placards(reader);
            ASSERT_EQ(placards.size(), 1u);
            const std::string path = OpenPlacard(reader, placards[0]);
            ASSERT_FALSE(path.empty());
            EXPECT_EQ(FileBytes(path), FileBytes(made + "/" + std::to_string(n) + ".want"));
            WinRedCls(reader);
        }
    }
}

// ------------------------------------------------------------ every part

// Mail whose parts a forward once dropped, as other mailers write it: pages
// that are the whole message (UTF-8 in 8 bits, ISO-2022-JP, windows-1252 in
// quoted-printable), a page attached by name beside a text, and a forwarded
// message carrying a PDF and a picture under a Japanese subject.  OUT/<case>.eml
// is the message; OUT/<case>.want lists "name<TAB>charset<TAB>file" for each
// part the forward must carry (name empty for a page without one).
const char kMakeParts[] = R"PY(
import base64, os, quopri, struct, sys, zlib
from email.header import Header
out = sys.argv[1]
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 4, 4, 8, 2, 0, 0, 0)) + chunk(b'IDAT', zlib.compress(b'\0' + b'\x10\x80\xf0' * 16)) + chunk(b'IEND', b'')
pdf = b'%PDF-1.4\n%\xe2\xe3\xcf\xd3\n' + bytes(range(256)) * 4 + b'\n%%EOF\n'
def b64(data):
    return base64.encodebytes(data).decode('ascii')
def write(name, message, wants):
    open(os.path.join(out, name + '.eml'), 'wb').write(message.encode('ascii') if isinstance(message, str) else message)
    lines = []
    for i, (fname, charset, data) in enumerate(wants):
        path = os.path.join(out, '%s.%d' % (name, i))
        open(path, 'wb').write(data)
        lines.append('%s\t%s\t%s' % (fname, charset, path))
    open(os.path.join(out, name + '.want'), 'w', encoding='utf-8').write('\n'.join(lines) + '\n')
head = 'From: Ann <ann@example.org>\nTo: me@example.jp\nDate: Tue, 15 Dec 2026 10:00:00 +0000\nMIME-Version: 1.0\n'
page = '<html><head><meta charset="utf-8"><title>t</title></head><body>\n<p>会議の資料 — ά € naïve</p>\n</body></html>\n'.encode('utf-8')
write('utf8', (head + 'Subject: A page\nMessage-ID: <p.1@example.org>\nContent-Type: text/html; charset="utf-8"\n'
      'Content-Transfer-Encoding: 8bit\n\n').encode('ascii') + page, [('', 'utf-8', page)])
jis = '<html><body>\n<p>日本語のページです。会議は十時から。</p>\n</body></html>\n'.encode('iso-2022-jp')
write('jis', head + 'Subject: A Japanese page\nMessage-ID: <p.2@example.org>\n'
      'Content-Type: text/html; charset="iso-2022-jp"\nContent-Transfer-Encoding: 7bit\n\n' + jis.decode('ascii'),
      [('', 'iso-2022-jp', jis)])
cp = '<html><body>\n<p>Café crème — 20 € “quoted”</p>\n</body></html>\n'.encode('windows-1252')
write('cp1252', head + 'Subject: A Latin page\nMessage-ID: <p.3@example.org>\n'
      'Content-Type: text/html; charset="windows-1252"\nContent-Transfer-Encoding: quoted-printable\n\n' +
      quopri.encodestring(cp).decode('ascii'), [('', 'windows-1252', cp)])
named = '<html><body><p>The attached page — ά 会議</p></body></html>\n'.encode('utf-8')
write('named', head + 'Subject: A page attached\nMessage-ID: <p.4@example.org>\n'
      'Content-Type: multipart/mixed; boundary="b1"\n\n--b1\nContent-Type: text/plain; charset=us-ascii\n\n'
      'See the page.\n--b1\nContent-Type: text/html; charset="utf-8"\nContent-Transfer-Encoding: base64\n'
      'Content-Disposition: attachment; filename="page.html"\n\n' + b64(named) + '--b1--\n',
      [('page.html', 'utf-8', named)])
words = Header('報告書の件', 'iso-2022-jp').encode()
inner = ('From: Ogawa <ogawa@example.jp>\nSubject: ' + words + '\nMIME-Version: 1.0\n'
         'Content-Type: multipart/mixed; boundary="in1"\n\n--in1\nContent-Type: text/plain; charset="iso-2022-jp"\n'
         'Content-Transfer-Encoding: 7bit\n\n' + '小川です。報告書を添付します。\n'.encode('iso-2022-jp').decode('ascii') +
         '--in1\nContent-Type: application/pdf\nContent-Transfer-Encoding: base64\n'
         'Content-Disposition: attachment; filename="report.pdf"\n\n' + b64(pdf) +
         '--in1\nContent-Type: image/png\nContent-Transfer-Encoding: base64\n'
         'Content-Disposition: attachment; filename="photo.png"\n\n' + b64(png) + '--in1--\n')
write('rfc822', head + 'Subject: Fwd: the report\nMessage-ID: <p.5@example.org>\n'
      'Content-Type: multipart/mixed; boundary="out1"\n\n--out1\nContent-Type: text/plain; charset=us-ascii\n\n'
      'Forwarding the report.\n--out1\nContent-Type: message/rfc822\n\n' + inner + '--out1--\n',
      [('report.pdf', '', pdf), ('photo.png', '', png)])
)PY";

class ForwardEveryPart : public FilesUnchanged {
protected:
    struct Want {
        std::string name, charset, bytes;
    };
    void MakeParts(const std::string &made)
    {
        std::filesystem::create_directories(made);
        std::string out;
        ASSERT_EQ(TestRun({std::string(test_common::kSystemPython), "-c", kMakeParts, made}, &out), 0) << out;
    }
    static std::vector<Want> Wants(const std::string &made, const std::string &name)
    {
        std::vector<Want> wants;
        std::istringstream list(FileBytes(made + "/" + name + ".want"));
        for (std::string line; std::getline(list, line);) {
            const size_t a = line.find('\t'), b = line.find('\t', a + 1);
            wants.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), FileBytes(line.substr(b + 1))});
        }
        return wants;
    }
    static std::string Lower(std::string s)
    {
        for (char &c : s)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
};

// Each page and file of the original arrives in the forward: a page as it
// came (its bytes, its charset, its name where it has one), the files of a
// forwarded message byte for byte under their names, with the forwarded
// message's text and its subject decoded.  Both set-ups.
TEST_F(ForwardEveryPart, AForwardCarriesEveryPageAndTheFilesOfAForwardedMessage)
{
    for (const bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "Japanese set-up" : "English set-up");
        SetUpAs(japanese);
        const std::string made = root_ + (japanese ? "/parts-ja" : "/parts-en");
        ASSERT_NO_FATAL_FAILURE(MakeParts(made));
        for (const char *name : {"utf8", "jis", "cp1252", "named", "rfc822"}) {
            SCOPED_TRACE(name);
            SmtpSink sink;
            ASSERT_NE(sink.port(), 0u);
            TocSmr *smr = InboxMessage(FileBytes(made + "/" + name + ".eml"), 0);
            ASSERT_NE(smr, nullptr);
            MenuCommand(FolderWith(smr), MnuCmdQut(kForward));
            WindowRef w = NewestDraftWindow();
            ASSERT_NE(w, nullptr);
            const std::vector<Want> wants = Wants(made, name);
            const std::vector<std::string> attached = Attached(w);
            ASSERT_EQ(attached.size(), wants.size());
            for (size_t i = 0; i < wants.size(); i++)
                if (!wants[i].name.empty()) {
                    EXPECT_EQ(attached[i], wants[i].name);
                }
            const auto messages = Send(w, sink);
            ASSERT_EQ(messages.size(), 1u);
            ScratchFolder dir("tovano-every-part");
            ReadMail mail;
            ASSERT_TRUE(MailRead(messages[0].data, dir.path(), &mail)) << mail["error"];
            std::string texts;
            std::vector<int> files;
            for (int n = 0; !mail[Key(n, "type")].empty(); n++) {
                if (mail[Key(n, "type")].rfind("multipart/", 0) == 0)
                    continue;
                if (mail[Key(n, "filename")].empty() && mail[Key(n, "type")] == "text/plain")
                    texts += mail[Key(n, "text")];
                else
                    files.push_back(n);
            }
            ASSERT_EQ(files.size(), wants.size()) << messages[0].data.substr(0, 4000);
            for (size_t i = 0; i < wants.size(); i++) {
                const Want &want = wants[i];
                const int n = files[i];
                if (!want.name.empty()) {
                    EXPECT_EQ(mail[Key(n, "filename")], want.name);
                }
                if (!want.charset.empty()) {
                    EXPECT_EQ(mail[Key(n, "type")], "text/html");
                    EXPECT_EQ(Lower(mail[Key(n, "param charset")]), want.charset);
                }
                EXPECT_EQ(ToolOn({"cmp", mail[Key(n, "data")]}, want.bytes, dir.path()), "")
                    << "part " << n << " as it came";
            }
            if (std::string(name) == "rfc822") {
                // The forwarded message's own text and header, as the window shows them.
                EXPECT_NE(texts.find("Subject: 報告書の件"), std::string::npos) << texts;
                EXPECT_NE(texts.find("小川です。報告書を添付します。"), std::string::npos) << texts;
                EXPECT_EQ(texts.find("=?"), std::string::npos) << texts;
                EXPECT_EQ(texts.find("JVBERi0"), std::string::npos) << "no base64 as text: " << texts;
            }
        }
    }
}

// A part opened from its icon is the sender's bytes, in either set-up: a
// UTF-8 page that says its charset, holding characters Shift_JIS and Mac
// Roman have no code for (the em dash, Greek with its accent), a page
// attached by name, and the files of a forwarded message, each under its name.
TEST_F(ForwardEveryPart, AnOpenedPartIsTheSendersBytes)
{
    for (const bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "Japanese set-up" : "English set-up");
        SetUpAs(japanese);
        const std::string made = root_ + (japanese ? "/open-ja" : "/open-en");
        ASSERT_NO_FATAL_FAILURE(MakeParts(made));
        for (const char *name : {"utf8", "named", "rfc822"}) {
            SCOPED_TRACE(name);
            std::filesystem::remove_all(Temporary());
            std::filesystem::create_directories(Temporary());
            TocSmr *smr = InboxMessage(FileBytes(made + "/" + name + ".eml"), 0);
            ASSERT_NE(smr, nullptr);
            global_prf->red_mime = 1;
            WindowRef reader = Reader(smr);
            ASSERT_NE(reader, nullptr);
            SizeWindow(reader, 700, 700, true);
            Pump();
            const std::vector<Want> wants = Wants(made, name);
            const std::vector<SInt32> placards = Placards(reader);
            ASSERT_EQ(placards.size(), wants.size());
            for (size_t i = 0; i < wants.size(); i++) {
                if (!wants[i].name.empty()) {
                    // The icon is labelled with the file's name, not as a page.
                    WEObjectReference obj = nullptr;
                    ASSERT_EQ(WEFindNextObject(placards[i] - 1, &obj, WinRedRfcGet(reader)->we), placards[i]);
                    const auto *rec = static_cast<const WeeCts *>(WEGetObjectRefCon(obj));
                    ASSERT_NE(rec, nullptr);
                    EXPECT_FALSE(rec->html);
                    EXPECT_EQ(std::string(reinterpret_cast<const char *>(rec->fileName + 1), rec->fileName[0]),
                              wants[i].name);
                }
                const std::string path = OpenPlacard(reader, placards[i]);
                ASSERT_FALSE(path.empty());
                EXPECT_EQ(FileBytes(path), wants[i].bytes) << path;
                if (!wants[i].name.empty()) {
                    EXPECT_EQ(path.substr(path.rfind('/') + 1), wants[i].name);
                }
            }
            WinRedCls(reader);
        }
    }
}

// ------------------------------------------------------------ as they were sent

// One message of files that a forward or a double-click once changed, as
// other mailers send them (python3 writes the parts as they stand on the
// wire): a shell script in 8 bits and files in 7 bits whose line ends are
// LF, the first and last ones kept (CR came of each LF, the last one was
// lost); the long media types of office files (cut to 63 characters); an
// empty file (it vanished); an RFC 2231 name holding a slash (it lost its
// front); BinHex files whose own names are 63 bytes long (refused), 40
// bytes (cut near 31) and hold a slash.  OUT/want lists
// "name<TAB>type<TAB>file" for each file as it must arrive and be opened.
const char kMakeSent[] = R"PY(
import base64, binascii, os, struct, sys
out = sys.argv[1]
def binhex(name, data):
    crc = lambda b: binascii.crc_hqx(b, 0).to_bytes(2, 'big')
    head = bytes([len(name)]) + name + b'\0' + b'TEXT' + b'ttxt' + b'\0\0' + struct.pack('>II', len(data), 0)
    raw = head + crc(head) + data + crc(data) + crc(b'')
    raw = raw.replace(b'\x90', b'\x90\x00')
    raw += b'\0' * (-len(raw) % 3)
    alphabet = b'!"#$%&\'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr'
    bits = ''.join('{:08b}'.format(b) for b in raw)
    text = bytes(alphabet[int(bits[i:i + 6], 2)] for i in range(0, len(bits), 6))
    lines = b'\n'.join(text[i:i + 64] for i in range(0, len(text), 64))
    return b'(This file must be converted with BinHex 4.0)\n\n:' + lines + b':\n'
script = '#!/bin/sh\n# Prints ok \u2014 d\u00e9j\u00e0 vu.\necho \'ok\'\n'.encode()
parts, wants = [], []
def add(header, body, name, mime, data):
    parts.append(header.encode() + b'\n' + body)
    path = os.path.join(out, '%d.orig' % len(wants))
    open(path, 'wb').write(data)
    wants.append('%s\t%s\t%s' % (name, mime, path))
def plain(mime, cte, name, data):
    add('Content-Type: %s\nContent-Transfer-Encoding: %s\nContent-Disposition: attachment; filename="%s"\n'
        % (mime, cte, name), data, name, mime, data)
def b64(mime, name, data, header=None):
    add(header or 'Content-Type: %s\nContent-Transfer-Encoding: base64\nContent-Disposition: attachment; filename="%s"\n'
        % (mime, name), base64.encodebytes(data), name, mime, data)
plain('application/x-sh', '8bit', 'run.sh', script)
plain('application/octet-stream', '7bit', 'lines.dat', b'\nfirst line\n\nlast line\n\n')
plain('application/octet-stream', '7bit', 'list.url',
      b'[InternetShortcut]\nURL=https://lists.example.org/archive/2026-12.html\nModified=20261215T100000Z\n')
plain('application/pgp-signature', '7bit', 'signature.asc',
      b'-----BEGIN PGP SIGNATURE-----\n\niQEzBAEBCAAdFiEE\n=AbCd\n-----END PGP SIGNATURE-----\n')
office = bytes(range(256)) * 3
for name, sub in (('book.xlsx', 'spreadsheetml.sheet'), ('letter.docx', 'wordprocessingml.document'),
                  ('slides.pptx', 'presentationml.presentation')):
    b64('application/vnd.openxmlformats-officedocument.' + sub, name, office + name.encode())
b64('application/octet-stream', 'empty.dat', b'')
pdf = b'%PDF-1.4\n' + bytes(range(256)) + b'\n%%EOF\n'
slashed = '2026/12 報告.pdf'
b64('application/pdf', '', pdf, 'Content-Type: application/pdf\nContent-Transfer-Encoding: base64\n'
    "Content-Disposition: attachment; filename*=utf-8''" + ''.join('%%%02X' % b for b in slashed.encode()) + '\n')
wants[-1] = wants[-1].replace('\t', '2026_12 報告.pdf\t', 1)
for name in (b'Quarterly figures for the northern region, final v2 (copy)2.txt', b'Minutes of the meeting, 15 December.txt',
             b'2026/12 memo.txt'):
    assert len(name) in (63, 39, 16), len(name)
    inner = b'The file inside, named ' + name + b'.\n'
    hqx = binhex(name, inner)
    parts.append(b'Content-Type: application/mac-binhex40\nContent-Transfer-Encoding: 7bit\n'
                 b'Content-Disposition: attachment; filename="inner.hqx"\n\n' + hqx)
    path = os.path.join(out, '%d.orig' % len(wants))
    open(path, 'wb').write(inner)
    wants.append('%s\ttext/plain\t%s' % (name.decode().replace('/', '_'), path))
message = (b'From: Ann <ann@example.org>\nTo: me@example.jp\nSubject: Files as they were sent\n'
           b'Date: Tue, 15 Dec 2026 10:00:00 +0000\nMessage-ID: <sent.1@example.org>\nMIME-Version: 1.0\n'
           b'Content-Type: multipart/mixed; boundary="s1"\n\n--s1\nContent-Type: text/plain; charset=us-ascii\n\n'
           b'The files.\n')
# Each body ends with its own line end, then the one that belongs to the
# delimiter, as a mailer writes them.
for p in parts:
    message += b'--s1\n' + p + b'\n'
message += b'--s1--\n'
# python3's email reads every file as it is to arrive.
import email, email.policy
read = [a for a in email.message_from_bytes(message, policy=email.policy.default).iter_attachments()
        if a.get_content_type() != 'application/mac-binhex40']
assert len(read) == 9, len(read)
for a, line in zip(read, wants):
    assert a.get_payload(decode=True) == open(line.split('\t')[2], 'rb').read(), line
open(os.path.join(out, 'sent.eml'), 'wb').write(message)
open(os.path.join(out, 'want'), 'w', encoding='utf-8').write('\n'.join(wants) + '\n')
)PY";

class FilesAsSent : public FilesUnchanged {
protected:
    struct Want {
        std::string name, type, bytes;
    };
    std::vector<Want> MakeSent(const std::string &made)
    {
        std::filesystem::create_directories(made);
        std::string out;
        EXPECT_EQ(TestRun({std::string(test_common::kSystemPython), "-c", kMakeSent, made}, &out), 0) << out;
        std::vector<Want> wants;
        std::istringstream list(FileBytes(made + "/want"));
        for (std::string line; std::getline(list, line);) {
            const size_t a = line.find('\t'), b = line.find('\t', a + 1);
            wants.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), FileBytes(line.substr(b + 1))});
        }
        return wants;
    }
};

// Forwarded in either set-up, each file arrives under its name and whole
// media type, byte for byte (cmp against the file python3 made): an empty
// one too.  Opened from its icon, each is the same bytes under the same name.
TEST_F(FilesAsSent, EachFileIsTheBytesThatWereSentForwardedAndOpened)
{
    for (const bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "Japanese set-up" : "English set-up");
        SetUpAs(japanese);
        const std::string made = root_ + (japanese ? "/sent-ja" : "/sent-en");
        const std::vector<Want> wants = MakeSent(made);
        ASSERT_EQ(wants.size(), 12u);
        TocSmr *smr = InboxMessage(FileBytes(made + "/sent.eml"), 0);
        ASSERT_NE(smr, nullptr);

        SmtpSink sink;
        ASSERT_NE(sink.port(), 0u);
        MenuCommand(FolderWith(smr), MnuCmdQut(kForward));
        WindowRef w = NewestDraftWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(LastReport(), 0) << "no part was left out";
        std::vector<std::string> names;
        for (const Want &want : wants)
            names.push_back(want.name);
        EXPECT_EQ(Attached(w), names);
        const auto messages = Send(w, sink);
        ASSERT_EQ(messages.size(), 1u);
        ScratchFolder dir("tovano-sent");
        ReadMail mail;
        ASSERT_TRUE(MailRead(messages[0].data, dir.path(), &mail)) << mail["error"];
        for (const Want &want : wants) {
            SCOPED_TRACE(want.name);
            const int n = PartNamed(mail, want.name);
            ASSERT_GE(n, 0) << messages[0].data.substr(0, 4000);
            EXPECT_EQ(mail[Key(n, "type")], want.type);
            EXPECT_EQ(ToolOn({"cmp", mail[Key(n, "data")]}, want.bytes, dir.path()), "");
        }

        std::filesystem::remove_all(Temporary());
        std::filesystem::create_directories(Temporary());
        global_prf->red_mime = 1;
        WindowRef reader = Reader(smr);
        ASSERT_NE(reader, nullptr);
        SizeWindow(reader, 700, 900, true);
        Pump();
        const std::vector<SInt32> placards = Placards(reader);
        ASSERT_EQ(placards.size(), wants.size()) << "every file shows its icon, the empty one too";
        for (size_t i = 0; i < placards.size(); i++) {
            SCOPED_TRACE(wants[i].name);
            const std::string path = OpenPlacard(reader, placards[i]);
            ASSERT_FALSE(path.empty()) << "the part was opened";
            EXPECT_EQ(path, Temporary() + "/" + wants[i].name);
            EXPECT_EQ(ToolOn({"cmp", path}, wants[i].bytes, dir.path()), "");
        }
        // The script runs as its sender wrote it.
        std::string ran;
        EXPECT_EQ(TestRun({"/bin/sh", Temporary() + "/run.sh"}, &ran), 0);
        EXPECT_EQ(ran, "ok\n");
        WinRedCls(reader);
    }
}

// A page whose pictures it names by "cid:" (multipart/related inside
// multipart/alternative, the page quoted-printable, as mail programs send
// HTML mail), forwarded: the page and its pictures arrive as one
// multipart/related part, the page first, each picture under its
// Content-ID, so every link of the page finds its picture; the page keeps
// its bytes to its last line end and goes under a plain name.
const char kMakePage[] = R"PY(
import base64, os, quopri, struct, sys, zlib
out = sys.argv[1]
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
def png(seed):
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 2, 2, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(bytes([0, seed, 2, 3, 4, 5, 6, 0, 7, 8, 9, 10, 11, 12]))) + chunk(b'IEND', b''))
page = ('<html><head><meta charset="utf-8"></head><body>\n<p>Our logo \u2014 and the figures:</p>\n'
        '<img src="cid:logo.1@example.org" alt="logo">\n<img src="CID:chart.2@example.org" alt="chart">\n'
        '</body></html>\n').encode()
open(os.path.join(out, 'page.html'), 'wb').write(page)
open(os.path.join(out, 'logo.png'), 'wb').write(png(1))
open(os.path.join(out, 'chart.png'), 'wb').write(png(2))
message = ('From: Ann <ann@example.org>\nTo: me@example.jp\nSubject: The newsletter\n'
           'Date: Tue, 15 Dec 2026 10:00:00 +0000\nMessage-ID: <page.1@example.org>\nMIME-Version: 1.0\n'
           'Content-Type: multipart/alternative; boundary="a1"\n\n--a1\nContent-Type: text/plain; charset=utf-8\n\n'
           'Our logo and the figures.\n--a1\nContent-Type: multipart/related; type="text/html"; boundary="r1"\n\n'
           '--r1\nContent-Type: text/html; charset=utf-8\nContent-Transfer-Encoding: quoted-printable\n\n' +
           quopri.encodestring(page).decode('ascii') +
           '\n--r1\nContent-Type: image/png\nContent-Transfer-Encoding: base64\nContent-ID: <logo.1@example.org>\n\n' +
           base64.encodebytes(png(1)).decode('ascii') +
           '\n--r1\nContent-Type: image/png\nContent-Transfer-Encoding: base64\nContent-ID: <chart.2@example.org>\n\n' +
           base64.encodebytes(png(2)).decode('ascii') + '\n--r1--\n\n--a1--\n')
import email, email.policy
html = [p for p in email.message_from_string(message, policy=email.policy.default).walk()
        if p.get_content_type() == 'text/html']
assert html[0].get_payload(decode=True) == page
open(os.path.join(out, 'page.eml'), 'w', newline='\n').write(message)
)PY";

TEST_F(FilesAsSent, AForwardedPageKeepsThePicturesItsLinksName)
{
    for (const bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "Japanese set-up" : "English set-up");
        SetUpAs(japanese);
        const std::string made = root_ + (japanese ? "/page-ja" : "/page-en");
        std::filesystem::create_directories(made);
        std::string out;
        ASSERT_EQ(TestRun({std::string(test_common::kSystemPython), "-c", kMakePage, made}, &out), 0) << out;
        TocSmr *smr = InboxMessage(FileBytes(made + "/page.eml"), 0);
        ASSERT_NE(smr, nullptr);
        SmtpSink sink;
        ASSERT_NE(sink.port(), 0u);
        MenuCommand(FolderWith(smr), MnuCmdQut(kForward));
        WindowRef w = NewestDraftWindow();
        ASSERT_NE(w, nullptr);
        const std::vector<std::string> attached = Attached(w);
        ASSERT_EQ(attached.size(), 3u);
        EXPECT_EQ(attached[0], "Attachment.html") << "a plain name, not the clock's";
        const auto messages = Send(w, sink);
        ASSERT_EQ(messages.size(), 1u);
        ScratchFolder dir("tovano-page");
        ReadMail mail;
        ASSERT_TRUE(MailRead(messages[0].data, dir.path(), &mail)) << mail["error"];
        const int related = mail.Part("multipart/related");
        ASSERT_GE(related, 0) << messages[0].data.substr(0, 4000);
        const int html = mail.Part("text/html");
        ASSERT_GE(html, 0);
        EXPECT_EQ(mail[Key(html, "parent")], std::to_string(related));
        EXPECT_EQ(html, related + 1) << "the page opens the related part";
        EXPECT_EQ(mail[Key(html, "filename")], "Attachment.html");
        EXPECT_EQ(ToolOn({"cmp", mail[Key(html, "data")]}, FileBytes(made + "/page.html"), dir.path()), "")
            << "the page to its last line end";
        const std::string page = mail.File(Key(html, "data"));
        for (const auto &[id, file] : {std::pair<std::string, std::string>{"logo.1@example.org", "logo.png"},
                                       {"chart.2@example.org", "chart.png"}}) {
            SCOPED_TRACE(id);
            int found = -1;
            for (int n = 0; !mail[Key(n, "type")].empty(); n++)
                if (mail[Key(n, "cid")] == "<" + id + ">")
                    found = n;
            ASSERT_GE(found, 0) << messages[0].data.substr(0, 4000);
            EXPECT_EQ(mail[Key(found, "parent")], std::to_string(related)) << "beside the page that names it";
            EXPECT_EQ(mail[Key(found, "type")], "image/png");
            EXPECT_EQ(ToolOn({"cmp", mail[Key(found, "data")]}, FileBytes(made + "/" + file), dir.path()), "");
            std::string lower = page;
            for (char &c : lower)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            EXPECT_NE(lower.find("cid:" + id), std::string::npos) << "the page's link names it";
        }
    }
}

// A double-click with "Open attachments after exporting them" off writes
// the file to the desktop folder the user's desktop names: the
// XDG_DESKTOP_DIR of ~/.config/user-dirs.dirs as xdg-user-dir reads it
// (compared with it), else ~/Desktop.  A desktop folder that is not there
// is said, by its alert naming the folder, and nothing is written.
TEST_F(FilesAsSent, AnExportToTheDesktopGoesWhereTheDesktopIsOrSaysItIsNot)
{
    constexpr UInt16 kReturnKey = 0x24;
    const std::string home = root_ + "/home";
    std::filesystem::create_directories(home);
    const char *savedHome = std::getenv("HOME");
    const std::string keptHome = savedHome ? savedHome : "";
    setenv("HOME", home.c_str(), 1);
    const std::string config = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : home + "/.config";
    const std::string made = root_ + "/desk";
    const std::vector<Want> wants = MakeSent(made);
    ASSERT_FALSE(wants.empty());
    TocSmr *smr = InboxMessage(FileBytes(made + "/sent.eml"), 0);
    ASSERT_NE(smr, nullptr);
    BitSet(global_prf->bits_b, kPrfB_AtcExpOnly);
    global_prf->red_mime = 1;
    struct Case {
        const char *what;
        std::string dirs;  // the user-dirs file; empty for none
        std::string desktop;
    } const cases[] = {
        {"no user-dirs file", "", home + "/Desktop"},
        {"the file's own", "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
                           "  XDG_DESKTOP_DIR=\"$HOME/Schreib tisch\"\n",
         home + "/Schreib tisch"},
        {"an absolute one", "XDG_DESKTOP_DIR=\"" + root_ + "/elsewhere/desk\"\n", root_ + "/elsewhere/desk"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(config + "/user-dirs.dirs");
        if (!c.dirs.empty())
            std::ofstream(config + "/user-dirs.dirs") << c.dirs;
        std::string xdg;
        ASSERT_EQ(TestRun({"env", "HOME=" + home, "XDG_CONFIG_HOME=" + config, "xdg-user-dir", "DESKTOP"}, &xdg), 0);
        if (!c.dirs.empty()) {
            EXPECT_EQ(xdg, c.desktop + "\n") << "the folder xdg-user-dir names";
        }
        std::filesystem::remove_all(c.desktop);
        WindowRef reader = Reader(smr);
        ASSERT_NE(reader, nullptr);
        const std::vector<SInt32> placards = Placards(reader);
        ASSERT_FALSE(placards.empty());

        // Not there: the alert names it, nothing is written anywhere.
        const UInt32 before = Reports();
        DoubleClickPlacard(reader, placards[0]);
        for (int i = 0; i < 200 && Reports() == before; i++)
            wl::run(1), usleep(10000);
        ASSERT_EQ(Reports(), before + 1) << "the failure is said";
        EXPECT_EQ(LastReport(), kErrNoDesktop);
        const DlgInfRpt *report = DlgInfRptGet();
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(report->param + 1), report->param[0]), c.desktop);
        EXPECT_FALSE(std::filesystem::exists(c.desktop));
        // The user reads the alert and closes it.
        ASSERT_GE(DlgInfOpnCnt(), 1);
        hs::key(kReturnKey, '\r');
        hs::keyUp(kReturnKey, '\r');
        Pump();
        EXPECT_EQ(DlgInfOpnCnt(), 0);

        // There: the file is written in it, byte for byte.
        std::filesystem::create_directories(c.desktop);
        DoubleClickPlacard(reader, placards[0]);
        for (int i = 0; i < 200 && !std::filesystem::exists(c.desktop + "/" + wants[0].name); i++)
            wl::run(1), usleep(10000);
        EXPECT_EQ(ToolOn({"cmp", c.desktop + "/" + wants[0].name}, wants[0].bytes, made), "");
        EXPECT_EQ(Reports(), before + 1) << "nothing more said";
        WinRedCls(reader);
    }
    BitClr(global_prf->bits_b, kPrfB_AtcExpOnly);
    std::filesystem::remove(config + "/user-dirs.dirs");
    if (savedHome)
        setenv("HOME", keptHome.c_str(), 1);
    else
        unsetenv("HOME");
}

// Send Again of a received message of a text and three files: the window
// shows the text, not its MIME source, and holds the three files; what the
// server receives is the text as text and each file byte for byte.  Where
// a file cannot be made, Send Again says so and opens no window: nothing
// can be sent short of it.  Both set-ups, the text Japanese.
const char kMakeAgain[] = R"PY(
import os, sys
from email.message import EmailMessage
out = sys.argv[1]
files = [('picture.png', 'image', 'png', b'\x89PNG\r\n\x1a\n' + bytes(range(200))),
         ('document.pdf', 'application', 'pdf', b'%PDF-1.4\n' + bytes(range(256)) * 4 + b'\n%%EOF\n'),
         ('資料.bin', 'application', 'octet-stream', bytes(range(255, -1, -1)) * 2)]
msg = EmailMessage()
msg['From'] = 'Me <owner@example.org>'
msg['To'] = 'bob@example.net'
msg['Subject'] = 'The files again'
msg['Date'] = 'Tue, 15 Dec 2026 10:00:00 +0000'
msg['Message-ID'] = '<again.1@example.org>'
msg.set_content('資料を三つ送ります。\nよろしく。\n', charset='iso-2022-jp', cte='7bit')
for i, (name, main, sub, data) in enumerate(files):
    msg.add_attachment(data, maintype=main, subtype=sub, filename=name)
    open(os.path.join(out, '%d.orig' % i), 'wb').write(data)
open(os.path.join(out, 'names'), 'w', encoding='utf-8').write('\n'.join(f[0] for f in files) + '\n')
open(os.path.join(out, 'again.eml'), 'wb').write(msg.as_bytes())
)PY";

TEST_F(FilesAsSent, SendAgainSendsTheTextAsTextAndTheFilesAsFiles)
{
    constexpr SInt16 kSendAgain = 55;
    for (const bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "Japanese set-up" : "English set-up");
        SetUpAs(japanese);
        const std::string made = root_ + (japanese ? "/again-ja" : "/again-en");
        std::filesystem::create_directories(made);
        std::string out;
        ASSERT_EQ(TestRun({std::string(test_common::kSystemPython), "-c", kMakeAgain, made}, &out), 0) << out;
        std::vector<std::string> names;
        std::istringstream list(FileBytes(made + "/names"));
        for (std::string line; std::getline(list, line);)
            names.push_back(line);
        ASSERT_EQ(names.size(), 3u);
        TocSmr *smr = InboxMessage(FileBytes(made + "/again.eml"), 0);
        ASSERT_NE(smr, nullptr);

        SmtpSink sink;
        ASSERT_NE(sink.port(), 0u);
        WindowRef w = MessageCommand(smr, kSendAgain);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(Attached(w), names);
        const std::string shown = FieldText(FleWegFndBid(WinWrtGet(w)->doc, kWegBody));
        EXPECT_EQ(shown.find("Content-Type"), std::string::npos) << "no MIME source as text";
        EXPECT_EQ(shown.find("--"), std::string::npos);
        const std::string sent = SendNow(w, sink);
        ASSERT_FALSE(sent.empty());
        ScratchFolder dir("tovano-again");
        ReadMail mail;
        ASSERT_TRUE(MailRead(sent, dir.path(), &mail)) << mail["error"];
        const int text = mail.Part("text/plain");
        ASSERT_GE(text, 0) << sent.substr(0, 3000);
        EXPECT_TRUE(mail[Key(text, "filename")].empty());
        EXPECT_EQ(Lines(mail[Key(text, "text")]), "資料を三つ送ります。\nよろしく。") << sent.substr(0, 1500);
        for (size_t i = 0; i < names.size(); i++) {
            SCOPED_TRACE(names[i]);
            const int n = PartNamed(mail, names[i]);
            ASSERT_GE(n, 0) << sent.substr(0, 3000);
            EXPECT_EQ(ToolOn({"cmp", mail[Key(n, "data")]}, FileBytes(made + "/" + std::to_string(i) + ".orig"),
                             dir.path()),
                      "");
        }

        if (!japanese)
            continue;
        // No file can be made (the store's folder for them is gone for the
        // while): said, and no window to send from.
        const std::string attachments = root_ + "/config/TovanoSpool/Mail Spool/Attachments";
        ASSERT_TRUE(std::filesystem::is_directory(attachments));
        std::filesystem::rename(attachments, attachments + " away");
        const UInt32 before = Reports();
        const WindowRef front = FrontOfKind(kWinKndCmp);
        WindowRef refused = MessageCommand(smr, kSendAgain);
        std::filesystem::rename(attachments + " away", attachments);
        EXPECT_TRUE(refused == nullptr || refused == front) << "no new window to send from";
        EXPECT_EQ(Reports(), before + 1);
        EXPECT_EQ(LastReport(), kErrCreate);
        EXPECT_EQ(sink.Messages().size(), 1u) << "nothing more sent";
        ASSERT_GE(DlgInfOpnCnt(), 1);
        hs::key(0x24, '\r');
        hs::keyUp(0x24, '\r');
        Pump();
    }
}

}  // namespace
