// QuickDraw: ports, offscreen worlds, regions, drawing, transfer modes,
// patterns, colours, cursors, pictures, the Font Manager and text, and the
// screen.  This header brings in every part; each part's own header states
// the contract of its calls.
#pragma once

#include "platform/quickdraw/qd_types.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/regions.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/patterns.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/copy_bits.h"
#include "platform/quickdraw/cursors.h"
#include "platform/quickdraw/qd_random.h"
#include "platform/quickdraw/graf_procs.h"
#include "platform/quickdraw/pictures.h"
#include "platform/quickdraw/fonts.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/quickdraw/screen.h"
