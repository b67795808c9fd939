// Sounds: the new-mail sound and its preview, and the theme sounds of the
// Appearance Manager.
#pragma once

#include "platform/services/services.h"
#include "platform/toolbox_types.h"

// Plays the 'snd ' resource of that name without waiting, on a channel of its
// own that is disposed once the sound has ended; a system beep when no such
// resource exists (or it cannot be played).  NULL or an empty name beeps.
void SndPly(ConstStr255Param name);
// With Appearance 1.1 only: a theme sound, and the scroll-bar thumb drag
// sound begun and ended.
void SndTmePly(ThemeSoundKind sound);
void SndDrgBgn();
void SndDrgEnd();
