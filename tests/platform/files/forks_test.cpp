// Data and resource forks, Finder information, and the calls that carry
// them through close, reopen, rename and move.
#include "files_test_support.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iterator>

namespace {

// Checks the file calls against real files in the temporary folder: create, open, read, write,
// rename, move, exchange, delete and flush. A test sets its scene through the calls themselves or
// through std::ofstream, which leaves a plain file without a sidecar, and then looks at the result
// through the calls, through stat or through Slurp. The resource fork and Finder information sit
// in a sidecar whose name is the file's name after "._", so several tests check that the two files
// stay together.
class Forks : public TempFolder {};

constexpr OSType kType = 0x54455854;     // 'TEXT'
constexpr OSType kCreator = 0x51767574;  // 'Qvut'

TEST_F(Forks, BothForksTypeCreatorAndFlagsSurviveReopenRenameAndMove)
{
    // The file does not exist yet, so fnfErr is the expected answer, and the spec filled in
    // alongside it is what FSpCreate takes.
    FSSpec spec = Spec("Letter", fnfErr);
    ASSERT_EQ(FSpCreate(&spec, kCreator, kType, 0), noErr);
    WriteFork(spec, false, "data fork\rsecond line\r");
    // The explicit length is needed because the first byte is zero, which would end a plain C
    // string at once. It counts 2 bytes, the 8 letters of "resource" and the final 0xFF, 11 in
    // all.
    WriteFork(spec, true, std::string("\x00\x01resource\xFF", 11));
    FInfo info{};
    ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
    info.fdFlags = kHasCustomIcon | kHasNoINITs;
    info.fdLocation = Point{12, 34};
    ASSERT_EQ(FSpSetFInfo(&spec, &info), noErr);

    // Repeated after each step that moves the file, so a loss shows up at the step that caused it.
    // The forks are opened anew each time, which makes this a check of what was stored and not of
    // an open fork's state.
    auto check = [&](const FSSpec &s) {
        EXPECT_EQ(ReadFork(s, false), "data fork\rsecond line\r");
        EXPECT_EQ(ReadFork(s, true), std::string("\x00\x01resource\xFF", 11));
        FInfo f{};
        ASSERT_EQ(FSpGetFInfo(&s, &f), noErr);
        EXPECT_EQ(f.fdType, kType);
        EXPECT_EQ(f.fdCreator, kCreator);
        EXPECT_EQ(f.fdFlags, kHasCustomIcon | kHasNoINITs);
        EXPECT_EQ(f.fdLocation.v, 12);
        EXPECT_EQ(f.fdLocation.h, 34);
    };
    check(spec);

    ASSERT_EQ(FSpRename(&spec, P("Letter 2").data()), noErr);
    Spec("Letter", fnfErr);
    // Looking the file up by its new name, instead of reusing the old spec, shows that the
    // catalogue knows it there.
    FSSpec renamed = Spec("Letter 2");
    check(renamed);
    struct stat st;
    // Goes to the host's stat because the File Manager refuses names that begin with "._".
    EXPECT_NE(stat((root_ + "/._Letter").c_str(), &st), 0) << "the sidecar moves with the file";
    EXPECT_EQ(stat((root_ + "/._Letter 2").c_str(), &st), 0);

    SInt32 sub = 0;
    ASSERT_EQ(DirCreate(kRootVRefNum, dirId_, P("Sub").data(), &sub), noErr);
    FSSpec subSpec = Spec("Sub");
    ASSERT_EQ(FSpCatMove(&renamed, &subSpec), noErr);
    Spec("Letter 2", fnfErr);
    // The lookup starts from the new folder's id, so parID must come back as that folder and not
    // as the test folder.
    FSSpec moved = Spec("Letter 2", noErr, sub);
    EXPECT_EQ(moved.parID, sub);
    check(moved);

    ASSERT_EQ(FSpDelete(&moved), noErr);
    EXPECT_NE(stat((root_ + "/Sub/._Letter 2").c_str(), &st), 0) << "the sidecar goes with the file";
    Spec("Letter 2", fnfErr, sub);
}

// A sidecar that cannot take the new name (a folder stands there) fails the
// rename and the move, and the file stays where it was with both forks.
TEST_F(Forks, ASidecarThatCannotFollowLeavesTheFileWhereItWas)
{
    FSSpec spec = Spec("Letter", fnfErr);
    ASSERT_EQ(FSpCreate(&spec, kCreator, kType, 0), noErr);
    WriteFork(spec, false, "data");
    WriteFork(spec, true, "resource");
    SInt32 sub = 0;
    ASSERT_EQ(DirCreate(kRootVRefNum, dirId_, P("Sub").data(), &sub), noErr);
    // A file cannot be renamed over a directory, and the inner folder keeps this one from being
    // removed as empty. This one blocks the sidecar of the rename, the next one that of the move.
    std::filesystem::create_directories(root_ + "/._Letter 2/inside");
    std::filesystem::create_directories(root_ + "/Sub/._Letter/inside");

    // Besides both forks and the type, this checks that the main file is not left under either
    // target name, as it would be if it had moved first and not been put back when the sidecar
    // failed.
    auto unmoved = [&](const char *what) {
        SCOPED_TRACE(what);
        FSSpec again = Spec("Letter");
        EXPECT_EQ(ReadFork(again, false), "data");
        EXPECT_EQ(ReadFork(again, true), "resource");
        FInfo f{};
        ASSERT_EQ(FSpGetFInfo(&again, &f), noErr);
        EXPECT_EQ(f.fdType, kType);
        EXPECT_EQ(f.fdCreator, kCreator);
        struct stat st;
        EXPECT_NE(stat((root_ + "/Letter 2").c_str(), &st), 0);
        EXPECT_NE(stat((root_ + "/Sub/Letter").c_str(), &st), 0);
    };
    EXPECT_NE(FSpRename(&spec, P("Letter 2").data()), noErr);
    unmoved("rename");
    FSSpec subSpec = Spec("Sub");
    // The same spec still serves here because the failed rename left the file under its old name.
    EXPECT_NE(FSpCatMove(&spec, &subSpec), noErr);
    unmoved("move");
    Spec("Letter", fnfErr, sub);  // nor does the catalogue list it in the folder
}

TEST_F(Forks, FileWithoutSidecarHasUnknownTypeAndNoResourceFork)
{
    // Written by the host and not by FSpCreate, so nothing has recorded a type, a creator or a
    // resource fork for it.
    std::ofstream(root_ + "/plain") << "x";
    FSSpec spec = Spec("plain");
    FInfo f{};
    ASSERT_EQ(FSpGetFInfo(&spec, &f), noErr);
    EXPECT_EQ(f.fdType, kUnknownType);
    EXPECT_EQ(f.fdCreator, kUnknownType);
    EXPECT_EQ(f.fdFlags, 0);
    // The missing fork opens and reads as empty. A failed open would give "<open failed>" instead.
    EXPECT_EQ(ReadFork(spec, true), "");
}

TEST_F(Forks, OpeningNeverTruncates)
{
    std::ofstream(root_ + "/keep") << "0123456789";
    FSSpec spec = Spec("keep");
    SInt16 ref = 0;
    ASSERT_EQ(FSpOpenDF(&spec, fsRdWrPerm, &ref), noErr);
    long n = 3;
    ASSERT_EQ(FSWrite(ref, &n, "abc"), noErr);
    ASSERT_EQ(FSClose(ref), noErr);
    // Three bytes written at mark 0 replace "012", and the other seven stay, so neither the open
    // nor the close shortens the file.
    EXPECT_EQ(Slurp(root_ + "/keep"), "abc3456789");
}

TEST_F(Forks, ReadPastTheEndGivesEofErrAndThePartialCount)
{
    std::ofstream(root_ + "/four") << "abcd";
    FSSpec spec = Spec("four");
    SInt16 ref = 0;
    ASSERT_EQ(FSpOpenDF(&spec, fsRdPerm, &ref), noErr);
    char buf[10] = {};
    long n = 10;
    // The count goes in as the bytes wanted and comes back as the bytes read: 10 becomes 4 here.
    // The bytes that do exist are delivered even though the call reports an error.
    EXPECT_EQ(FSRead(ref, &n, buf), eofErr);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(std::string(buf, 4), "abcd");
    n = 1;
    // With the mark already at the end there is nothing to deliver, so the count drops from 1 to 0
    // and the mark stays at 4.
    EXPECT_EQ(FSRead(ref, &n, buf), eofErr);
    EXPECT_EQ(n, 0);
    long mark = -1;
    EXPECT_EQ(GetFPos(ref, &mark), noErr);
    EXPECT_EQ(mark, 4);
    ASSERT_EQ(FSClose(ref), noErr);
}

TEST_F(Forks, SetFPosModesAndLimits)
{
    std::ofstream(root_ + "/ten") << "0123456789";
    FSSpec spec = Spec("ten");
    SInt16 ref = 0;
    ASSERT_EQ(FSpOpenDF(&spec, fsRdPerm, &ref), noErr);
    // The rows depend on their order, since each starts at the mark the row before it left. In the
    // 10-byte file the mark goes to 3, then 3 + 2 = 5, then 10 - 1 = 9. A position before the
    // start is refused and leaves 9, while 11 lies past the end, gives eofErr and still puts the
    // mark at 10.
    struct Case {
        SInt16 mode;
        long offset;
        OSErr err;
        long mark;
    } cases[] = {
        {fsFromStart, 3, noErr, 3},   {fsFromMark, 2, noErr, 5},     {fsFromLEOF, -1, noErr, 9},
        {fsFromStart, -1, posErr, 9}, {fsFromStart, 11, eofErr, 10}, {fsFromLEOF, 0, noErr, 10},
        {fsAtMark, 0, noErr, 10},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SetFPos(ref, c.mode, c.offset), c.err) << c.mode << " " << c.offset;
        long mark = -1;
        EXPECT_EQ(GetFPos(ref, &mark), noErr);
        EXPECT_EQ(mark, c.mark) << c.mode << " " << c.offset;
    }
    ASSERT_EQ(FSClose(ref), noErr);
    // A reference number stops being valid once its fork is closed.
    EXPECT_EQ(SetFPos(ref, fsFromStart, 0), rfNumErr);
}

