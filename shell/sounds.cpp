#include "shell/sounds.h"

#include "platform/resources/resources.h"
#include "platform/services/services.h"
#include "shell/global_records.h"

namespace {

constexpr SInt16 kSndEndCbk = 13;  // first parameter of the command that ends a channel

void SndPlyCbk(SndChannelPtr chan, SndCommand *cmd)
{
    if (cmd && cmd->param1 == kSndEndCbk)
        (void)SndDisposeChannel(chan, true);  // fails only for a null channel
}

bool SndApr11() { return global_ges && global_ges->appearance11; }

}  // namespace

void SndPly(ConstStr255Param name)
{
    Handle snd = (name && name[0]) ? GetNamedResource(FOUR_CHAR_CODE("snd "), name) : nullptr;
    if (!snd) {
        SysBeep(1);
        return;
    }
    SndChannelPtr chan = nullptr;
    if (SndNewChannel(&chan, sampledSynth, 0, NewSndCallBackUPP(SndPlyCbk)) != noErr || !chan) {
        SysBeep(1);
        return;
    }
    if (SndPlay(chan, snd, true) != noErr) {
        (void)SndDisposeChannel(chan, true);  // fails only for a null channel
        SysBeep(1);
        return;
    }
    // Queued after the sound: the channel disposes itself when it ends.
    SndCommand end = {callBackCmd, kSndEndCbk, 0};
    if (SndDoCommand(chan, &end, false) != noErr)
        (void)SndDisposeChannel(chan, false);  // fails only for a null channel
}

void SndTmePly(ThemeSoundKind sound)
{
    if (SndApr11())
        (void)PlayThemeSound(sound);  // a sound that cannot play is only silence
}

void SndDrgBgn()
{
    if (SndApr11())
        (void)BeginThemeDragSound(kThemeDragSoundScrollBar);  // a sound that cannot play is only silence
}

void SndDrgEnd()
{
    if (SndApr11())
        (void)EndThemeDragSound();  // a sound that cannot play is only silence
}
