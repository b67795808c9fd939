// Every settings file the store writes, the program killed at each write:
// a child process makes a change and writes the file with a file-size limit
// whose signal kills it, the limit growing byte by byte.  After each kill,
// once a reader's recovery has run, every file of the spool is whole: either
// as it was before or as the complete write leaves it, never empty or cut.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "store/filters.h"
#include "store/find_sets.h"
#include "store/key_table.h"
#include "store/nicknames.h"
#include "store/pop_status.h"
#include "store/preferences.h"
#include "store/preferences_file.h"
#include "store/safe_rewrite.h"
#include "store/settings_files.h"
#include "store/settings_lists.h"
#include "store/signatures.h"
#include "store_fixture.h"

namespace {

using Files = std::map<std::string, std::string>;  // path in the spool -> bytes

void KillAtTheLimit(int) { kill(getpid(), SIGKILL); }

// Whether a sidecar ("._name": the Finder information and the resource
// fork) is whole: the AppleDouble header and every entry it lists within
// the file.  The file layer writes each beside itself and renames it in
// place, so a step between two of them (a resource map made empty before
// the resource is added) is whole too.
bool WholeSidecar(const std::string &b)
{
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
               uint32_t(uint8_t(b[at + 2])) << 8 | uint8_t(b[at + 3]);
    };
    if (b.size() < 26 || u32(0) != 0x00051607u)
        return false;
    const size_t entries = size_t(uint8_t(b[24])) << 8 | uint8_t(b[25]);
    if (b.size() < 26 + 12 * entries)
        return false;
    for (size_t i = 0; i < entries; i++)
        if (size_t(u32(26 + 12 * i + 4)) + u32(26 + 12 * i + 8) > b.size())
            return false;
    return true;
}

const RsmW kPlace{{40, 30, 300, 500}, {0, 0, 0, 0}, 7};
const RsmW kOldPlace{{50, 20, 250, 400}, {0, 0, 0, 0}, 0};

struct Row {
    const char *name;
    const char *file;       // the file written, as the spool names it
    bool before;            // the file exists before the write
    void (*change)();       // in the child, before the write
    SInt16 (*write)();
    // A first step of the write whose end is whole too (the content of a
    // file that is made for its window place), or NULL.
    SInt16 (*first)() = nullptr;
};

void AddFindSet()
{
    FndSet *set = FleFndNew();
    set->name = strdup("Work");
    (void)PavLstCat(set->mailboxes, FndSetDat(7), 0);
    (void)PavLstCat(global_fnd->list, set, 0);
    global_fnd->dirty = 1;
}
void AddSignature()
{
    Sig *sig = FleSigNew();
    std::memcpy(sig->name, "\004Home", 5);
    (void)PtrAndHand("-- \rJoe", sig->text, 7);
    (void)PavLstCat(global_sig->list, sig, 0);
    global_sig->dirty = 1;
}
void AddFilter()
{
    Fil *rule = FleFilNew();
    (void)PavLstCat(global_fil->list, rule, 0);
    global_fil->dirty = 1;
}
void AddNickname()
{
    (void)PavLstCat(global_nic->list, FleNicNew(reinterpret_cast<const unsigned char *>("\003ann")), 0);
    global_nic->dirty = 1;
}
void AddServer()
{
    Sts *sts = FleStsNew();
    sts->host = strdup("pop.example.org");
    sts->user = strdup("joe");
    (void)PavLstCat(global_sts->list, sts, 0);
    global_sts->dirty = 1;
}
void TabWidth() { global_prf->tab_width = UInt8(global_prf->tab_width + 1); }
void ShownHeaders() { global_pf2->shown_headers[0] ^= 0x40; }
void Nothing() {}