TEST_F(Forks, ResourceForkReadWriteAtMarksAndSetEOF)
{
    FSSpec spec = Spec("r", fnfErr);
    ASSERT_EQ(FSpCreate(&spec, kCreator, kType, 0), noErr);
    SInt16 ref = 0;
    ASSERT_EQ(FSpOpenRF(&spec, fsRdWrPerm, &ref), noErr);
    long n = 6;
    ASSERT_EQ(FSWrite(ref, &n, "abcdef"), noErr);
    // Writing at mark 2 turns "abcdef" into "abXYef", and the length of 5 set below then drops the
    // "f".
    ASSERT_EQ(SetFPos(ref, fsFromStart, 2), noErr);
    n = 2;
    ASSERT_EQ(FSWrite(ref, &n, "XY"), noErr);
    ASSERT_EQ(SetEOF(ref, 5), noErr);
    ASSERT_EQ(FSClose(ref), noErr);
    EXPECT_EQ(ReadFork(spec, true), "abXYe");
    // Writing the resource fork must not put bytes in the data fork.
    EXPECT_EQ(ReadFork(spec, false), "");
}

TEST_F(Forks, OpenPermissions)
{
    std::ofstream(root_ + "/p") << "x";
    FSSpec spec = Spec("p");
    SInt16 w = 0, w2 = 0, r = 0, cur = 0;
    ASSERT_EQ(FSpOpenDF(&spec, fsRdWrPerm, &w), noErr);
    // One exclusive writer is already open, so a second is turned away, and w2 receives the first
    // writer's number in place of a new one.
    EXPECT_EQ(FSpOpenDF(&spec, fsWrPerm, &w2), opWrErr);
    EXPECT_EQ(w2, w) << "opWrErr answers the writer's reference number";
    ASSERT_EQ(FSpOpenDF(&spec, fsRdPerm, &r), noErr);
    // Asks for whatever access is available. The writer w is still open, so the open succeeds but
    // gives reading only.
    ASSERT_EQ(FSpOpenDF(&spec, fsCurPerm, &cur), noErr);
    long n = 1;
    EXPECT_EQ(FSWrite(cur, &n, "y"), wrPermErr) << "fsCurPerm falls back to read-only";
    n = 1;
    EXPECT_EQ(FSWrite(r, &n, "y"), wrPermErr);
    // No permission has the value 9, so the argument itself is refused, not the access.
    EXPECT_EQ(FSpOpenDF(&spec, 9, &w2), paramErr);
    // The file has open forks at this point. They are closed just below, before the shared opens
    // begin.
    EXPECT_EQ(FSpDelete(&spec), fBsyErr);
    for (SInt16 ref : {w, r, cur})
        EXPECT_EQ(FSClose(ref), noErr);
    SInt16 s1 = 0, s2 = 0;
    // Shared writers may be open side by side, yet an exclusive writer is refused while they are.
    ASSERT_EQ(FSpOpenDF(&spec, fsRdWrShPerm, &s1), noErr);
    ASSERT_EQ(FSpOpenDF(&spec, fsRdWrShPerm, &s2), noErr);
    EXPECT_EQ(FSpOpenDF(&spec, fsRdWrPerm, &w), opWrErr);
    EXPECT_EQ(FSClose(s1), noErr);
    EXPECT_EQ(FSClose(s2), noErr);
    // Closing the same reference twice is reported as an error and not silently accepted.
    EXPECT_EQ(FSClose(s2), rfNumErr);
}

