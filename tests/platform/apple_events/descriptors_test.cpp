// Descriptors, lists, records and Apple events: round trips, coercions and
// damaged data.
#include "platform/apple_events/apple_events.h"

#include "platform/files/aliases.h"
#include "platform/files/files.h"
#include "tests/platform/services/desktop_sandbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Returns the descriptor's bytes as they are, embedded zeros included, because the string is sized
// from AEGetDescDataSize before AEGetDescData fills it. For a list these are the flattened bytes
// that AECreateDesc can turn back into a list.
std::string DataOf(const AEDesc &d)
{
    std::string s(size_t(AEGetDescDataSize(&d)), '\0');
    EXPECT_EQ(AEGetDescData(&d, s.data(), Size(s.size())), noErr);
    return s;
}

TEST(Descriptors, ListRoundTripKeepsEveryItemAndType)
{
    AEDescList list;
    // The nullptr and 0 mean the items share no common prefix; false asks for a plain list, where
    // true would make a keyed record.
    ASSERT_EQ(AECreateList(nullptr, 0, false, &list), noErr);
    EXPECT_EQ(list.descriptorType, typeAEList);
    const char text[] = "mailto:joe@example.org";
    SInt32 number = -123456;
    SInt16 small = 42;
    // Index 0 appends, so this becomes item 1 and the number after it item 2.
    ASSERT_EQ(AEPutPtr(&list, 0, typeChar, text, Size(std::strlen(text))), noErr);
    ASSERT_EQ(AEPutPtr(&list, 0, typeSInt32, &number, sizeof number), noErr);
    ASSERT_EQ(AEPutPtr(&list, 3, typeSInt16, &small, sizeof small), noErr);  // count + 1 appends
    AEDescList inner;
    ASSERT_EQ(AECreateList(nullptr, 0, false, &inner), noErr);
    ASSERT_EQ(AEPutPtr(&inner, 0, typeChar, "in", 2), noErr);
    // The outer list must hold its own copy: inner is disposed on the next line, yet item 4 is
    // still read back with its one entry further down.
    ASSERT_EQ(AEPutDesc(&list, 0, &inner), noErr);
    EXPECT_EQ(AEDisposeDesc(&inner), noErr);
    // With four items, 5 is the highest index a put may use. 9 would leave a gap, so it is refused
    // and the count stays at 4.
    EXPECT_EQ(AEPutPtr(&list, 9, typeChar, "x", 1), errAEIllegalIndex);

    long count = 0;
    ASSERT_EQ(AECountItems(&list, &count), noErr);
    EXPECT_EQ(count, 4);

    // Through the flattened bytes and back, as a forwarded event travels.
    AEDescList copy;
    std::string flat = DataOf(list);
    ASSERT_EQ(AECreateDesc(typeAEList, flat.data(), Size(flat.size()), &copy), noErr);

    char buf[64] = {};
    DescType type;
    Size size;
    // Starts at 1 so that the check for 0 proves the call wrote it; items of a plain list have no
    // keyword.
    AEKeyword key = 1;
    // typeWildCard takes the item in whatever type it was stored, so the type check below tests
    // the stored type and not a coercion.
    ASSERT_EQ(AEGetNthPtr(&copy, 1, typeWildCard, &key, &type, buf, sizeof buf, &size), noErr);
    EXPECT_EQ(key, 0u);
    EXPECT_EQ(type, typeChar);
    EXPECT_EQ(std::string(buf, size_t(size)), text);
    SInt32 n = 0;
    ASSERT_EQ(AEGetNthPtr(&copy, 2, typeSInt32, nullptr, &type, &n, sizeof n, &size), noErr);
    EXPECT_EQ(n, number);
    SInt16 s = 0;
    ASSERT_EQ(AEGetNthPtr(&copy, 3, typeSInt16, nullptr, &type, &s, sizeof s, &size), noErr);
    EXPECT_EQ(s, 42);
    AEDesc nested;
    ASSERT_EQ(AEGetNthDesc(&copy, 4, typeAEList, nullptr, &nested), noErr);
    ASSERT_EQ(AECountItems(&nested, &count), noErr);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(AEDisposeDesc(&nested), noErr);

    // A short buffer gets the head, and the whole size is still told.
    char two[2];
    ASSERT_EQ(AEGetNthPtr(&copy, 1, typeChar, nullptr, &type, two, sizeof two, &size), noErr);
    // The text has 22 characters: size reports 22 although two bytes were copied.
    EXPECT_EQ(size, Size(std::strlen(text)));
    EXPECT_EQ(std::string(two, 2), "ma");

    // Replace, delete, bad indexes.
    ASSERT_EQ(AEPutPtr(&copy, 1, typeChar, "new", 3), noErr);
    ASSERT_EQ(AESizeOfNthItem(&copy, 1, &type, &size), noErr);
    EXPECT_EQ(size, 3);
    // Later items move down to close the gap: the small number becomes item 2 and the nested list
    // item 3, which puts index 4 past the end.
    ASSERT_EQ(AEDeleteItem(&copy, 2), noErr);
    ASSERT_EQ(AECountItems(&copy, &count), noErr);
    EXPECT_EQ(count, 3);
    // Reading counts from 1, so 0 is an error here, although a put takes it to mean append.
    EXPECT_EQ(AEGetNthPtr(&copy, 0, typeWildCard, nullptr, &type, buf, sizeof buf, &size), errAEIllegalIndex);
    EXPECT_EQ(AEGetNthPtr(&copy, 4, typeWildCard, nullptr, &type, buf, sizeof buf, &size), errAEIllegalIndex);

    EXPECT_EQ(AEDisposeDesc(&copy), noErr);
    EXPECT_EQ(AEDisposeDesc(&list), noErr);
    // Disposing also resets the caller's descriptor, leaving no stale handle behind.
    EXPECT_EQ(list.descriptorType, typeNull);
    EXPECT_EQ(list.dataHandle, nullptr);
}

