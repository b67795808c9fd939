// The Sound Manager on the headless host: 'snd ' resources decoded (and
// damaged ones refused), sounds counted, channel commands run after the
// sound, the system beep.
#include "platform/services/sound.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host/headless_driver.h"
#include "platform/memory/memory.h"
#include "platform/host/host.h"
#include "platform/services/appearance.h"
#include "platform/threads/io_poll.h"

namespace {

// Resource data is big-endian whatever the host's byte order, so numbers go through PutU16BE and
// PutU32BE.
void put16(std::string &s, UInt16 v)
{
    char b[2];
    PutU16BE(b, v);
    s.append(b, 2);
}
void put32(std::string &s, UInt32 v)
{
    char b[4];
    PutU32BE(b, v);
    s.append(b, 4);
}

// A format-1 'snd ' with one sampled-synth modifier and a bufferCmd whose
// header follows the command list.
std::string sndResource(UInt8 encode, UInt32 rate, const std::string &samples, UInt32 channels = 1, UInt16 bits = 8)
{
    std::string s;
    put16(s, 1);  // format
    put16(s, 1);  // modifiers
    put16(s, 5);  // sampledSynth
    put32(s, 0);
    put16(s, 1);  // commands
    // The 0x8000 bit marks the command's last field as an offset from the start of the resource.
    put16(s, 0x8000 | 81);
    put16(s, 0);
    // Format, counts and modifier take 12 bytes and the one command takes 8, so the header begins
    // at byte 20. Adding a modifier or command here would move it.
    put32(s, 20);  // the header's offset
    put32(s, 0);   // samplePtr
    if (encode == 0x00) {
        put32(s, UInt32(samples.size()));
        // The rate is 16.16 fixed point, so whole hertz go in the upper half and must stay below
        // 65536.
        put32(s, rate << 16);
        put32(s, 0);
        put32(s, 0);
        s.push_back(char(encode));
        s.push_back(60);
    } else {
        // An extended header holds the channel count where the standard one holds the length; its
        // length follows later, counted in frames.
        put32(s, channels);
        put32(s, rate << 16);
        put32(s, 0);
        put32(s, 0);
        s.push_back(char(encode));
        s.push_back(60);
        // Eight bytes of 16-bit stereo, for example, give 8 / (2 * 16 / 8) = 2 frames.
        put32(s, UInt32(samples.size() / (channels * bits / 8)));  // frames
        s.append(10, '\0');                                        // AIFF rate
        put32(s, 0);
        put32(s, 0);
        put32(s, 0);
        put16(s, bits);
        put16(s, 0);
        put32(s, 0);
        put32(s, 0);
        put32(s, 0);
    }
    s += samples;
    return s;
}

// The caller owns the handle and releases it with DisposeHandle.
Handle toHandle(const std::string &s)
{
    Handle h = NewHandle(Size(s.size()));
    std::memcpy(*h, s.data(), s.size());
    return h;
}

class Sound : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("TOVANO_HOST", "headless", 1);
        HostStartDriver("headless");
    }
};

TEST_F(Sound, StandardAndExtendedHeadersDecode)
{
    std::string eight;
    for (int i = 0; i < 100; i++)
        eight.push_back(char(i % 2 ? 0xFF : 0x00));
    std::string snd = sndResource(0x00, 11025, eight);
    std::int16_t *pcm = nullptr;
    long count = 0, rate = 0;
    ASSERT_EQ(SndDecode(snd.data(), long(snd.size()), &pcm, &count, &rate), noErr);
    EXPECT_EQ(count, 100);
    EXPECT_EQ(rate, 11025);
    // 8-bit samples are unsigned around 128: 0x00 becomes (0 - 128) * 256 = -32768 and 0xFF
    // becomes 127 * 256 = 32512.
    EXPECT_EQ(pcm[0], -32768);
    EXPECT_EQ(pcm[1], 127 << 8);
    // The decoded buffer belongs to the caller and comes from malloc; it is freed before the next
    // decode overwrites the pointer.
    std::free(pcm);

    // 16-bit stereo, big-endian: the two channels mixed.
    std::string sixteen;
    put16(sixteen, 1000);
    put16(sixteen, 3000);
    put16(sixteen, UInt16(-2000));
    put16(sixteen, UInt16(-4000));
    snd = sndResource(0xFF, 44100, sixteen, 2, 16);
    ASSERT_EQ(SndDecode(snd.data(), long(snd.size()), &pcm, &count, &rate), noErr);
    // count is in frames, not single samples. Mixing takes the mean of the channels: (1000 + 3000)
    // / 2 = 2000 and (-2000 - 4000) / 2 = -3000.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(pcm[0], 2000);
    EXPECT_EQ(pcm[1], -3000);
    std::free(pcm);
}