TEST_F(Forks, OriginalErrorCodes)
{
    SInt32 sub = 0;
    ASSERT_EQ(DirCreate(kRootVRefNum, dirId_, P("Folder").data(), &sub), noErr);
    std::ofstream(root_ + "/file") << "x";
    // A spec for a missing file is still well formed, so the calls below fail on the file and not
    // on a malformed argument.
    FSSpec missing = Spec("missing", fnfErr);
    FSSpec folder = Spec("Folder");
    FSSpec file = Spec("file");
    SInt16 ref = 0;
    FInfo info{};
    EXPECT_EQ(FSpOpenDF(&missing, fsRdPerm, &ref), fnfErr);
    EXPECT_EQ(FSpOpenRF(&missing, fsRdPerm, &ref), fnfErr);
    EXPECT_EQ(FSpGetFInfo(&missing, &info), fnfErr);
    EXPECT_EQ(FSpDelete(&missing), fnfErr);
    EXPECT_EQ(FSpRename(&missing, P("x").data()), fnfErr);
    EXPECT_EQ(FSpOpenDF(&folder, fsRdPerm, &ref), fnfErr) << "a folder where a file is expected";
    EXPECT_EQ(FSpGetFInfo(&folder, &info), fnfErr);
    // Files and folders share one set of names, so a folder blocks a new file of its name, and
    // below it blocks a rename to that name as well.
    EXPECT_EQ(FSpCreate(&folder, kCreator, kType, 0), dupFNErr);
    EXPECT_EQ(FSpCreate(&file, kCreator, kType, 0), dupFNErr);
    EXPECT_EQ(DirCreate(kRootVRefNum, dirId_, P("Folder").data(), &sub), dupFNErr);
    EXPECT_EQ(FSpRename(&file, P("Folder").data()), dupFNErr);

    FSSpec spec{};
    // Names hold at most 31 characters. With 32 the name itself is refused, while with 31 it
    // passes that check and the lookup merely finds no file.
    const std::string name32(32, 'a');
    EXPECT_EQ(FSMakeFSSpec(kRootVRefNum, dirId_, P(name32).data(), &spec), bdNamErr);
    EXPECT_EQ(FSMakeFSSpec(kRootVRefNum, dirId_, P(std::string(31, 'a')).data(), &spec), fnfErr);
    EXPECT_EQ(FSpRename(&file, P(name32).data()), bdNamErr);
    // The first two mean the folder itself and its parent to the host, and the third has the form
    // of a sidecar's name, so none may name a file.
    for (const char *bad : {".", "..", "._x"})
        EXPECT_EQ(FSMakeFSSpec(kRootVRefNum, dirId_, P(bad).data(), &spec), bdNamErr) << bad;
    // The part before the last colon has to be a folder. A missing one and, on the next line, a
    // file in its place give the same code.
    EXPECT_EQ(FSMakeFSSpec(kRootVRefNum, dirId_, P(":nowhere:x").data(), &spec), dirNFErr);
    EXPECT_EQ(FSMakeFSSpec(kRootVRefNum, dirId_, P(":file:x").data(), &spec), dirNFErr);
    EXPECT_EQ(FSMakeFSSpec(5, dirId_, P("file").data(), &spec), nsvErr);
    EXPECT_EQ(FSMakeFSSpec(kRootVRefNum, dirId_, P("file").data(), nullptr), paramErr);
    EXPECT_EQ(FSpOpenDF(nullptr, fsRdPerm, &ref), paramErr);

    // Put there this late because the folder has to hold something for the deletion to be refused.
    std::ofstream(root_ + "/Folder/inner") << "x";
    EXPECT_EQ(FSpDelete(&folder), fBsyErr) << "a folder that is not empty";
}

