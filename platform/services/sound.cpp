// Sound Manager on SDL audio.
#include "platform/services/sound.h"

#include <SDL.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/threads/io_poll.h"
#include "platform/memory/memory.h"

// A channel's private part: made by SndNewChannel, deleted by freeChannel(), which sets the
// channel's state pointer back to NULL. Commands leave the queue in order and only while
// busyUntilMs is not in the future; 0 means idle.
struct ChannelState {
    std::deque<SndCommand> queue;
    bool ownRecord = false;
    bool running = false;    // inside run()
    bool disposed = false;   // disposed while running
    UInt32 busyUntilMs = 0;  // the sound playing ends then
    int timer = -1;          // fires when it ends
};

namespace {

long gPlays = 0;
SDL_AudioDeviceID gDevice = 0;
bool gAudioTried = false;
constexpr int kRate = 44100;

UInt32 nowMs() { return HostMilliseconds(); }

// Opens the device at the first sound. gAudioTried is set before anything can fail, so a failed
// attempt is remembered as 0 and is not repeated for later sounds.
SDL_AudioDeviceID audioDevice()
{
    if (gAudioTried)
        return gDevice;
    gAudioTried = true;
    if (std::strcmp(Host()->name(), "sdl2") != 0)
        return 0;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return 0;
    SDL_AudioSpec want{}, have{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    // No format changes are allowed (the last argument), so SDL converts if the hardware differs
    // and callers can count on kRate, 16 bits and mono. A device opens paused, hence the unpause
    // that follows.
    gDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (gDevice)
        SDL_PauseAudioDevice(gDevice, 0);
    return gDevice;
}

void run(SndChannelPtr chan);

void timerFired(int fd, short, void *context)
{
    // The expiration count must be read, or the descriptor stays readable and the poll calls this
    // again. Clearing busyUntilMs ends the wait even if nowMs() is still just short of the end
    // time.
    UInt64 expirations;
    ssize_t got = read(fd, &expirations, sizeof expirations);
    (void)got;
    auto *chan = static_cast<SndChannelPtr>(context);
    chan->state->busyUntilMs = 0;
    run(chan);
}

void deferredRun(void *context) { run(static_cast<SndChannelPtr>(context)); }

// Arranges for run() to be called later from the I/O poll: by the timer while a sound is playing,
// otherwise by a deferred call. It never runs a command itself, so callbacks do not fire inside
// the caller's SndDoCommand.
void schedule(SndChannelPtr chan)
{
    ChannelState *s = chan->state;
    UInt32 now = nowMs();
    if (s->busyUntilMs > now) {
        if (s->timer < 0) {
            s->timer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
            if (s->timer >= 0 && IOPollAdd(s->timer, POLLIN, timerFired, chan) != noErr) {
                close(s->timer);
                s->timer = -1;
            }
        }
        if (s->timer >= 0) {
            // One shot, as the interval stays zero. The wait is at least 1 ms here, which matters
            // because a zero value would disarm the timer; 1500 ms becomes 1 s and 500000000 ns.
            itimerspec t{};
            UInt32 wait = s->busyUntilMs - now;
            t.it_value.tv_sec = wait / 1000;
            t.it_value.tv_nsec = long(wait % 1000) * 1000000L;
            timerfd_settime(s->timer, 0, &t, nullptr);
            return;
        }
        s->busyUntilMs = 0;  // no timer: treat the sound as over
    }
    (void)IOPollDefer(deferredRun, chan);  // memFullErr at worst: the channel's callback is not run
}

void freeChannel(SndChannelPtr chan)
{
    ChannelState *s = chan->state;
    // The deferred call and the timer both hold the channel pointer, so they go before the memory
    // does. The ownRecord flag is likewise copied out before its state is deleted.
    IOPollCancelDeferred(deferredRun, chan);
    if (s->timer >= 0) {
        IOPollRemove(s->timer);
        close(s->timer);
    }
    bool own = s->ownRecord;
    delete s;
    chan->state = nullptr;
    if (own)
        delete chan;
}

// Runs the queued commands until a sound keeps the channel busy.
void run(SndChannelPtr chan)
{
    ChannelState *s = chan->state;
    // A callback can lead back here while the loop below is active; the outer call then carries on
    // with the queue.
    if (!s || s->running)
        return;
    s->running = true;
    while (!s->queue.empty() && s->busyUntilMs <= nowMs() && !s->disposed) {
        // The command is copied and removed before the callback, which may itself add to the queue
        // or clear it.
        SndCommand cmd = s->queue.front();
        s->queue.pop_front();
        // Commands other than these two are dropped without effect. A waitCmd with param1 2000
        // keeps the channel busy for 1000 ms, which ends the loop.
        if (cmd.cmd == callBackCmd && chan->callBack)
            chan->callBack(chan, &cmd);
        else if (cmd.cmd == waitCmd)
            s->busyUntilMs = nowMs() + UInt32(std::max<int>(0, cmd.param1)) / 2;  // half-milliseconds
    }
    s->running = false;
    // A callback disposed of the channel; SndDisposeChannel left the freeing to this point because
    // the loop was still using the state.
    if (s->disposed) {
        freeChannel(chan);
        return;
    }
    if (!s->queue.empty())
        schedule(chan);
}

}  // namespace

SndCallBackUPP NewSndCallBackUPP(SndCallBackProcPtr proc) { return proc; }
void DisposeSndCallBackUPP(SndCallBackUPP) {}

void SysBeep(SInt16) { Host()->beep(); }

long SndPlayCount() { return gPlays; }

UInt32 SndPlaySamples(const std::int16_t *samples, long count, long rate)
{
    // Counted before any check, so silent and empty sounds count too. The 0 returned without a
    // device makes callers wait for nothing.
    gPlays++;
    if (!samples || count <= 0 || rate <= 0)
        return 0;
    SDL_AudioDeviceID dev = audioDevice();
    if (!dev)
        return 0;
    // Resample to the device's rate (linear).
    long out = long(double(count) * kRate / double(rate));
    std::vector<std::int16_t> pcm(size_t(std::max<long>(out, 1)));
    for (long i = 0; i < out; i++) {
        // Position of output sample i in the input: at 22050 Hz, i = 3 gives 1.5, halfway between
        // input samples 1 and 2.
        double at = double(i) * double(rate) / kRate;
        long j = long(at);
        double f = at - double(j);
        // Both indexes stop at the last sample, so the end of the sound is held rather than read
        // past.
        int a = samples[std::min(j, count - 1)], b = samples[std::min(j + 1, count - 1)];
        pcm[size_t(i)] = std::int16_t(a + (b - a) * f);
    }
    // SDL copies the data, so the vector may go away on return.
    SDL_QueueAudio(dev, pcm.data(), Uint32(pcm.size() * sizeof(std::int16_t)));
    return UInt32(double(count) * 1000.0 / double(rate));
}

// On success the caller owns the samples and releases them with free(). Once the arguments are
// accepted, every failure leaves the samples pointer NULL.
OSErr SndDecode(const void *data, long size, std::int16_t **samples, long *count, long *rate)
{
    const auto *p = static_cast<const UInt8 *>(data);
    if (!p || !samples || !count || !rate || size < 6)
        return badFormat;
    *samples = nullptr;
    long at = 0;
    UInt16 format = GetU16BE(p);
    if (format == 1) {
        UInt16 mods = GetU16BE(p + 2);
        // Format 1 has a count of 6-byte entries before the commands: one entry puts the command
        // count at byte 10.
        at = 4 + long(mods) * 6;
    } else if (format == 2) {
        at = 4;
    } else {
        return badFormat;
    }
    if (at + 2 > size)
        return resProblem;
    UInt16 commands = GetU16BE(p + at);
    at += 2;
    long header = -1;
    // Commands take 8 bytes, with the parameter used as the header's offset in the last four. The
    // first sound command wins, with or without dataOffsetFlag.
    for (UInt16 i = 0; i < commands; i++, at += 8) {
        if (at + 8 > size)
            return resProblem;
        UInt16 cmd = GetU16BE(p + at);
        if ((cmd & ~dataOffsetFlag) == bufferCmd || (cmd & ~dataOffsetFlag) == soundCmd) {
            header = long(GetU32BE(p + at + 4));
            break;
        }
    }
    if (header < 0 || header + 22 > size)
        return resProblem;
    const UInt8 *h = p + header;
    // The number of samples in a standard header, but the channel count in an extended one. The
    // rate after it is 16.16 fixed point, so 0x56220000 gives 22050.
    UInt32 length = GetU32BE(h + 4);
    *rate = long(GetU32BE(h + 8) >> 16);
    UInt8 encode = h[20];
    std::vector<std::int16_t> out;
    if (encode == 0x00) {
        long start = header + 22;
        // Compared with the room left instead of adding to start, so a huge length cannot
        // overflow.
        if (length > UInt32(size - start))
            return resProblem;
        out.resize(length);
        // Unsigned bytes centred on 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
        for (UInt32 i = 0; i < length; i++)
            out[i] = std::int16_t((int(p[start + long(i)]) - 128) << 8);
    } else if (encode == 0xFF) {
        if (header + 64 > size)
            return resProblem;
        UInt32 channels = std::max<UInt32>(1, length);
        UInt32 frames = GetU32BE(h + 22);
        UInt16 bits = GetU16BE(h + 48);
        long start = header + 64;
        if (channels > 8 || (bits != 8 && bits != 16))
            return badFormat;
        // Computed in 64 bits: 32-bit frames times at most 8 channels and 2 bytes cannot overflow.
        UInt64 bytes = UInt64(frames) * channels * (bits / 8);
        if (bytes > UInt64(size - start))
            return resProblem;
        out.resize(frames);
        for (UInt32 f = 0; f < frames; f++) {
            // The channels are interleaved; a frame is their average, so 1000 and 3000 give 2000.
            long sum = 0;
            for (UInt32 c = 0; c < channels; c++) {
                const UInt8 *s = p + start + long((UInt64(f) * channels + c) * (bits / 8));
                sum += bits == 16 ? std::int16_t(GetU16BE(s)) : (int(s[0]) - 128) << 8;
            }
            out[f] = std::int16_t(sum / long(channels));
        }
    } else {
        return badFormat;
    }
    if (*rate <= 0)
        *rate = 22254;
    *count = long(out.size());
    *samples = static_cast<std::int16_t *>(std::malloc(std::max<size_t>(1, out.size() * sizeof(std::int16_t))));
    // At least one byte was asked for, so NULL means no memory, not an empty sound.
    if (!*samples)
        return memFullErr;
    if (!out.empty())
        std::memcpy(*samples, out.data(), out.size() * sizeof(std::int16_t));
    return noErr;
}

OSErr SndNewChannel(SndChannelPtr *chan, SInt16, long, SndCallBackUPP userRoutine)
{
    if (!chan)
        return paramErr;
    // The caller's pointer must be NULL or a real record before the call; a supplied record is
    // kept and never deleted here.
    bool own = *chan == nullptr;
    if (own)
        *chan = new SndChannel{};
    (*chan)->callBack = userRoutine;
    (*chan)->state = new ChannelState;
    (*chan)->state->ownRecord = own;
    return noErr;
}

OSErr SndDisposeChannel(SndChannelPtr chan, Boolean quietNow)
{
    if (!chan || !chan->state)
        return badChannel;
    ChannelState *s = chan->state;
    if (quietNow) {
        s->queue.clear();
    } else {
        // Run what is left now (the sounds themselves are already queued
        // to the device).
        s->busyUntilMs = 0;
        if (!s->running)
            run(chan);
        if (!chan->state)
            return noErr;
    }
    // Called from one of the channel's own callbacks: run() frees the channel when its loop ends.
    if (s->running) {
        s->disposed = true;
        return noErr;
    }
    freeChannel(chan);
    return noErr;
}

OSErr SndPlay(SndChannelPtr chan, Handle sndHandle, Boolean async)
{
    if (!sndHandle || !*sndHandle)
        return nilHandleErr;
    std::int16_t *samples = nullptr;
    long count = 0, rate = 0;
    OSErr e = SndDecode(*sndHandle, GetHandleSize(sndHandle), &samples, &count, &rate);
    if (e)
        return e;
    UInt32 ms = SndPlaySamples(samples, count, rate);
    std::free(samples);
    if (!chan || !async) {
        if (ms)
            SDL_Delay(ms);
        return noErr;
    }
    if (!chan->state)
        return badChannel;
    // Sounds follow one another: busy until 5000 with 1000 ms more gives 6000, even if it is only
    // 4000 now.
    chan->state->busyUntilMs = std::max(chan->state->busyUntilMs, nowMs()) + ms;
    return noErr;
}

OSErr SndDoCommand(SndChannelPtr chan, const SndCommand *cmd, Boolean)
{
    if (!chan || !chan->state)
        return badChannel;
    if (!cmd)
        return paramErr;
    // These act at once instead of waiting their turn in the queue.
    if (cmd->cmd == quietCmd || cmd->cmd == flushCmd) {
        chan->state->queue.clear();
        return noErr;
    }
    if (chan->state->queue.size() >= 128)
        return queueFull;
    chan->state->queue.push_back(*cmd);
    schedule(chan);
    return noErr;
}

OSErr SndDoImmediate(SndChannelPtr chan, const SndCommand *cmd)
{
    if (!chan || !chan->state)
        return badChannel;
    if (!cmd)
        return paramErr;
    switch (cmd->cmd) {
    case quietCmd:
    case flushCmd:
        chan->state->queue.clear();
        chan->state->busyUntilMs = 0;
        // The device is shared, so this drops the pending audio of all channels.
        if (gDevice)
            SDL_ClearQueuedAudio(gDevice);
        return noErr;
    case callBackCmd:
        if (chan->callBack) {
            // The callback takes a modifiable command, so it gets a copy.
            SndCommand copy = *cmd;
            chan->callBack(chan, &copy);
        }
        return noErr;
    default: return noErr;
    }
}
