// Buffered file streams: refill boundaries, the one-byte step-back, end of
// file in the middle of a read, write buffering and seeking.
#include "foundation/file_streams.h"

#include "foundation/error_codes.h"
#include "foundation/memory_streams.h"
#include "platform/memory/allocation_failures.h"

#include "tests/platform/files/files_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// Files are made and read back through host paths under root_, so what a stream wrote is checked
// without using a stream to read it.
class FileStreams : public TempFolder {
protected:
    // A name used before is overwritten, so a loop may reuse one name for each size it tries.
    FSSpec Make(const std::string &name, const std::string &contents)
    {
        // The temporary ofstream closes at the end of this statement, so the bytes are on disk
        // before a stream opens the file.
        std::ofstream(root_ + "/" + name, std::ios::binary) << contents;
        return Spec(name);
    }
    std::string SlurpName(const std::string &name) { return Slurp(root_ + "/" + name); }
    // The factor 7 repeats after 256 bytes, and the i / 251 term shifts each repeat. Byte 0 is 0
    // and byte 256 is (1792 + 1) & 0xFF = 1, so data taken from a place 256 bytes off does not
    // compare equal.
    static std::string Pattern(size_t n)
    {
        std::string s(n, '\0');
        for (size_t i = 0; i < n; i++)
            s[i] = char((i * 7 + i / 251) & 0xFF);
        return s;
    }
};

TEST_F(FileStreams, ExactlyOneBufferThenEndOfFileWithoutAnotherRead)
{
    const std::string data = Pattern(kPavFioBufferSize);
    FSSpec spec = Make("exact", data);
    // After the buffer size come the mode (0 reads, 1 writes) and the fork (0 data, 1 resource).
    // Null buffers make the stream allocate its own, two for reading and one for writing.
    PavFio *s = PavFioOpn(&spec, kPavFioBufferSize, 0, 0, nullptr, nullptr);
    ASSERT_NE(s, nullptr);
    UInt8 b = 0;
    for (size_t i = 0; i < data.size(); i++) {
        ASSERT_EQ(PavFioGtc(s, &b), noErr) << i;
        ASSERT_EQ(b, UInt8(data[i])) << i;
    }
    // The buffer is used up exactly, so the end shows on this call and not on the one that gave
    // the last byte. The byte is set to 0xFF along with the error.
    EXPECT_EQ(PavFioGtc(s, &b), eofErr);
    EXPECT_EQ(b, 0xFF);
    // The end is remembered: bytes appended now are not read, because no
    // further File Manager read is made.
    std::ofstream(root_ + "/exact", std::ios::binary | std::ios::app) << "more";
    // Cleared so that the 0xFF below must come from this second call and not be left over from the
    // first.
    b = 0;
    EXPECT_EQ(PavFioGtc(s, &b), eofErr);
    EXPECT_EQ(b, 0xFF);
    // Calls that end in eofErr add nothing to the count.
    EXPECT_EQ(s->transferred, kPavFioBufferSize);
    EXPECT_EQ(PavFioCls(s), noErr);
}

TEST_F(FileStreams, StepBackAfterTheFirstByteOfARefilledBuffer)
{
    std::string data = Pattern(kPavFioBufferSize + 10);
    // With a CR as the last byte of the buffer, a reader that looks for a following LF has to
    // refill first and then give back the first byte of the new buffer.
    data[kPavFioBufferSize - 1] = '\r';
    FSSpec spec = Make("cr", data);
    PavFio *s = PavFioOpn(&spec, kPavFioBufferSize, 0, 0, nullptr, nullptr);
    ASSERT_NE(s, nullptr);
    UInt8 b = 0;
    for (size_t i = 0; i < kPavFioBufferSize; i++)
        ASSERT_EQ(PavFioGtc(s, &b), noErr);
    EXPECT_EQ(b, '\r');
    ASSERT_EQ(PavFioGtc(s, &b), noErr);  // the first byte of the refilled buffer
    EXPECT_EQ(b, UInt8(data[kPavFioBufferSize]));
    PavFioUgt(s, b);
    ASSERT_EQ(PavFioGtc(s, &b), noErr);
    EXPECT_EQ(b, UInt8(data[kPavFioBufferSize]));
    ASSERT_EQ(PavFioGtc(s, &b), noErr);
    EXPECT_EQ(b, UInt8(data[kPavFioBufferSize + 1]));
    // The count follows the position, not the calls: kPavFioBufferSize + 3 successful reads less
    // one step back.
    EXPECT_EQ(s->transferred, kPavFioBufferSize + 2);
    EXPECT_EQ(PavFioCls(s), noErr);
}

