#include "shell/start_reports.h"

#include <cstdio>
#include <string>

#include "platform/events/events.h"
#include "platform/files/files.h"
#include "platform/scrap/scrap.h"
#include "shell/window_globals.h"
#include "store/spool_folder.h"
#include "store/store_reports.h"

namespace {

std::string ShlRptTxtCnv(ConstStr255Param text)
{
    return text && text[0] ? ScrapSystemTextToUTF8(std::string(reinterpret_cast<const char *>(text + 1), text[0]))
                           : std::string();
}

}  // namespace

void ShlRptLin(SInt16 code, ConstStr255Param name)
{
    Str255 message;
    WinBasStrGet(message, kDlgInfStrLst, code);
    std::string text = ShlRptTxtCnv(message);
    if (text.empty())
        text = "The start failed";
    if (text.back() == '.')
        text.pop_back();
    std::string line = "tovano: " + text;
    const std::string shown = ShlRptTxtCnv(name);
    // The alerts' blank stands for "no name".
    if (!shown.empty() && shown != " ")
        line += ": \"" + shown + "\"";
    line += " (code " + std::to_string(code) + ")\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

void ShlRptUp()
{
    if (!EventsHostIsHeadless() || !global_fle || !global_fle->spool_ready)
        return;
    // A spec of a file in the store's folder gives the folder's path.
    static const unsigned char kAny[] = "\x03Mbx";
    FSSpec spec;
    char path[4096];
    FSMakeFSSpec(global_fle->vRefNum, global_fle->dirSpool, kAny, &spec);
    if (FSSpecToPath(&spec, path, sizeof path) != noErr)
        return;
    std::string folder(path);
    folder.erase(folder.find_last_of('/') == std::string::npos ? folder.size() : folder.find_last_of('/'));
    std::fprintf(stderr, "tovano: running without a screen on the mail store in %s\n", folder.c_str());
    std::fflush(stderr);
}
