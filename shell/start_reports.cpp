#include "shell/start_reports.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dialogs/alerts.h"
#include "platform/events/events.h"
#include "platform/files/files.h"
#include "platform/scrap/scrap.h"
#include "platform/services/xdg_dirs.h"
#include "shell/window_globals.h"
#include "store/spool_folder.h"
#include "store/store_reports.h"

namespace {

std::string ShlRptTxtCnv(ConstStr255Param text)
{
    return text && text[0] ? ScrapSystemTextToUTF8(std::string(reinterpret_cast<const char *>(text + 1), text[0]))
                           : std::string();
}

// "<path>: <reason>" of the failure FleDirInt left, in UTF-8.  The
// Preferences folder is the one the file layer takes from the XDG variables.
std::string ShlRptDirPthRsn()
{
    const FleDirErr &e = FleDirErrGet();
    return (e.path.empty() ? XdgConfigHome() : e.path) + ": " + e.reason;
}

}  // namespace

std::string ShlRptDirTxt()
{
    const FleDirErr &e = FleDirErrGet();
    return e.action.empty() ? std::string() : "cannot " + e.action + " " + ShlRptDirPthRsn();
}

void ShlRptPrmTxt(Str255 param, const std::string &utf8)
{
    const std::string shown = ScrapUTF8ToSystemText(utf8);
    // A longer text keeps its start, cut before a character of two bytes
    // that would be split.
    size_t n = std::min<size_t>(shown.size(), 255);
    if (n < shown.size())
        n = FleNamCutLen(reinterpret_cast<const unsigned char *>(shown.data()), n);
    param[0] = UInt8(n);
    std::memcpy(param + 1, shown.data(), n);
}

void ShlRptDirPrm(Str255 param)
{
    if (FleDirErrGet().action.empty())
        return;
    ShlRptPrmTxt(param, ShlRptDirPthRsn());
}

void ShlRptLin(SInt16 code, ConstStr255Param name)
{
    if (const std::string folder = code == kErrFolder ? ShlRptDirTxt() : std::string(); !folder.empty()) {
        std::fputs(("tovano: " + folder + "\n").c_str(), stderr);
        std::fflush(stderr);
        return;
    }
    Str255 message;
    WinBasStrGet(message, kDlgInfStrLst, code);
    std::string text = ShlRptTxtCnv(message);
    if (text.empty())
        text = "The start failed";
    // The name follows after a colon of its own.
    if (text.back() == '.' || text.back() == ':')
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
    (void)FSMakeFSSpec(global_fle->vRefNum, global_fle->dirSpool, kAny, &spec);  // fnfErr still fills it
    if (FSSpecToPath(&spec, path, sizeof path) != noErr)
        return;
    std::string folder(path);
    folder.erase(folder.find_last_of('/') == std::string::npos ? folder.size() : folder.find_last_of('/'));
    std::fprintf(stderr, "tovano: running without a screen on the mail store in %s\n", folder.c_str());
    std::fflush(stderr);
}

void ShlRptAlrDlg(DialogRef dialog)
{
    static const bool on = [] {
        const char *v = std::getenv("TOVANO_LOG_ALERTS");
        return v && *v && std::strcmp(v, "0") != 0;
    }();
    if (!on || !dialog)
        return;
    std::string line = "tovano: alert:";
    bool first = true;
    for (const std::string &text : AlertTextsUTF8(dialog)) {
        // The alerts' blank stands for "no text".
        if (text.empty() || text == " ")
            continue;
        line += first ? " " + text : " [" + text + "]";
        first = false;
    }
    line += "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

void ShlRptAlrIns() { SetAlertShownProc(ShlRptAlrDlg); }