TEST_F(FileStreams, StepBackOverTheLastByteOfABufferBeforeTheRefill)
{
    // Two full buffers and three bytes more, so the text after the step back crosses another full
    // refill and ends in a partial one.
    const std::string data = Pattern(2 * kPavFioBufferSize + 3);
    FSSpec spec = Make("edge", data);
    PavFio *s = PavFioOpn(&spec, kPavFioBufferSize, 0, 0, nullptr, nullptr);
    ASSERT_NE(s, nullptr);
    UInt8 b = 0;
    for (size_t i = 0; i < kPavFioBufferSize; i++)
        ASSERT_EQ(PavFioGtc(s, &b), noErr);
    // The step back must leave the pending refill intact. If the used buffer were taken for unread
    // or the refill were done twice, the rest compared below would repeat or skip a block.
    PavFioUgt(s, b);  // the next buffer is not read yet
    ASSERT_EQ(PavFioGtc(s, &b), noErr);
    EXPECT_EQ(b, UInt8(data[kPavFioBufferSize - 1]));
    std::string rest;
    // Any error ends the loop, not just eofErr, but a read that failed early would leave rest too
    // short for the comparison.
    while (PavFioGtc(s, &b) == noErr)
        rest.push_back(char(b));
    EXPECT_EQ(rest, data.substr(kPavFioBufferSize));
    EXPECT_EQ(PavFioCls(s), noErr);
}

TEST_F(FileStreams, StepBackAfterTheEndOfFile)
{
    // The end is met with nothing read at all, inside a buffer, and exactly on the end of the
    // first and of the second buffer.
    struct Case {
        const char *name;
        size_t size;
    } cases[] = {{"empty", 0}, {"short", 5}, {"multiple", kPavFioBufferSize}, {"two", 2 * kPavFioBufferSize}};
    for (const Case &c : cases) {
        const std::string data = Pattern(c.size);
        FSSpec spec = Make(c.name, data);
        PavFio *s = PavFioOpn(&spec, kPavFioBufferSize, 0, 0, nullptr, nullptr);
        ASSERT_NE(s, nullptr) << c.name;
        UInt8 b = 0;
        while (PavFioGtc(s, &b) == noErr) {
        }
        EXPECT_EQ(b, 0xFF) << c.name;
        // 'Q' is not the byte last read, and the empty file has no earlier byte, so the stream
        // must store the byte it is given and not just move its position back.
        PavFioUgt(s, 'Q');
        ASSERT_EQ(PavFioGtc(s, &b), noErr) << c.name;
        EXPECT_EQ(b, 'Q') << c.name;
        // The byte given back is served once; after it the stream is at its end again and stays
        // there.
        EXPECT_EQ(PavFioGtc(s, &b), eofErr) << c.name;
        EXPECT_EQ(PavFioGtc(s, &b), eofErr) << c.name;
        EXPECT_EQ(PavFioCls(s), noErr);
    }
}