const Row kRows[] = {
    {"FindSets", "Fnd", true, AddFindSet, FleFndFioWrt},
    {"FindPlaceFirst", "Fnd", false, Nothing, [] { return FleFndRscWrt(&kPlace); }, FleFndFioWrt},
    {"FindPlace", "Fnd", true, Nothing, [] { return FleFndRscWrt(&kPlace); }},
    {"Signatures", "Sig", true, AddSignature, FleSigFioWrt},
    {"SignaturePlaceFirst", "Sig", false, Nothing, [] { return FleSigRscWrt(&kPlace); }, FleSigFioWrt},
    {"Filters", "Fil", true, AddFilter, FleFilFioWrt},
    {"FilterPlaceFirst", "Fil", false, Nothing, [] { return FleFilRscWrt(&kPlace); }, FleFilFioWrt},
    {"Nicknames", "Nic", true, AddNickname, FleNicFioWrt},
    {"NicknamePlaceFirst", "Nic", false, Nothing, [] { return FleNicRscWrt(&kPlace); }, FleNicFioWrt},
    {"PopStatus", "Sts", true, AddServer, FleStsFioWrt},
    {"Preferences", "Pfs", true, ShownHeaders, FlePrfFioWrt},
    {"PreferencesRecord", "Pfs", true, TabWidth, FlePrfRscWrt},
    {"PreferencesRecordFirst", "Pfs", false, TabWidth, FlePrfRscWrt, FlePrfFioWrt},
};

class SettingsKillTest : public StoreTest, public ::testing::WithParamInterface<Row> {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        OpenSpool();
        saved_ = {global_sig, global_fil, global_sts, global_nic, global_fnd, global_prf, global_pf2, global_key};
        global_sig = static_cast<SigGbl *>(std::calloc(1, sizeof(SigGbl)));
        global_fil = static_cast<FilGbl *>(std::calloc(1, sizeof(FilGbl)));
        global_sts = static_cast<StsGbl *>(std::calloc(1, sizeof(StsGbl)));
        global_nic = static_cast<NicGbl *>(std::calloc(1, sizeof(NicGbl)));
        global_fnd = static_cast<FndGbl *>(std::calloc(1, sizeof(FndGbl)));
        for (PavLst **list : {&global_sig->list, &global_fil->list, &global_sts->list, &global_nic->list,
                              &global_fnd->list})
            *list = PavLstNew(0);
        global_prf = static_cast<PrfGbl *>(std::calloc(1, sizeof(PrfGbl)));
        global_pf2 = static_cast<Pf2Gbl *>(std::calloc(1, sizeof(Pf2Gbl)));
        global_key = static_cast<GblKeyEnt *>(std::calloc(kGblKeyCnt, sizeof(GblKeyEnt)));
        GblIntPrfNew(global_prf);
        GblIntPrfPf2(global_pf2);
    }
    void TearDown() override
    {
        PavLstFre(global_sig->list, FleSigFre, 0);
        PavLstFre(global_fil->list, FleFilFreLstEmt, 0);
        PavLstFre(global_sts->list, FleStsFreEmt, 0);
        PavLstFre(global_nic->list, FleNicFreLstEmt, 0);
        PavLstFre(global_fnd->list, FleFndFreLstEmt, 0);
        for (void *p : {static_cast<void *>(global_sig), static_cast<void *>(global_fil),
                        static_cast<void *>(global_sts), static_cast<void *>(global_nic),
                        static_cast<void *>(global_fnd), static_cast<void *>(global_prf),
                        static_cast<void *>(global_pf2), static_cast<void *>(global_key)})
            std::free(p);
        global_sig = saved_.sig;
        global_fil = saved_.fil;
        global_sts = saved_.sts;
        global_nic = saved_.nic;
        global_fnd = saved_.fnd;
        global_prf = saved_.prf;
        global_pf2 = saved_.pf2;
        global_key = saved_.key;
        StoreTest::TearDown();
    }

    // Every file below the spool, sidecars included; the sidecar layer's
    // own temporary, rewritten from its start each time, is not the store's.
    Files Snapshot() const
    {
        Files files;
        for (const auto &e : std::filesystem::recursive_directory_iterator(SpoolPath()))
            if (e.is_regular_file() && e.path().extension() != ".tvtmp") {
                const auto bytes = ReadFileBytes(e.path().string());
                files[std::filesystem::relative(e.path(), SpoolPath()).string()] = {bytes.begin(), bytes.end()};
            }
        return files;
    }
    void Restore(const Files &files) const
    {
        for (const auto &e : std::filesystem::recursive_directory_iterator(SpoolPath()))
            if (e.is_regular_file())
                std::filesystem::remove(e.path());
        for (const auto &[path, bytes] : files)
            WriteFileBytes(SpoolPath() + "/" + path, {bytes.begin(), bytes.end()});
    }
    // Runs the row's change and write in a child killed when a file would
    // pass `limit` bytes (0: no limit).  True when the child was killed.
    bool Child(const Row &row, long limit, SInt16 (*write)() = nullptr)
    {
        const pid_t pid = fork();
        if (pid == 0) {
            if (limit > 0) {
                signal(SIGXFSZ, KillAtTheLimit);
                struct rlimit rl;
                getrlimit(RLIMIT_FSIZE, &rl);
                rl.rlim_cur = rlim_t(limit);
                setrlimit(RLIMIT_FSIZE, &rl);
            }
            row.change();
            global_fnd->dirty = global_sig->dirty = global_fil->dirty = global_nic->dirty = 1;
            _exit((write ? write : row.write)() == 0 ? 0 : 3);
        }
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, 0), pid);
        if (WIFSIGNALED(status))
            return WTERMSIG(status) == SIGKILL;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the complete write failed";
        return false;
    }
    // What a reader does first.
    void Recover(const char *file) const
    {
        FSSpec spec;
        Str255 name;
        name[0] = UInt8(std::strlen(file));
        std::memcpy(name + 1, file, name[0]);
        ASSERT_TRUE(FleSetSpc(name, &spec));
        FleSafRcv(&spec);
    }

    struct Saved {
        SigGbl *sig;
        FilGbl *fil;
        StsGbl *sts;
        NicGbl *nic;
        FndGbl *fnd;
        PrfGbl *prf;
        Pf2Gbl *pf2;
        GblKeyEnt *key;
    } saved_{};
};

