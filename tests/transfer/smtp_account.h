// The accounts of an SMTP test: one default sending account, put in place of
// the program's accounts while the object lives.
#pragma once

#include <string>

#include "store/accounts.h"

class SmtpAccount {
public:
    SmtpAccount();
    ~SmtpAccount();
    SmtpAccount(const SmtpAccount &) = delete;
    SmtpAccount &operator=(const SmtpAccount &) = delete;

    Aco *aco() const { return aco_; }
    void SetText(int index, const std::string &text);
    // SMTP AUTH on, with the password stored scrambled.
    void UseAuth(const std::string &user, const std::string &password);

private:
    AcoGbl gbl_{};
    AcoGbl *saved_ = nullptr;
    Aco *aco_ = nullptr;
};
