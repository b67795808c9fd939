// A mail store for the parser tests, with helpers that write a message file,
// run one parse over a source text and list a table's summaries.
#pragma once

#include <string>
#include <vector>

#include "mail_store_fixture.h"
#include "store/filters.h"

class ParserTest : public MailStoreTest {
protected:
    void TearDown() override;
    // Replaces the table's message file with `content`.
    void WriteMessageFile(Toc *toc, const std::string &content);
    std::string MessageFile(Toc *toc) const;
    // The top-level summaries of a table, in order.
    static std::vector<TocSmr *> Summaries(const Toc *toc);
    // Runs one parse over `source` (a temporary source, id 0xFFF6), bodies to
    // ISO-8859-1 in the modes that ask for it.
    // Appends a rule to a filter list of the test's own (header index,
    // "contains" pattern, actions, destination); DropRules ends that list.
    Fil *AddRule(SInt16 header, const char *pattern, UInt16 actions, UInt16 dest);
    void DropRules();
    SInt16 Parse(const std::string &source, UInt32 mode, Toc *fixed, Toc *fallback, UInt32 flags, UInt8 convert,
                 UInt8 incoming);

private:
    FilGbl rules_ = {};
    FilGbl *saved_rules_ = nullptr;
};
