// Aliases: found again after renames and moves, relative search, bad records.
#include "files_test_support.h"

#include "platform/files/aliases.h"
#include "platform/memory/memory.h"


namespace {

// Each test makes an alias record for a file, changes either the disk or the record, and checks
// what resolving it then gives. The disk changes are a rename, a move to another folder, a
// deletion and a move of the whole test folder; the record changes are foreign bytes and cut
// lengths. An alias is an ordinary memory handle that the test owns, so it can be resized, copied
// byte by byte and disposed of like any other.
class Aliases : public TempFolder {};

// The name is a Pascal string: byte 0 is its length and the characters follow, with no reliance on
// a terminating zero.
std::string Name(const FSSpec &s) { return std::string(reinterpret_cast<const char *>(s.name + 1), s.name[0]); }

TEST_F(Aliases, ResolveFollowsTheTargetThroughRenameAndMove)
{
    SInt32 a = 0, b = 0;
    ASSERT_EQ(DirCreate(kRootVRefNum, dirId_, P("A").data(), &a), noErr);
    ASSERT_EQ(DirCreate(kRootVRefNum, dirId_, P("B").data(), &b), noErr);
    FSSpec target = Spec("target", fnfErr, a);
    ASSERT_EQ(FSpCreate(&target, 0x74747874, 0x54455854, 0), noErr);  // 'ttxt' 'TEXT'
    AliasHandle alias = nullptr;
    ASSERT_EQ(NewAlias(nullptr, &target, &alias), noErr);
    ASSERT_NE(alias, nullptr);

    FSSpec found{};
    // Starts as kTrue, so the check below passes only if the call itself writes false.
    Boolean changed = kTrue;
    ASSERT_EQ(ResolveAlias(nullptr, alias, &found, &changed), noErr);
    EXPECT_EQ(found.parID, a);
    EXPECT_EQ(Name(found), "target");
    EXPECT_FALSE(changed);

    ASSERT_EQ(FSpRename(&target, P("renamed").data()), noErr);
    // The old spec still holds the old name, so a new one is made before the move.
    FSSpec renamed = Spec("renamed", noErr, a);
    FSSpec folderB = Spec("B");
    ASSERT_EQ(FSpCatMove(&renamed, &folderB), noErr);
    ASSERT_EQ(ResolveAlias(nullptr, alias, &found, &changed), noErr);
    EXPECT_EQ(found.parID, b);
    EXPECT_EQ(Name(found), "renamed");
    EXPECT_TRUE(changed) << "found by its id, not its path";

    FSSpec moved = Spec("renamed", noErr, b);
    // Rewrites the record for the file's present place, so the next resolve no longer reports a
    // change.
    ASSERT_EQ(UpdateAlias(nullptr, &moved, alias, &changed), noErr);
    EXPECT_TRUE(changed);
    ASSERT_EQ(ResolveAlias(nullptr, alias, &found, &changed), noErr);
    EXPECT_FALSE(changed);

    ASSERT_EQ(FSpDelete(&moved), noErr);
    EXPECT_EQ(ResolveAlias(nullptr, alias, &found, &changed), fnfErr);
    DisposeHandle(reinterpret_cast<Handle>(alias));
}

TEST_F(Aliases, RelativeSearchFirstAndMissingArguments)
{
    FSSpec from = Spec("alias file", fnfErr);
    ASSERT_EQ(FSpCreate(&from, 0, 0, 0), noErr);
    FSSpec target = Spec("doc", fnfErr);
    ASSERT_EQ(FSpCreate(&target, 0, 0, 0), noErr);
    AliasHandle alias = nullptr;
    // Giving the alias file as the starting point puts a path relative to it in the record, which
    // the search below depends on.
    ASSERT_EQ(NewAlias(&from, &target, &alias), noErr);

    // The whole folder moves elsewhere behind our back: only the path
    // relative to the alias file still leads to the target.
    const std::string moved = root_ + "-moved";
    ASSERT_EQ(rename(root_.c_str(), moved.c_str()), 0);
    FSSpec movedFrom{};
    ASSERT_EQ(PathToFSSpec((moved + "/alias file").c_str(), &movedFrom), noErr);
    FSSpec list[1];
    // Goes in as the room in the list and comes back as the number of matches.
    SInt16 count = 1;
    Boolean needsUpdate = kFalse;
    ASSERT_EQ(MatchAlias(&movedFrom, kARMMountVol | kARMNoUI | kARMMultVols | kARMSearch | kARMSearchRelFirst, alias,
                         &count, list, &needsUpdate, nullptr, nullptr),
              noErr);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Name(list[0]), "doc");
    char path[512];
    ASSERT_EQ(FSSpecToPath(&list[0], path, sizeof path), noErr);
    EXPECT_EQ(std::string(path), moved + "/doc");
    // Puts the folder back, because the specs below and the fixture work on root_.
    ASSERT_EQ(rename(moved.c_str(), root_.c_str()), 0);

    Boolean changed;
    FSSpec out;
    EXPECT_EQ(ResolveAlias(nullptr, nullptr, &out, &changed), paramErr);
    EXPECT_EQ(ResolveAlias(nullptr, alias, nullptr, &changed), paramErr);
    EXPECT_EQ(NewAlias(nullptr, nullptr, &alias), paramErr);
    FSSpec missing = Spec("missing", fnfErr);
    AliasHandle none = nullptr;
    EXPECT_EQ(NewAlias(nullptr, &missing, &none), fnfErr);
    // A failed NewAlias must leave the caller's handle as it was.
    EXPECT_EQ(none, nullptr);
    // A record that is not ours, or cut short, is refused.
    Handle junk = NewHandle(8);
    std::memset(*junk, 0x41, 8);
    EXPECT_EQ(ResolveAlias(nullptr, reinterpret_cast<AliasHandle>(junk), &out, &changed), paramErr);
    SetHandleSize(reinterpret_cast<Handle>(alias), 31);
    EXPECT_EQ(ResolveAlias(nullptr, alias, &out, &changed), paramErr);
    DisposeHandle(junk);
    DisposeHandle(reinterpret_cast<Handle>(alias));
}

TEST_F(Aliases, EveryTruncatedRecordIsRefused)
{
    FSSpec target = Spec("t", fnfErr);
    ASSERT_EQ(FSpCreate(&target, 0, 0, 0), noErr);
    AliasHandle alias = nullptr;
    // The target serves as its own starting point, so the record holds the relative part too and
    // the cuts below run through it.
    ASSERT_EQ(NewAlias(&target, &target, &alias), noErr);
    const Size full = GetHandleSize(reinterpret_cast<Handle>(alias));
    const std::string bytes(*reinterpret_cast<char **>(alias), size_t(full));
    // Runs from an empty handle to one byte short of the full record.
    for (Size cut = 0; cut < full; cut++) {
        Handle h = NewHandle(cut);
        std::memcpy(*h, bytes.data(), size_t(cut));
        FSSpec out;
        Boolean changed;
        EXPECT_EQ(ResolveAlias(nullptr, reinterpret_cast<AliasHandle>(h), &out, &changed), paramErr) << cut;
        DisposeHandle(h);
    }
    FSSpec out;
    Boolean changed;
    // The uncut record still resolves, so the refusals above were due to the length alone.
    EXPECT_EQ(ResolveAlias(nullptr, alias, &out, &changed), noErr);
    DisposeHandle(reinterpret_cast<Handle>(alias));
}

}  // namespace