// Builds a descriptor from each row, coerces it, and brings the result back to a long for
// comparison with the value that went in.
TEST(Descriptors, NumbersCoerceWhenTheyFit)
{
    // 70000 is above the SInt16 limit of 32767, so that row expects a refusal and not the
    // truncated 4464. The -5 row checks that widening keeps the sign.
    struct Case {
        DescType from;
        long value;
        DescType to;
        bool fits;
    } cases[] = {
        {typeSInt32, 300, typeSInt16, true}, {typeSInt32, 70000, typeSInt16, false}, {typeSInt16, -5, typeSInt32, true},
        {typeSInt32, 0, typeBoolean, true},  {typeBoolean, 1, typeSInt32, true},     {typeSInt32, 7, typeChar, false},
    };
    for (const Case &c : cases) {
        AEDesc d;
        // The value is prepared in all three widths so that p can point at a variable of exactly
        // the source type. The truncated copies do no harm, since the type in the row decides
        // which one is used.
        SInt32 l = SInt32(c.value);
        SInt16 s = SInt16(c.value);
        UInt8 b = UInt8(c.value);
        const void *p = c.from == typeSInt32   ? static_cast<const void *>(&l)
                        : c.from == typeSInt16 ? static_cast<const void *>(&s)
                                               : static_cast<const void *>(&b);
        // Must agree with the choice of p above: the size tells AECreateDesc how many bytes to
        // take from it.
        Size n = c.from == typeSInt32 ? 4 : c.from == typeSInt16 ? 2 : 1;
        ASSERT_EQ(AECreateDesc(c.from, p, n, &d), noErr);
        AEDesc out;
        OSErr err = AECoerceDesc(&d, c.to, &out);
        if (!c.fits) {
            EXPECT_EQ(err, errAECoercionFail) << c.value;
        } else {
            ASSERT_EQ(err, noErr) << c.value;
            EXPECT_EQ(out.descriptorType, c.to);
            long back = 0;
            // The bytes are copied into a variable of the target type with memcpy, since a
            // string's buffer promises no alignment for wider integers.
            std::string bytes = DataOf(out);
            if (c.to == typeSInt16) {
                SInt16 v;
                std::memcpy(&v, bytes.data(), 2);
                back = v;
            } else if (c.to == typeSInt32) {
                SInt32 v;
                std::memcpy(&v, bytes.data(), 4);
                back = v;
            } else {
                back = bytes[0] ? 1 : 0;
            }
            // A Boolean keeps just zero or non-zero, so the expected value is reduced the same way
            // before comparing.
            EXPECT_EQ(back, c.to == typeBoolean ? (c.value != 0) : c.value);
        }
        // Runs for refused coercions too, so the test relies on AECoerceDesc leaving out fit to
        // dispose when it fails.
        EXPECT_EQ(AEDisposeDesc(&out), noErr);
        EXPECT_EQ(AEDisposeDesc(&d), noErr);
    }
}

