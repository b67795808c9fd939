// Helpers shared by the store benchmarks: a fresh spool folder of their own,
// and generated message text.
#pragma once

#include <cstddef>
#include <random>
#include <string>

namespace bench_store {

// Points XDG_CONFIG_HOME at a new temporary folder (named after `tag`) and
// makes the store's records, spool folder and system mailboxes in it.
void OpenStore(const char *tag);

// The "Mailbox" folder of the store made by OpenStore (message files).
std::string MailboxFolder();

// Frees the store's records made by OpenStore and removes its folder.
void CloseStore();

// Appends to *out about `size` bytes of body text: lines of about 60 bytes of
// common words, each ended with CR as the store keeps them.
void AppendBody(std::mt19937 &rng, size_t size, std::string *out);

}  // namespace bench_store