TEST_F(Forks, PartialPathsAndTheFolderItself)
{
    SInt32 a = 0, b = 0;
    ASSERT_EQ(DirCreate(kRootVRefNum, dirId_, P("A").data(), &a), noErr);
    ASSERT_EQ(DirCreate(kRootVRefNum, a, P("B").data(), &b), noErr);
    std::ofstream(root_ + "/A/B/f") << "x";
    // A leading colon starts the path at the folder given, and each further colon goes one folder
    // down. The spec keeps just the last folder's id and the final name, so parID is B and not the
    // test folder.
    FSSpec s = Spec(":A:B:f");
    EXPECT_EQ(s.parID, b);
    FSSpec notInA = Spec("::f", fnfErr, b);  // "::" climbs one folder: A has no f
    EXPECT_EQ(notInA.parID, a);
    FSSpec up{};
    // Climbs from B to A and then finds B by name, so the parent is A even though the lookup began
    // in B.
    EXPECT_EQ(FSMakeFSSpec(kRootVRefNum, b, P("::B").data(), &up), noErr);
    EXPECT_EQ(up.parID, a);
    FSSpec self{};
    // Without a name the id describes the folder itself, and the spec comes back as its parent's
    // id plus its own name.
    ASSERT_EQ(FSMakeFSSpec(kRootVRefNum, b, nullptr, &self), noErr);
    EXPECT_EQ(self.parID, a);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(self.name + 1), self.name[0]), "B");
}