TEST(Descriptors, RecordsAndEventsKeepKeysAndAttributes)
{
    ProcessSerialNumber self{0, kCurrentProcess};
    AEAddressDesc target;
    // The event is used long after this address is disposed, so it must not depend on the caller's
    // descriptor.
    ASSERT_EQ(AECreateDesc(typeProcessSerialNumber, &self, sizeof self, &target), noErr);
    AppleEvent e;
    ASSERT_EQ(AECreateAppleEvent(kInternetEventClass, kAEGetURL, &target, kAutoGenerateReturnID, kAnyTransactionID, &e),
              noErr);
    EXPECT_EQ(AEDisposeDesc(&target), noErr);
    ASSERT_EQ(AEPutParamPtr(&e, keyDirectObject, typeChar, "mailto:a@b", 10), noErr);
    ASSERT_EQ(AEPutParamPtr(&e, keyDirectObject, typeChar, "mailto:c@d", 10), noErr);  // replaces

    AEEventClass c = 0;
    AEEventID i = 0;
    DescType t;
    Size size;
    ASSERT_EQ(AEGetAttributePtr(&e, keyEventClassAttr, typeType, &t, &c, sizeof c, &size), noErr);
    ASSERT_EQ(AEGetAttributePtr(&e, keyEventIDAttr, typeType, &t, &i, sizeof i, &size), noErr);
    EXPECT_EQ(c, kInternetEventClass);
    EXPECT_EQ(i, kAEGetURL);
    AEReturnID rid = 0;
    ASSERT_EQ(AEGetAttributePtr(&e, keyReturnIDAttr, typeSInt16, &t, &rid, sizeof rid, &size), noErr);
    // The kAutoGenerateReturnID placeholder must have been replaced by a real ID, which is what
    // ties a later answer to its request.
    EXPECT_NE(rid, 0);
    EXPECT_NE(rid, kAutoGenerateReturnID);

    long count;
    ASSERT_EQ(AECountItems(&e, &count), noErr);
    // One, because the second put replaced the first and attributes such as the class and ID are
    // not counted as parameters.
    EXPECT_EQ(count, 1);
    char url[32];
    ASSERT_EQ(AEGetParamPtr(&e, keyDirectObject, typeChar, &t, url, sizeof url, &size), noErr);
    EXPECT_EQ(std::string(url, size_t(size)), "mailto:c@d");
    // A single value asked for as a list is a one-item list.
    AEDescList list;
    ASSERT_EQ(AEGetParamDesc(&e, keyDirectObject, typeAEList, &list), noErr);
    ASSERT_EQ(AECountItems(&list, &count), noErr);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(AEDisposeDesc(&list), noErr);
    // A missing keyword has its own error, unlike a bad list index, which gives errAEIllegalIndex.
    EXPECT_EQ(AEGetParamPtr(&e, keyErrorNumber, typeSInt32, &t, url, sizeof url, &size), errAEDescNotFound);
    ASSERT_EQ(AEDeleteParam(&e, keyDirectObject), noErr);
    EXPECT_EQ(AEDeleteParam(&e, keyDirectObject), errAEDescNotFound);

    AERecord rec;
    ASSERT_EQ(AECreateList(nullptr, 0, true, &rec), noErr);
    SInt32 v = 9;
    ASSERT_EQ(AEPutKeyPtr(&rec, keyErrorNumber, typeSInt32, &v, sizeof v), noErr);
    SInt16 back = 0;
    // Stored in 32 bits and asked for in 16: the get coerces on the way out, and 9 fits.
    ASSERT_EQ(AEGetKeyPtr(&rec, keyErrorNumber, typeSInt16, &t, &back, sizeof back, &size), noErr);
    EXPECT_EQ(back, 9);
    // Attributes belong to Apple events; a plain record has parameters but no place for them.
    EXPECT_EQ(AEPutAttributePtr(&rec, keyErrorNumber, typeSInt32, &v, sizeof v), errAEWrongDataType);
    AEDesc text;
    ASSERT_EQ(AECreateDesc(typeChar, "abc", 3, &text), noErr);
    EXPECT_EQ(AECountItems(&text, &count), errAEWrongDataType);
    EXPECT_EQ(AEDisposeDesc(&text), noErr);
    EXPECT_EQ(AEDisposeDesc(&rec), noErr);
    EXPECT_EQ(AEDisposeDesc(&e), noErr);
}

