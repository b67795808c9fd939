/*
 * Gives a benchmark a private store in a temporary folder, and filler text for messages. OpenStore
 * comes first, since it sets the path that MailboxFolder builds on and CloseStore deletes.
 */
#include "bench/common/bench_store.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>

#include "bench/common/bench_tools.h"
#include "store/general_state.h"
#include "store/mailboxes.h"
#include "store/spool_folder.h"
#include "store/tables_of_contents.h"

namespace bench_store {

namespace {
std::string config;
}

void OpenStore(const char *tag)
{
    config = bench_tools::TempFile(tag, "");
    // TempFile made a file to claim a unique name; it has to go before a folder can take that
    // name.
    std::remove(config.c_str());
    mkdir(config.c_str(), 0700);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // A store that cannot be made would measure nothing.
    if (FleGblNew() || FleMbxGblNew() || FleTocGblNew() || FleDirInt() || FleMbxSysNew()) {
        std::fprintf(stderr, "bench_store: the store in %s could not be made\n", config.c_str());
        std::exit(1);
    }
}

std::string MailboxFolder() { return config + "/TovanoSpool/Mail Spool/Mailbox"; }

void CloseStore()
{
    FleTocGblFre();
    FleMbxGblFre();
    FleGblFre();
    // With an error code remove_all reports failure without throwing.
    std::error_code ignored;
    std::filesystem::remove_all(config, ignored);
}

void AppendBody(std::mt19937 &rng, size_t size, std::string *out)
{
    static const char *const words[] = {"mail", "store", "message", "line", "reply", "thread", "header", "body"};
    const size_t start = out->size();
    // Only whole lines are added, so the result may overshoot: a line is 60 to 67 bytes plus CR,
    // and a size of 100 takes two.
    while (out->size() - start < size) {
        const size_t line = out->size();
        while (out->size() - line < 60)
            (*out += words[rng() % 8]) += ' ';
        *out += '\r';
    }
}

}  // namespace bench_store