TEST_F(Forks, ExchangeSwapsContentsButNotFinderInformation)
{
    // The two files get different types, so the check at the end can tell whether the type
    // travelled with the contents.
    FSSpec a = Spec("a", fnfErr), b = Spec("b", fnfErr);
    ASSERT_EQ(FSpCreate(&a, kCreator, kType, 0), noErr);
    ASSERT_EQ(FSpCreate(&b, kCreator, 0x4D736773, 0), noErr);  // 'Msgs'
    WriteFork(a, false, "old");
    WriteFork(b, false, "new");
    WriteFork(b, true, "newrsrc");
    ASSERT_EQ(FSpExchangeFiles(&a, &b), noErr);
    EXPECT_EQ(ReadFork(a, false), "new");
    // No resource bytes were written to a, so these can only have come from b.
    EXPECT_EQ(ReadFork(a, true), "newrsrc");
    EXPECT_EQ(ReadFork(b, false), "old");
    FInfo f{};
    ASSERT_EQ(FSpGetFInfo(&a, &f), noErr);
    // The contents are now those of b, but a keeps the type it was created with.
    EXPECT_EQ(f.fdType, kType);
}

TEST_F(Forks, OpenForkInformationAndFlushes)
{
    FSSpec spec = Spec("open", fnfErr);
    ASSERT_EQ(FSpCreate(&spec, kCreator, kType, 0), noErr);
    FInfo f{};
    ASSERT_EQ(HGetFInfo(kRootVRefNum, dirId_, P("open").data(), &f), noErr);
    EXPECT_EQ(f.fdCreator, kCreator);
    EXPECT_EQ(HGetFInfo(kRootVRefNum, dirId_, P("none").data(), &f), fnfErr);

    // Both forks of one file are open at once, each under its own reference number and with its
    // own access.
    SInt16 data = 0, rsrc = 0;
    ASSERT_EQ(FSpOpenDF(&spec, fsRdWrPerm, &data), noErr);
    ASSERT_EQ(FSpOpenRF(&spec, fsRdPerm, &rsrc), noErr);
    long n = 7;
    ASSERT_EQ(FSWrite(data, &n, "1234567"), noErr);
    // Moves the mark away from the end so that the two values reported below differ: 7 for the
    // length and 3 for the position.
    ASSERT_EQ(SetFPos(data, fsFromStart, 3), noErr);
    Str255 name{};
    FCBPBRec fcb{};
    fcb.ioRefNum = data;
    fcb.ioNamePtr = name;
    ASSERT_EQ(PBGetFCBInfoSync(&fcb), noErr);
    EXPECT_EQ(fcb.ioVRefNum, kRootVRefNum);
    EXPECT_EQ(fcb.ioFCBParID, dirId_);
    EXPECT_EQ(fcb.ioFCBEOF, 7);
    EXPECT_EQ(fcb.ioFCBCrPs, 3);
    // The mask keeps two bits. 0x0100 is set for a fork open for writing and 0x0200 for a resource
    // fork, so each of the two forks shows exactly one of them.
    EXPECT_EQ(fcb.ioFCBFlags & 0x0300, 0x0100) << "writable data fork";
    EXPECT_EQ(std::string(reinterpret_cast<char *>(name + 1), name[0]), "open");
    fcb = FCBPBRec{};
    fcb.ioRefNum = rsrc;
    ASSERT_EQ(PBGetFCBInfoSync(&fcb), noErr);
    EXPECT_EQ(fcb.ioFCBFlags & 0x0300, 0x0200) << "read-only resource fork";
    // With neither a reference number nor an index, the request names no open fork.
    fcb.ioRefNum = 0;
    fcb.ioFCBIndx = 0;
    EXPECT_EQ(PBGetFCBInfoSync(&fcb), rfNumErr);

    EXPECT_EQ(FlushFork(data), noErr);
    EXPECT_EQ(FlushVol(nullptr, kRootVRefNum), noErr);
    EXPECT_EQ(FlushVol(nullptr, 3), nsvErr);
    // Reads through the host while the fork is still open, so the bytes must have reached the file
    // before the close.
    EXPECT_EQ(Slurp(root_ + "/open"), "1234567");
    EXPECT_EQ(FSClose(data), noErr);
    EXPECT_EQ(FSClose(rsrc), noErr);
}