TEST_F(FileStreams, ReadOfTenBytesFromAFourByteFile)
{
    FSSpec spec = Make("four", "abcd");
    PavFio *s = PavFioOpn(&spec, kPavFioBufferSize, 0, 0, nullptr, nullptr);
    ASSERT_NE(s, nullptr);
    char buf[10] = {};
    UInt32 count = 10;
    // The count goes in as the bytes wanted and comes back as the bytes delivered. A short read
    // reports eofErr but still hands over what there was, so a caller must look at the count as
    // well as the error.
    EXPECT_EQ(PavFioRed(s, &count, buf), eofErr);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(std::string(buf, 4), "abcd");
    EXPECT_EQ(PavFioCls(s), noErr);
}

// Every size around the buffer boundaries, with small buffers so that many
// refills happen, read with step-backs at random places.
TEST_F(FileStreams, RandomStepBacksAgreeWithTheFile)
{
    // A fixed seed gives the same step-backs on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (UInt32 bufSize : {1u, 2u, 7u, 64u}) {
        // For a buffer of 7 the sizes are 0, 1, 6, 7, 8, 21 and 500. For a buffer of 1 every byte
        // needs its own refill.
        for (size_t size : {size_t(0), size_t(1), size_t(bufSize - 1), size_t(bufSize), size_t(bufSize + 1),
                            size_t(3 * bufSize), size_t(500)}) {
            const std::string data = Pattern(size);
            FSSpec spec = Make("r", data);
            PavFio *s = PavFioOpn(&spec, bufSize, 0, 0, nullptr, nullptr);
            ASSERT_NE(s, nullptr);
            std::string got;
            UInt8 b = 0;
            bool stepped = false;
            while (true) {
                const OSErr e = PavFioGtc(s, &b);
                if (e == eofErr)
                    break;
                ASSERT_EQ(e, noErr);
                // A byte just given back is not given back again, since the stream promises a
                // single step. Skipping the draw as well means that each byte is kept on its
                // second reading at the latest, so the loop ends.
                if (!stepped && rng() % 3 == 0) {
                    PavFioUgt(s, b);
                    stepped = true;
                    continue;
                }
                stepped = false;
                got.push_back(char(b));
            }
            EXPECT_EQ(got, data) << "buffer " << bufSize << " size " << size;
            // Each step back takes one off the count and the repeated read adds it again, so the
            // total is the file's size.
            EXPECT_EQ(s->transferred, size);
            EXPECT_EQ(PavFioCls(s), noErr);
        }
    }
}

// A stream over memory hands out what a stream over a file of the same
// bytes does, byte by byte with steps back and after seeks, across buffer
// ends (the memory stream's buffers are 32 KB or the length, if smaller).
TEST_F(FileStreams, AStreamOverMemoryReadsAsTheFileWould)
{
    std::mt19937 rng(11);
    for (size_t size : {size_t(0), size_t(1), size_t(kPavFioBufferSize - 1), size_t(kPavFioBufferSize),
                        size_t(kPavFioBufferSize + 1), size_t(3 * kPavFioBufferSize + 5)}) {
        const std::string data = Pattern(size);
        FSSpec spec = Make("m", data);
        PavFio *file = PavFioOpn(&spec, kPavFioBufferSize, 0, 0, nullptr, nullptr);
        // The memory stream is given a pointer and a length; data stays alive until both streams
        // are closed.
        PavFio *mem = PavFioOpnMem(data.data(), UInt32(data.size()));
        ASSERT_NE(file, nullptr);
        ASSERT_NE(mem, nullptr);
        EXPECT_EQ(mem->refNum, 0);
        // The bound gives 3 steps for the empty text and 6 for one byte; the large sizes stop at
        // 4000.
        for (int step = 0; step < 4000 && step < int(size) * 3 + 3; step++) {
            // One draw settles the step: 0 and 1 seek, 2 to 19 read and then step back, the rest
            // just read. Each step back thus follows a read of its own.
            const unsigned r = rng() % 100;
            if (r < 2) {
                // The target runs from 0 to size + 2, so some seeks go past the end, and there
                // both streams must give the same answer.
                const SInt32 to = SInt32(rng() % (size + 3));
                EXPECT_EQ(PavFioSek(mem, fsFromStart, to), PavFioSek(file, fsFromStart, to)) << to;
                continue;
            }
            UInt8 a = 0, b = 0;
            const OSErr ea = PavFioGtc(file, &a), eb = PavFioGtc(mem, &b);
            // A mismatch stops the test here, because streams out of step would fail on all that
            // follows.
            ASSERT_EQ(eb, ea) << "size " << size << " step " << step;
            ASSERT_EQ(b, a);
            if (ea == noErr && r < 20) {
                PavFioUgt(file, a);
                PavFioUgt(mem, b);
            }
        }
        // One byte more than there is, so the read must report eofErr and bring n down to the
        // size.
        UInt32 n = UInt32(size) + 1;
        std::string rest(n, '\0'), restMem(n, '\0');
        EXPECT_EQ(PavFioSek(mem, fsFromStart, 0), noErr);
        EXPECT_EQ(PavFioRed(mem, &n, restMem.data()), eofErr);
        EXPECT_EQ(restMem.substr(0, n), data);
        // One byte before the end exists unless the text is empty, where the target would be
        // position -1.
        EXPECT_EQ(PavFioSek(mem, fsFromLEOF, -1), size ? noErr : posErr);
        EXPECT_EQ(PavFioCls(file), noErr);
        EXPECT_EQ(PavFioCls(mem), noErr);
    }
}

