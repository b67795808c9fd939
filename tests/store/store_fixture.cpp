/*
 * Gives each store test a new temporary configuration folder and newly made globals, and supplies
 * helpers that build and read raw bytes. SetUp makes the general, mailbox and table globals in
 * that order, and TearDown frees them in reverse before deleting the folder. Between the two, the
 * installed reporter writes into one static record, which tests read through Reports and reset
 * with ReportsClr. The Bytes methods append to one vector and return the object, so calls chain in
 * file order.
 */
#include "store_fixture.h"

#include "platform/files/owner_only.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/memory/memory.h"
#include "store/file_fields.h"
#include "store/general_state.h"
#include "store/mailboxes.h"
#include "store/name_reports.h"
#include "store/spool_folder.h"
#include "store/store_reports.h"
#include "store/summary_hashes.h"
#include "store/tables_of_contents.h"

namespace {

StoreReports store_reports;

void StoreReportsRec(UInt32 kind, SInt16 code, ConstStr255Param param)
{
    store_reports.count++;
    // An out-of-memory code is recorded as a stop whatever kind came in, so it also takes the
    // branch below that leaves the pending text alone.
    store_reports.kind = kind == kDlgInfKndStp || code == kErrMemory ? kDlgInfKndStp : kind;
    store_reports.code = code;
    Str255 shown;
    if (store_reports.kind == kDlgInfKndStp) {
        shown[0] = 0;
        if (param)
            std::memcpy(shown, param, size_t(param[0]) + 1);
    } else {
        DlgInfPrmTak(shown, code, param);
    }
    store_reports.param = FromPstr(shown);
}

}  // namespace

const StoreReports &Reports() { return store_reports; }

void ReportsClr()
{
    store_reports = StoreReports{};
    DlgInfPrmClr();
}

void StoreTest::SetUp()
{
    // mkdtemp overwrites the six X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/tovano-store-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    config_ = std::string(tmpl) + "/config";
    ASSERT_EQ(mkdir(config_.c_str(), 0700), 0);
    setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
    global_fle_gen = FleGen{};
    ASSERT_EQ(FleGblNew(), 0);
    ASSERT_EQ(FleMbxGblNew(), 0);
    ASSERT_EQ(FleTocGblNew(), 0);
    ReportsClr();
    global_dlg_inf_hok.show = StoreReportsRec;
    // Reports naming a text in UTF-8 are recorded with the others.
    global_dlg_inf_utf_hok = {};
    FleFioTstWrtLmt(-1);
}

void StoreTest::TearDown()
{
    global_dlg_inf_hok = {};
    global_dlg_inf_utf_hok = {};
    FleFioTstWrtLmt(-1);
    FleTocGblFre();
    FleMbxGblFre();
    FleGblFre();
    FilesOwnerOnlyClr();
    // A test may have installed a loader that holds pointers into its own tables; clearing the
    // hooks keeps the next test from calling it.
    FleTocMemLodPrc = nullptr;
    FleMbxTocRedPrc = nullptr;
    FleMbxSetWinPrc = nullptr;
    // Drops the seven characters of "/config" to get back the folder mkdtemp made.
    std::string root = config_.substr(0, config_.size() - 7);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

void StoreTest::OpenSpool() { ASSERT_EQ(FleDirInt(), 0); }

std::vector<unsigned char> Pstr(const std::string &s)
{
    std::vector<unsigned char> p(256, 0);
    // One length byte can count no further than 255, so 300 bytes are cut to 255; the buffer is
    // 256 bytes for shorter strings too.
    size_t n = s.size() > 255 ? 255 : s.size();
    p[0] = static_cast<unsigned char>(n);
    std::memcpy(p.data() + 1, s.data(), n);
    return p;
}

std::string FromPstr(const unsigned char *p) { return std::string(reinterpret_cast<const char *>(p + 1), p[0]); }

std::vector<unsigned char> ReadFileBytes(const std::string &path)
{
    std::vector<unsigned char> out;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return out;
    // An int keeps EOF apart from a data byte of 0xFF.
    int c;
    while ((c = std::fgetc(f)) != EOF)
        out.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
    return out;
}

void WriteFileBytes(const std::string &path, const std::vector<unsigned char> &bytes)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    // The data pointer of an empty vector may be null, so nothing is written; opening with "wb"
    // has already left an empty file.
    if (!bytes.empty()) {
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    }
    std::fclose(f);
}

bool PathExists(const std::string &path)
{
    struct stat st;
    // lstat does not follow links, so a dangling symbolic link counts as existing.
    return lstat(path.c_str(), &st) == 0;
}

Bytes &Bytes::u8(unsigned x)
{
    v.push_back(static_cast<unsigned char>(x));
    return *this;
}

Bytes &Bytes::u16(unsigned x)
{
    v.resize(v.size() + 2);
    PutU16BE(v.data() + v.size() - 2, UInt16(x));
    return *this;
}

Bytes &Bytes::u32(unsigned long x)
{
    v.resize(v.size() + 4);
    PutU32BE(v.data() + v.size() - 4, UInt32(x));
    return *this;
}

Bytes &Bytes::raw(const std::string &s)
{
    v.insert(v.end(), s.begin(), s.end());
    return *this;
}

Bytes &Bytes::zeros(size_t n)
{
    v.insert(v.end(), n, 0);
    return *this;
}

Bytes &Bytes::name64(const std::string &s)
{
    u8(static_cast<unsigned>(s.size()));
    raw(s);
    // The name must be at most 63 bytes, since the unsigned subtraction would wrap. "Inbox" gives
    // the byte 5, five letters and 58 zeros: 64 bytes.
    return zeros(63 - s.size());
}

Bytes &Bytes::text(const char *s)
{
    if (!s)
        return u32(1).u8(0);
    // The length counts the closing NUL: "abc" is stored as 4, the three letters and a zero.
    u32(std::strlen(s) + 1);
    raw(s);
    return u8(0);
}

Bytes &Bytes::handle(const std::string &bytes)
{
    u32(bytes.size());
    return raw(bytes);
}

FileSizeLimit::FileSizeLimit(long limit)
{
    struct rlimit rl;
    getrlimit(RLIMIT_FSIZE, &rl);
    old_cur_ = rl.rlim_cur;
    // Writing past the limit raises SIGXFSZ, which ends the process by default; ignored, it lets
    // the write return an error instead. Only the soft limit is lowered, so the destructor can
    // raise it again.
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rl.rlim_cur = static_cast<rlim_t>(limit);
    setrlimit(RLIMIT_FSIZE, &rl);
}

FileSizeLimit::~FileSizeLimit()
{
    struct rlimit rl;
    getrlimit(RLIMIT_FSIZE, &rl);
    rl.rlim_cur = old_cur_;
    setrlimit(RLIMIT_FSIZE, &rl);
    std::signal(SIGXFSZ, old_handler_);
}