// A folder's entries are flushed by its id; anything that is not a folder of
// the volume is refused with the File Manager's code.
TEST_F(Forks, FoldersAreFlushedByTheirId)
{
    SInt32 sub = 0;
    ASSERT_EQ(DirCreate(kRootVRefNum, dirId_, P("sub").data(), &sub), noErr);
    FSSpec file = Spec("file", fnfErr);
    ASSERT_EQ(FSpCreate(&file, kCreator, kType, 0), noErr);
    ASSERT_EQ(FSpRename(&file, P("renamed").data()), noErr);
    CInfoPBRec pb{};
    Str63 name;
    // Eight bytes are the length byte and the seven letters of "renamed".
    std::memcpy(name, P("renamed").data(), 8);
    pb.hFileInfo.ioNamePtr = name;
    pb.hFileInfo.ioVRefNum = kRootVRefNum;
    pb.hFileInfo.ioDirID = dirId_;
    ASSERT_EQ(PBGetCatInfoSync(&pb), noErr);
    // The same field is input and output: it went in as the parent folder's id and comes back as
    // the file's own id. That gives the table below a real id that belongs to no folder.
    const SInt32 fileId = pb.hFileInfo.ioDirID;
    SInt32 gone = 0;
    ASSERT_EQ(DirCreate(kRootVRefNum, dirId_, P("gone").data(), &gone), noErr);
    // The variable keeps the id after the folder is deleted, which provides an id that was once
    // valid.
    ASSERT_EQ(HDelete(kRootVRefNum, dirId_, P("gone").data()), noErr);
    // The last four rows must be refused: dirNFErr where the id leads to no folder, and nsvErr
    // where the volume is wrong even though the folder exists.
    struct Case {
        const char *what;
        SInt16 vRefNum;
        SInt32 dirID;
        OSErr result;
    } const cases[] = {
        {"the test folder", kRootVRefNum, dirId_, noErr},
        {"a folder in it", kRootVRefNum, sub, noErr},
        {"the root folder", 0, fsRtDirID, noErr},
        {"a deleted folder", kRootVRefNum, gone, dirNFErr},
        {"an id never given", kRootVRefNum, 0x7FFFFFF0, dirNFErr},
        {"another volume", 3, dirId_, nsvErr},
        {"a file", kRootVRefNum, fileId, dirNFErr},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FlushFolder(c.vRefNum, c.dirID), c.result) << c.what;
    EXPECT_EQ(Slurp(root_ + "/renamed"), "");
}