TEST_F(FileStreams, WriteKeepsTheLastByteUntilTheFlush)
{
    FSSpec spec = Spec("w", fnfErr);
    ASSERT_EQ(FSpCreate(&spec, 0x51767574, 0x4D736773, 0), noErr);
    PavFio *s = PavFioOpn(&spec, kPavFioBufferSize, 1, 0, nullptr, nullptr);
    ASSERT_NE(s, nullptr);
    // One byte more than the buffer holds: the full buffer is written out during the call and the
    // last byte waits for the flush.
    const std::string data = Pattern(kPavFioBufferSize + 1);
    UInt32 count = UInt32(data.size());
    ASSERT_EQ(PavFioWrt(s, &count, data.data()), noErr);
    EXPECT_EQ(count, data.size());
    EXPECT_EQ(SlurpName("w"), data.substr(0, kPavFioBufferSize)) << "the full buffer went out at once";
    ASSERT_EQ(PavFioFrh(s), noErr);
    EXPECT_EQ(SlurpName("w"), data);
    EXPECT_EQ(s->transferred, data.size());
    EXPECT_EQ(PavFioCls(s), noErr);
    count = 3;
    // Writing to a null stream succeeds and leaves the count as it was.
    EXPECT_EQ(PavFioWrt(nullptr, &count, "abc"), noErr);
    EXPECT_EQ(count, 3u);
}

TEST_F(FileStreams, SeekDiscardsTheReadAhead)
{
    FSSpec spec = Make("seek", "0123456789");
    PavFio *s = PavFioOpn(&spec, kPavFioBufferSize, 0, 0, nullptr, nullptr);
    ASSERT_NE(s, nullptr);
    UInt8 b = 0;
    ASSERT_EQ(PavFioGtc(s, &b), noErr);
    // The first read has buffered the whole ten-byte file. If the seek kept that buffer's
    // position, the next byte would be '1' and not '6'.
    ASSERT_EQ(PavFioSek(s, fsFromStart, 6), noErr);
    ASSERT_EQ(PavFioGtc(s, &b), noErr);
    EXPECT_EQ(b, '6');
    ASSERT_EQ(PavFioSek(s, fsFromStart, 0), noErr);
    char buf[3];
    UInt32 n = 3;
    ASSERT_EQ(PavFioRed(s, &n, buf), noErr);
    EXPECT_EQ(std::string(buf, 3), "012");
    EXPECT_EQ(PavFioCls(s), noErr);
}

