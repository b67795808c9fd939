// Editing templates: a deleted standard template is made again and opens; a
// new template gets the From line, the first signature and wrap 72; a user
// template without From gets the first From account's.
#include <gtest/gtest.h>

#include <cstring>

#include "compose_windows/compose_closing.h"
#include "compose_windows/compose_saving.h"
#include "compose_windows/compose_window.h"
#include "store/templates.h"
#include "tests/transfer/send_fixture.h"
#include "transfer/template_command.h"

namespace {

std::string Text(const Weg *doc, SInt16 kind)
{
    const WegEmt *e = FleWegFndBid(doc, kind);
    if (!e)
        return "<none>";
    Handle text = FleWegGetTxt(e);  // the field's own text while the window shows it
    // The length comes from the handle's size, as the bytes need not end in a zero.
    return text ? std::string(*text, size_t(GetHandleSize(text))) : std::string();
}

using Templates = SendStoreTest;

TEST_F(Templates, ADeletedReplyTemplateIsMadeAgainAndOpens)
{
    ASSERT_EQ(FleTepInt(), 0);
    FSSpec reply;
    ASSERT_TRUE(FleTepSpc(kTepRpl, &reply));
    // The delete has to succeed, which shows the file was there before; FSpGetFInfo below can then
    // pass only if the file was made again.
    ASSERT_EQ(FSpDelete(&reply), noErr);
    ASSERT_EQ(CmdTepEdtRun(&reply, kWrtModTplRpl), 0);
    FInfo info;
    EXPECT_EQ(FSpGetFInfo(&reply, &info), noErr);
    WindowRef w = WinWrtFnd(kWrtModTplRpl, nullptr, &reply);
    ASSERT_NE(w, nullptr);
    const Weg *doc = WinWrtGet(w)->doc;
    const WegEmt *body = FleWegFndBid(doc, kWegBody);
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(FleWegOptFlgBitTst(body, kWegFlgRpl));
    EXPECT_NE(FleWegFndBid(doc, 16), nullptr) << "In-Reply-To";
}

TEST_F(Templates, ANewTemplateHasTheFirstSignatureAndWrap72)
{
    ASSERT_EQ(CmdTepEdtRun(nullptr, kWrtModTpl), 0);
    // With no file spec to search by, the new window is taken as the frontmost one.
    WindowRef w = FrontWindow();
    WinWrtRfc *rfc = WinWrtGet(w);
    ASSERT_NE(rfc, nullptr);
    EXPECT_EQ(rfc->newDoc, 1);
    const Weg *doc = rfc->doc;
    EXPECT_EQ(Text(doc, kWegFooter), "-- \rThe owner");
    EXPECT_EQ(FleWegOptClmGet(FleWegFndBid(doc, kWegBody)), 72);
    EXPECT_EQ(FleWegOptSizGet(FleWegFndBid(doc, kWegBody)), 0u);
    EXPECT_EQ(Text(doc, kWegFrom), "owner@example.org (Owner)");
    EXPECT_EQ(Text(doc, kWegTo), "");
    EXPECT_EQ(Text(doc, kWegSubject), "");
}

TEST_F(Templates, AUserTemplateWithoutFromGetsTheFirstAccountsFrom)
{
    FSSpec spec;
    // A Pascal string: the octal length byte \005 counts the five characters of "Mine!".
    const unsigned char name[] = "\005Mine!";
    ASSERT_EQ(FleTepNewSpc(name, &spec), 0);
    Weg *doc = PavLstNew(0);
    WegEmt *body = FleWegNew(kWegBody, 0, 0);
    // Copies exactly five bytes, without the C string's terminating zero.
    EXPECT_EQ(PtrToHand("Hello", &body->text, 5), noErr);
    EXPECT_EQ(PavLstCat(doc, body, 0), 0);
    ASSERT_EQ(FleTepFleCre(&spec), 0);
    ASSERT_EQ(FleTepFioWrt(doc, &spec), 0);
    // The command below receives only the spec, so the "Hello" checked at the end has to come from
    // the file.
    FleWegFreAll(doc);
    ASSERT_EQ(CmdTepEdtRun(&spec, kWrtModTpl), 0);
    WindowRef w = WinWrtFnd(kWrtModTpl, nullptr, &spec);
    ASSERT_NE(w, nullptr);
    // The document written above held a body alone, so this From was added on opening.
    EXPECT_EQ(Text(WinWrtGet(w)->doc, kWegFrom), "owner@example.org (Owner)");
    EXPECT_EQ(Text(WinWrtGet(w)->doc, kWegBody), "Hello");
}

}  // namespace
