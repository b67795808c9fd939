// The home page opens in the interface's language through the web helper;
// the network pause shows its note instead of opening links.
#include "shell/home_page.h"

#include "desktop_stand_in.h"
#include "foundation/error_codes.h"
#include "shell/global_records.h"
#include "shell/information_dialogs.h"
#include "shell/internet_config.h"
#include "shell_fixture.h"
#include "store/preferences.h"
#include "window_loop.h"

#include <gtest/gtest.h>

namespace {

class HomePage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(gbl, 0);
        IcfInt();  // no settings file in the desk: the default helper
        ASSERT_EQ(global_icf->instance, nullptr);
    }
    SInt16 gbl = ShellGblOnce();  // before the desk: it sets its own folders once
    ShellDesk desk;
};

TEST_F(HomePage, OpensInTheInterfacesLanguage)
{
    UInt16 saved = global_gen->lng_base;
    EXPECT_EQ(SitHom(), noErr);
    ASSERT_EQ(desk.WaitForRuns(1).size(), 1u);
    global_gen->lng_base = 1000;
    EXPECT_EQ(SitHom(), noErr);
    global_gen->lng_base = saved;
    auto runs = desk.WaitForRuns(2);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], (std::vector<std::string>{"xdg-open", kSitHomUrl}));
    EXPECT_EQ(runs[1], (std::vector<std::string>{"xdg-open", kSitHomUrlJpn}));
}

TEST_F(HomePage, NetworkPauseNote)
{
    window_loop::fresh();
    ASSERT_NE(global_prf, nullptr);
    UInt8 saved = global_prf->net_pause;
    global_prf->net_pause = 0;
    DlgInfRptClr();
    WebUnk();
    EXPECT_EQ(DlgInfRptGet()->count, 0u);
    global_prf->net_pause = 1;
    WebUnk();
    EXPECT_EQ(DlgInfRptGet()->count, 1u);
    EXPECT_EQ(DlgInfRptGet()->code, kNteLinksPaused);
    EXPECT_EQ(DlgInfRptGet()->kind, kDlgInfKndNte);
    global_prf->net_pause = saved;
    window_loop::clear();
}

}  // namespace