TEST_F(FileStreams, SeekOnAWriteStreamWritesFirst)
{
    FSSpec spec = Make("patch", "..........");
    PavFio *s = PavFioOpn(&spec, kPavFioBufferSize, 1, 0, nullptr, nullptr);
    ASSERT_NE(s, nullptr);
    UInt32 n = 3;
    ASSERT_EQ(PavFioWrt(s, &n, "abc"), noErr);
    // "abc" is still in the buffer here and belongs at 0 to 2, so it has to go out before the file
    // position moves to 8.
    ASSERT_EQ(PavFioSek(s, fsFromStart, 8), noErr);
    n = 2;
    ASSERT_EQ(PavFioWrt(s, &n, "yz"), noErr);
    EXPECT_EQ(PavFioCls(s), noErr);
    // Opening for writing does not empty the file: the dots at 3 to 7 remain. "yz" reaches the
    // file through the close, without a flush by the caller.
    EXPECT_EQ(SlurpName("patch"), "abc.....yz");
}

TEST_F(FileStreams, ResourceForkStreamsAndCallersBuffers)
{
    FSSpec spec = Spec("rf", fnfErr);
    ASSERT_EQ(FSpCreate(&spec, 0x51767574, 0x50726566, 0), noErr);
    // 100 bytes fill this buffer six times and leave 4 for the close to write. A write stream uses
    // one buffer, so the second is null.
    UInt8 own[16];
    PavFio *w = PavFioOpn(&spec, sizeof own, 1, 1, own, nullptr);
    ASSERT_NE(w, nullptr);
    const std::string data = Pattern(100);
    UInt32 n = UInt32(data.size());
    ASSERT_EQ(PavFioWrt(w, &n, data.data()), noErr);
    EXPECT_EQ(PavFioCls(w), noErr);
    EXPECT_EQ(SlurpName("rf"), "") << "the data fork stays empty";

    UInt8 b0[8], b1[8];
    PavFio *r = PavFioOpn(&spec, 8, 0, 1, b0, b1);
    ASSERT_NE(r, nullptr);
    std::string got(100, '\0');
    n = 100;
    // Asking for exactly what is left gives noErr; eofErr needs a request beyond the end. The
    // 8-byte buffers take many refills to serve this one call.
    ASSERT_EQ(PavFioRed(r, &n, got.data()), noErr);
    EXPECT_EQ(got, data);
    EXPECT_EQ(PavFioCls(r), noErr);  // the caller's buffers are not freed (the sanitizer would say)
}

// A read that fails is not the end of the file: the stream says which it
// was, and answers the failure again rather than reading on past a gap.
TEST_F(FileStreams, AFailedReadStopsTheStreamUntilItIsFlushed)
{
    const std::string data = Pattern(20);
    FSSpec spec = Make("fails", data);
    PavFio *s = PavFioOpn(&spec, 8, 0, 0, nullptr, nullptr);
    ASSERT_NE(s, nullptr);
    UInt8 b = 0;
    // Uses up the first buffer exactly, so the next byte needs a File Manager read.
    for (int i = 0; i < 8; i++)
        ASSERT_EQ(PavFioGtc(s, &b), noErr) << i;
    // The path goes away under the stream: its next File Manager read fails.
    ASSERT_EQ(FSClose(s->refNum), noErr);
    // The second round shows that the failure is remembered and repeated.
    for (int i = 0; i < 2; i++)
        EXPECT_EQ(PavFioGtc(s, &b), rfNumErr) << i;
    EXPECT_EQ(s->readError, rfNumErr);
    EXPECT_FALSE(s->endOfFile);
    EXPECT_EQ(s->transferred, 8u);
    char some[4];
    UInt32 n = sizeof some;
    EXPECT_EQ(PavFioRed(s, &n, some), rfNumErr);
    EXPECT_EQ(n, 0u);
    // Opened again and moved (which flushes), it reads on from there.
    ASSERT_EQ(FSpOpenDF(&spec, fsRdPerm, &s->refNum), noErr);
    // The new path goes straight into the stream's refNum, so the close at the end closes that
    // one. The seek clears the stored error and resumes at byte 8, just after the last byte
    // delivered.
    ASSERT_EQ(PavFioSek(s, fsFromStart, 8), noErr);
    EXPECT_EQ(s->readError, noErr);
    for (size_t i = 8; i < data.size(); i++) {
        ASSERT_EQ(PavFioGtc(s, &b), noErr) << i;
        EXPECT_EQ(b, UInt8(data[i])) << i;
    }
    EXPECT_EQ(PavFioGtc(s, &b), eofErr);
    // Reaching the end is kept apart from a failed read and leaves readError alone.
    EXPECT_EQ(s->readError, noErr);
    EXPECT_EQ(PavFioCls(s), noErr);
}