// Every truncation and a few corruptions of a valid list's bytes are either
// refused as damaged or read safely; none reads out of bounds (the sanitizer
// would say so).
TEST(Descriptors, DamagedBytesAreRefused)
{
    AEDescList list;
    ASSERT_EQ(AECreateList(nullptr, 0, false, &list), noErr);
    ASSERT_EQ(AEPutPtr(&list, 0, typeChar, "hello", 5), noErr);
    ASSERT_EQ(AEPutPtr(&list, 0, typeChar, "world!", 6), noErr);
    std::string flat = DataOf(list);
    EXPECT_EQ(AEDisposeDesc(&list), noErr);
    // Each pass keeps a proper prefix of the list, from one byte up to one short of the whole, so
    // cuts fall inside the header, the item headers and the text.
    for (size_t cut = 1; cut < flat.size(); cut++) {
        AEDesc d;
        EXPECT_EQ(AECreateDesc(typeAEList, flat.data(), Size(cut), &d), errAECorruptData) << cut;
    }
    std::string huge = flat;
    huge[0] = char(0x7F);  // an item count that cannot fit
    AEDesc d;
    EXPECT_EQ(AECreateDesc(typeAEList, huge.data(), Size(huge.size()), &d), errAECorruptData);
    std::string longItem = flat;
    // 0x40 in the top byte of a 32-bit size is 0x40000000, or 1,073,741,824 bytes, far more than
    // the string holds.
    longItem[12] = char(0x40);  // the first item's size claims 1 GB
    EXPECT_EQ(AECreateDesc(typeAEList, longItem.data(), Size(longItem.size()), &d), errAECorruptData);
    EXPECT_EQ(AECreateDesc(typeAppleEvent, "\0\0\0\xff", 4, &d), errAECorruptData);
}

TEST(Descriptors, FileDescriptorsCoerceAmongThemselves)
{
    DesktopSandbox desk;
    std::string path = desk.Write("docs/Letter one.txt", "hello");
    FSSpec expected;
    ASSERT_EQ(PathToFSSpec(path.c_str(), &expected), noErr);

    // The space in the file name is escaped as %20, so the coercion has to decode the URL before
    // it can find the file.
    std::string url = "file://" + desk.root + "/docs/Letter%20one.txt";
    AEDesc furl;
    ASSERT_EQ(AECreateDesc(typeFileURL, url.data(), Size(url.size()), &furl), noErr);
    AEDesc fss, alias, again;
    ASSERT_EQ(AECoerceDesc(&furl, typeFSS, &fss), noErr);
    FSSpec spec;
    ASSERT_EQ(AEGetDescData(&fss, &spec, sizeof spec), noErr);
    EXPECT_EQ(spec.parID, expected.parID);
    // An FSSpec name is a Pascal string: byte 0 holds the length, here 14, and the text starts at
    // byte 1.
    EXPECT_EQ(std::string(reinterpret_cast<char *>(spec.name + 1), spec.name[0]), "Letter one.txt");

    // From here the chain runs FSSpec to alias to URL, and must end with the same bytes it began
    // with, the %20 escape included.
    ASSERT_EQ(AECoerceDesc(&fss, typeAlias, &alias), noErr);
    ASSERT_EQ(AECoerceDesc(&alias, typeFileURL, &again), noErr);
    EXPECT_EQ(DataOf(again), url);

    // A file that is not there cannot be named as an FSSpec.
    std::string gone = "file://" + desk.root + "/docs/missing/x.txt";
    AEDesc bad, out;
    ASSERT_EQ(AECreateDesc(typeFileURL, gone.data(), Size(gone.size()), &bad), noErr);
    // The folder docs/missing does not exist either. Any error will do, as the test does not fix
    // which one.
    EXPECT_NE(AECoerceDesc(&bad, typeFSS, &out), noErr);
    std::string notFile = "http://example.org/";
    AEDesc web;
    // Creating the descriptor succeeds because the type is taken on trust; the http scheme is
    // noticed when it is coerced.
    ASSERT_EQ(AECreateDesc(typeFileURL, notFile.data(), Size(notFile.size()), &web), noErr);
    EXPECT_EQ(AECoerceDesc(&web, typeFSS, &out), errAECoercionFail);
    // out is left off this list because both coercions into it are expected to fail.
    for (AEDesc *d : {&furl, &fss, &alias, &again, &bad, &web})
        EXPECT_EQ(AEDisposeDesc(d), noErr);
}

}  // namespace