TEST_F(Sound, DamagedResourcesAreRefused)
{
    std::string good = sndResource(0x00, 22050, std::string(64, '\x80'));
    std::int16_t *pcm = nullptr;
    long count = 0, rate = 0;
    // The cuts fall inside the modifier count, just before the command, inside the sample header,
    // and one byte short of the full sample data.
    for (size_t cut : {size_t(3), size_t(12), size_t(30), good.size() - 1}) {
        std::string bad = good.substr(0, cut);
        EXPECT_NE(SndDecode(bad.data(), long(bad.size()), &pcm, &count, &rate), noErr) << cut;
        EXPECT_EQ(pcm, nullptr);
    }
    std::string compressed = sndResource(0xFE, 22050, std::string(64, '\0'));
    EXPECT_EQ(SndDecode(compressed.data(), long(compressed.size()), &pcm, &count, &rate), badFormat);
    std::string other = good;
    // Byte 1 is the low byte of the format number, which turns 1 into 3.
    other[1] = 3;
    EXPECT_EQ(SndDecode(other.data(), long(other.size()), &pcm, &count, &rate), badFormat);
    // A length far beyond the data.
    std::string lying = good;
    // Byte 24 is the high byte of the sample count, so 64 becomes 0x7F000040. The layout is still
    // valid, which is why the answer is resProblem and not badFormat.
    lying[24] = '\x7F';
    EXPECT_EQ(SndDecode(lying.data(), long(lying.size()), &pcm, &count, &rate), resProblem);
}

int gCallbacks = 0;
void disposeOnCallback(SndChannelPtr chan, SndCommand *cmd)
{
    // 13 is the value the test puts into its callBackCmd, so the count confirms that the parameter
    // arrives unchanged.
    if (cmd->param1 == 13) {
        gCallbacks++;
        EXPECT_EQ(SndDisposeChannel(chan, kTrue), noErr);
    }
}

TEST_F(Sound, AsynchronousPlayRunsTheCallbackThatDisposesTheChannel)
{
    // 2205 samples at 22050 Hz last a tenth of a second, and 0x80 is the midpoint, so the sound is
    // silent.
    Handle snd = toHandle(sndResource(0x00, 22050, std::string(2205, '\x80')));
    SndChannelPtr chan = nullptr;
    ASSERT_EQ(SndNewChannel(&chan, sampledSynth, 0, NewSndCallBackUPP(disposeOnCallback)), noErr);
    // The count runs on across tests, so the check is on the difference.
    long plays = SndPlayCount();
    gCallbacks = 0;
    ASSERT_EQ(SndPlay(chan, snd, kTrue), noErr);
    EXPECT_EQ(SndPlayCount(), plays + 1);
    SndCommand cb{callBackCmd, 13, 0};
    ASSERT_EQ(SndDoCommand(chan, &cb, kFalse), noErr);
    EXPECT_EQ(gCallbacks, 0) << "not inside SndDoCommand";
    // The callback runs from the poll loop. Ten turns at most keep a lost callback from hanging
    // the test.
    for (int i = 0; i < 10 && gCallbacks == 0; i++)
        IOPollRun(0);
    EXPECT_EQ(gCallbacks, 1);
    // The channel is already gone, disposed of by the callback; the sound handle is still the
    // test's own.
    DisposeHandle(snd);
}

TEST_F(Sound, SysBeepAndThemeSoundsAreCounted)
{
    long beeps = HostHeadless()->beepCount();
    SysBeep(30);
    EXPECT_EQ(HostHeadless()->beepCount(), beeps + 1);
    long plays = SndPlayCount();
    EXPECT_EQ(PlayThemeSound(kThemeSoundAlertClose), noErr);
    EXPECT_EQ(SndPlayCount(), plays + 1);
    // A drag sound stays current from Begin until End, whereas a plain theme sound adds to the
    // play count.
    EXPECT_EQ(BeginThemeDragSound(kThemeDragSoundScrollBar), noErr);
    EXPECT_EQ(ThemeDragSoundPlaying(), kThemeDragSoundScrollBar);
    EXPECT_EQ(EndThemeDragSound(), noErr);
    EXPECT_EQ(ThemeDragSoundPlaying(), kThemeDragSoundNone);
    EXPECT_EQ(SndPlay(nullptr, nullptr, kFalse), nilHandleErr);
    EXPECT_EQ(SndDoCommand(nullptr, nullptr, kFalse), badChannel);
}

}  // namespace
