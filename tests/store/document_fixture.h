// A store for the tests of templates, signatures, nicknames and documents
// made from messages: the mail store of the parser tests with the accounts,
// the signatures and the nicknames lists of its own, a text-engine view
// standing in for the styled-text engine, and helpers that put a message into
// the Inbox and read document fields.
#pragma once

#include <string>
#include <vector>

#include "parser_fixture.h"
#include "store/accounts.h"
#include "store/composed_documents.h"
#include "store/preferences.h"
#include "store/settings_lists.h"

// A text-engine view standing in for the styled-text engine: its text, its
// objects in text order, and whether it was disposed of.
struct StandInView {
    Handle text = nullptr;
    std::vector<std::pair<OSType, Handle>> objects;
    bool freed = false;
};
// Installs the stand-in's view services in global_weg_viw_hok, and removes
// them.
void StandInViewIns();
void StandInViewRmv();

class DocumentTest : public ParserTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Appends an account that can send (From-capable); NULL texts stay empty.
    Aco *AddAccount(const char *address, const char *fullName, const char *replyTo = nullptr);
    // Incorporates one message into the Inbox as the receive job would and
    // answers its summary (NULL when it failed).
    TocSmr *Receive(const std::string &message);
    // The text of the document's element of a kind ("<none>" without one).
    static std::string Text(const Weg *doc, SInt16 kind);
    // The parameter codes of the element's objects, in order.
    static std::vector<int> Codes(const Weg *doc, SInt16 kind);
    // The kinds of the document's elements, in order.
    static std::vector<int> Kinds(const Weg *doc);

    Weg *doc_ = nullptr;
    Toc *inbox_ = nullptr;  // made by the first Receive

private:
    AcoGbl aco_ = {};
    AcoGbl *saved_aco_ = nullptr;
    SigGbl sig_ = {};
    SigGbl *saved_sig_ = nullptr;
    NicGbl nic_ = {};
    NicGbl *saved_nic_ = nullptr;
    PrfGbl prf_ = {};
    PrfGbl *saved_prf_ = nullptr;
};
