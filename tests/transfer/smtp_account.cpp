/*
 * Puts a list with one default sending account behind global_aco and restores the earlier pointer
 * on destruction. The account owns its texts as malloc strings, so replacing one frees the old.
 */
#include "tests/transfer/smtp_account.h"

#include <cstdlib>
#include <cstring>


SmtpAccount::SmtpAccount()
{
    saved_ = global_aco;
    gbl_.cmn = FleAcoCmnNew();
    gbl_.accounts = PavLstNew(0);
    global_aco = &gbl_;
    aco_ = FleAcoNew(kTrue);
    FleAcoFlgSet(aco_, kAcoFlgSmt, true);
    SetText(kAcoTxtAdr, "owner@example.org");
    EXPECT_EQ(PavLstCat(gbl_.accounts, aco_, 0), 0);
}

SmtpAccount::~SmtpAccount()
{
    FleAcoFreAll(gbl_.accounts);
    // The list head is freed apart from its accounts.
    std::free(gbl_.accounts);
    FleAcoFreCmn(gbl_.cmn);
    global_aco = saved_;
}

void SmtpAccount::SetText(int index, const std::string &text)
{
    std::free(aco_->txt[index]);
    aco_->txt[index] = strdup(text.c_str());
}

void SmtpAccount::UseAuth(const std::string &user, const std::string &password)
{
    FleAcoFlgSet(aco_, kAcoFlgAut, true);
    SetText(kAcoTxtAutUsr, user);
    // Held in the clear in memory, as the accounts file reader leaves it.
    SetText(kAcoTxtAutPas, password);
    // The length is kept beside the text; SetText alone does not update it.
    aco_->aut_pas_len = UInt16(password.size());
}
