// The test card: one screen showing what QuickDraw draws (shapes, patterns,
// every transfer mode the program uses, Roman and Japanese text at several
// sizes and faces, regions and a picture), for the headless PNG and the sdl2
// window to be compared.
#pragma once

#include "platform/quickdraw/quickdraw.h"

// Draws the card on the whole screen (QDScreenPort).
void DrawTestCard();
// Hands the whole screen to the host driver.
void PresentScreen();