// A data fork the user may not write: opened read-only where the
// permission allows it, refused where it asks for writing.  Root writes
// anything, so the opens run in a child as nobody.
TEST_F(Forks, AFileTheUserMayNotWriteIsOpenedReadOnlyOrRefused)
{
    FSSpec spec = Spec("Locked", fnfErr);
    ASSERT_EQ(FSpCreate(&spec, kCreator, kType, 0), noErr);
    WriteFork(spec, false, "kept");
    ASSERT_EQ(chmod((root_ + "/Locked").c_str(), 0444), 0);
    // mkdtemp makes the folder accessible to its owner alone. The child may run as another user
    // and could not reach the file without this.
    ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
    struct Case {
        SInt8 permission;
        OSErr open;
    };
    // Reading, "whatever is available" and shared writing all succeed with a read-only fork. The
    // two that insist on writing get permErr.
    const Case cases[] = {
        {fsRdPerm, noErr}, {fsCurPerm, noErr}, {fsRdWrShPerm, noErr}, {fsRdWrPerm, permErr}, {fsWrPerm, permErr},
    };
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Gives up root for good, which is why this happens in a child: the parent still needs its
        // own rights to clean up.
        if (geteuid() == 0 && setuid(65534) != 0)
            _exit(100);
        // One bit per case. Five cases give at most 31, which fits an exit status and cannot be
        // mistaken for the 100 above.
        int failed = 0;
        for (size_t i = 0; i < std::size(cases); i++) {
            SInt16 ref = 0;
            const OSErr e = FSpOpenDF(&spec, cases[i].permission, &ref);
            bool ok = e == cases[i].open;
            if (e == noErr) {
                char bytes[4];
                long n = 4, w = 1;
                ok = ok && FSRead(ref, &n, bytes) == noErr && n == 4 && std::memcmp(bytes, "kept", 4) == 0;
                // An open that succeeded must still refuse to write, with the error for a
                // read-only reference.
                ok = ok && FSWrite(ref, &w, "x") == wrPermErr;
                EXPECT_EQ(FSClose(ref), noErr);
            }
            if (!ok)
                failed |= 1 << i;
        }
        // Ends the child on the spot, so it neither runs TearDown on the shared folder nor goes on
        // to other tests.
        _exit(failed);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "bit i: case i failed; 100: no user to run as";
    EXPECT_EQ(Slurp(root_ + "/Locked"), "kept");
}

}  // namespace