TEST_P(SettingsKillTest, AKillAtAnyWriteLeavesEveryFileWhole)
{
    const Row &row = GetParam();
    if (row.before) {
        // The file as an earlier write left it, with one entry and a window
        // place.
        row.change();
        global_fnd->dirty = global_sig->dirty = global_fil->dirty = global_nic->dirty = global_sts->dirty = 1;
        ASSERT_EQ(row.write(), 0);
        ASSERT_EQ(FleSetRsmSav(reinterpret_cast<const unsigned char *>(
                                   row.file[0] == 'P' ? "\003Pfs" : std::string("\003").append(row.file).c_str()),
                               0, 0, 128, nullptr, &kOldPlace, row.write),
                  0);
    }
    const Files old = Snapshot();
    Files middle = old;
    if (row.first) {
        ASSERT_FALSE(Child(row, 0, row.first));
        middle = Snapshot();
        Restore(old);
    }
    ASSERT_FALSE(Child(row, 0));
    const Files fresh = Snapshot();
    ASSERT_TRUE(fresh != old) << "the write changed nothing";
    Restore(old);
    long limit = 1;
    int kills = 0;
    while (Child(row, limit)) {
        kills++;
        Recover(row.file);
        const Files after = Snapshot();
        std::set<std::string> paths;
        for (const Files *f : std::initializer_list<const Files *>{&old, &middle, &fresh, &after})
            for (const auto &[path, bytes] : *f)
                paths.insert(path);
        for (const std::string &path : paths) {
            auto in = [&](const Files &f) { return f.count(path) ? f.at(path) : std::string("(missing)"); };
            const std::string now = in(after);
            const bool sidecar = path.rfind("._", 0) == 0;
            EXPECT_TRUE(now == in(old) || now == in(middle) || now == in(fresh) || (sidecar && WholeSidecar(now)))
                << path << " killed at " << limit << " bytes: " << now.size() << " bytes, before "
                << in(old).size() << ", after the write " << in(fresh).size();
            EXPECT_FALSE(after.count(path) && now.empty() && path.rfind("._", 0) != 0)
                << path << " left empty at " << limit;
        }
        Restore(old);
        // Every byte of the headers, then steps through the rest.
        limit += limit < 64 ? 1 : limit < 512 ? 11 : 37;
        ASSERT_LT(limit, 1 << 16);
        if (HasFailure())
            break;
    }
    EXPECT_GT(kills, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, SettingsKillTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row> &info) { return std::string(info.param.name); });

}  // namespace
