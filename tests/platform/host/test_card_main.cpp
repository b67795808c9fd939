// Shows the test card through the host driver chosen at start.
//   qd_test_card [--png FILE]
// With --png the screen is also written as PNG.  The program prints "ready"
// once the card is shown and then runs until the window is closed (or, with
// the headless driver, ends at once).
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/host/host.h"
#include "platform/host/png_writer.h"
#include "test_card.h"

int main(int argc, char **argv)
{
    std::string png;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--png") == 0)
            png = argv[i + 1];
    HostDriver *host = HostStart();
    SInt16 w = 0, h = 0;
    host->screenSize(&w, &h);
    QDScreenInit(w, h);
    InitCursor();
    DrawTestCard();
    PresentScreen();
    if (!png.empty()) {
        PixMapHandle pm = QDScreenPixMap();
        OSErr err = HostWritePNG(png, reinterpret_cast<const UInt32 *>((*pm)->baseAddr), (*pm)->rowBytes / 4,
                                 (*pm)->bounds.right, (*pm)->bounds.bottom, (*pm)->bounds);
        if (err != noErr) {
            std::fprintf(stderr, "cannot write %s (%d)\n", png.c_str(), err);
            return 1;
        }
    }
    std::printf("ready %s %dx%d\n", host->name(), w, h);
    std::fflush(stdout);
    if (std::strcmp(host->name(), "headless") == 0)
        return 0;
    for (;;) {
        HostEvent e;
        if (!host->nextEvent(&e, 1000))
            continue;
        if (e.kind == HostEventKind::quit)
            break;
        if (e.kind == HostEventKind::resized) {
            QDScreenResize(e.width, e.height);
            DrawTestCard();
            PresentScreen();
        } else if (e.kind == HostEventKind::exposed) {
            PresentScreen();
        }
    }
    HostStop();
    return 0;
}
