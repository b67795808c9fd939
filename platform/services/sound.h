// Sound Manager: SysBeep, sound channels and 'snd ' resources, played
// through SDL audio when the host is the sdl2 one.  On the headless host, and
// when no audio device can be opened, sounds are silent and take no time; they
// are still parsed and counted, and the commands queued after them (callBackCmd)
// still run, at the next I/O poll.
//
// 'snd ' resources of format 1 and 2 are read: the bufferCmd or soundCmd
// with its sound header (standard 8-bit, or extended 8- and 16-bit, any
// number of channels, mixed to mono).  Compressed headers are refused
// (badFormat).  Every offset and length is checked against the resource.
#pragma once

#include <cstdint>

#include "platform/memory/memory.h"
#include "platform/toolbox_types.h"

enum : OSErr {
    badChannel = -205,
    badFormat = -206,
    notEnoughHardwareErr = -201,
    queueFull = -203,
    resProblem = -204,
};

enum : UInt16 {
    nullCmd = 0,
    quietCmd = 3,
    flushCmd = 4,
    waitCmd = 10,
    callBackCmd = 13,
    soundCmd = 80,
    bufferCmd = 81,
};
constexpr UInt16 dataOffsetFlag = 0x8000;
constexpr SInt16 sampledSynth = 5;

struct SndCommand {
    UInt16 cmd;
    SInt16 param1;
    std::intptr_t param2;  // pointer-sized (the original kept 32 bits)
};

struct SndChannel;
using SndChannelPtr = SndChannel *;
using SndCallBackProcPtr = void (*)(SndChannelPtr chan, SndCommand *cmd);
using SndCallBackUPP = SndCallBackProcPtr;
SndCallBackUPP NewSndCallBackUPP(SndCallBackProcPtr proc);
void DisposeSndCallBackUPP(SndCallBackUPP upp);

struct SndChannel {
    SndChannelPtr nextChan;
    Ptr firstMod;
    SndCallBackUPP callBack;
    std::intptr_t userInfo;
    struct ChannelState *state;  // the Sound Manager's own
};

// The system alert sound; the host's beep (counted by the headless host).
void SysBeep(SInt16 duration);

// A new channel (chan NULL: allocated here).  synth and init are accepted
// and ignored (every channel plays sampled sound).
[[nodiscard]] OSErr SndNewChannel(SndChannelPtr *chan, SInt16 synth, long init, SndCallBackUPP userRoutine);
// Stops (quietNow) or waits for the queued sounds, then frees the channel
// (when SndNewChannel allocated it).
[[nodiscard]] OSErr SndDisposeChannel(SndChannelPtr chan, Boolean quietNow);
// Plays a 'snd ' resource handle: on the channel (async: returns at once,
// the channel's later commands wait for the sound) or, with no channel, on a
// temporary one, waiting until it ends.
[[nodiscard]] OSErr SndPlay(SndChannelPtr chan, Handle sndHandle, Boolean async);
// Queues a command (callBackCmd calls the channel's procedure when the queue
// reaches it; quietCmd and flushCmd stop and empty the queue).
[[nodiscard]] OSErr SndDoCommand(SndChannelPtr chan, const SndCommand *cmd, Boolean noWait);
// Runs a command at once.
[[nodiscard]] OSErr SndDoImmediate(SndChannelPtr chan, const SndCommand *cmd);

// The sampled sound of a 'snd ' resource as 16-bit mono samples at `rate`
// (Hz); badFormat / resProblem for data that cannot be played.
[[nodiscard]] OSErr SndDecode(const void *data, long size, std::int16_t **samples, long *count, long *rate);

// For tests: sounds started since the start (SndPlay and theme sounds).
long SndPlayCount();
// Plays PCM samples (16-bit mono) through the host's audio, or counts them
// silently; answers their length in milliseconds.
UInt32 SndPlaySamples(const std::int16_t *samples, long count, long rate);