TEST_F(FileStreams, OpenFailures)
{
    FSSpec missing = Spec("missing", fnfErr);
    EXPECT_EQ(PavFioOpn(&missing, kPavFioBufferSize, 0, 0, nullptr, nullptr), nullptr);
    FSSpec file = Make("f", "x");
    // The file exists, so it is the mode that is refused: 0 and 1 are the accepted values.
    EXPECT_EQ(PavFioOpn(&file, kPavFioBufferSize, 2, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(PavFioOpn(&file, kPavFioBufferSize, -1, 0, nullptr, nullptr), nullptr);
}

// Why an open failed, and the code a caller reports for it: running out of
// memory for the stream or either of its buffers is the memory code, not the
// file error the caller names.
TEST_F(FileStreams, AnOpenThatRanOutOfMemorySaysSo)
{
    FSSpec file = Make("f", "x");
    FSSpec missing = Spec("missing", fnfErr);
    struct Case {
        const char *what;
        const FSSpec *spec;
        SInt16 mode;
        UInt32 failing;  // allocation made to fail, 0 none
        OSErr why;
        SInt16 code;  // for a caller's kErrOpenRead
    } cases[] = {
        {"the stream record", &file, 0, 1, memFullErr, kErrMemory},
        {"the first read buffer", &file, 0, 2, memFullErr, kErrMemory},
        {"the second read buffer", &file, 0, 3, memFullErr, kErrMemory},
        {"the write buffer", &file, 1, 2, memFullErr, kErrMemory},
        {"a missing file", &missing, 0, 0, fnfErr, kErrOpenRead},
        {"a bad mode", &file, 2, 0, paramErr, kErrOpenRead},
        {"opened", &file, 0, 0, noErr, kErrOpenRead},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The number picks which allocation of the open fails: the record is the first, then the
        // buffers. Null buffers are passed below so that those allocations take place.
        MemFalSet(c.failing, false);
        PavFio *s = PavFioOpn(c.spec, kPavFioBufferSize, c.mode, 0, nullptr, nullptr);
        // Read before the failure is switched off again, and both come ahead of the checks.
        const UInt32 hits = MemFalHit();
        MemFalSet(0, false);
        // One hit proves that the chosen allocation was really reached; without it a case could
        // pass with nothing having failed.
        EXPECT_EQ(hits, c.failing ? 1u : 0u);
        EXPECT_EQ(s != nullptr, c.why == noErr);
        // This leaves the reason in place, while PavFioOpnCod clears it, so it has to be asked
        // first.
        EXPECT_EQ(PavFioOpnErr(), c.why);
        EXPECT_EQ(PavFioOpnCod(kErrOpenRead), c.code);
        // Asked once, the reason is gone: a later failure that opened no
        // stream is the caller's own code.
        EXPECT_EQ(PavFioOpnCod(kErrOpenWrite), kErrOpenWrite);
        if (s) {
            EXPECT_EQ(PavFioCls(s), noErr);
        }
    }
}

}  // namespace
