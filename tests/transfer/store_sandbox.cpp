/*
 * Builds and removes a store in a temporary folder of its own: closing leaves fresh empty records
 * behind, and opening frees the existing ones before it makes new ones.
 */
#include "tests/transfer/store_sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "store/general_state.h"
#include "store/mailboxes.h"
#include "store/message_parser.h"
#include "store/spool_folder.h"
#include "store/toc_files.h"
#include "store/toc_loading.h"
#include "store/toc_lookups.h"

namespace fs = std::filesystem;

namespace {

// The tables go before the mailboxes, the reverse of the order in which both functions below make
// them.
void FreeStore()
{
    FleTocGblFre();
    FleMbxGblFre();
}

}  // namespace

void StoreSandboxOpen(const char *stem, std::string *root)
{
    std::string pattern = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    // mkdtemp writes the final name over the X's, so it needs the string's own writable buffer.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    *root = pattern;
    fs::create_directories(*root + "/config");
    setenv("XDG_CONFIG_HOME", (*root + "/config").c_str(), 1);
    FreeStore();
    ASSERT_EQ(FleGblNew(), 0);
    ASSERT_EQ(FleDirInt(), 0);
    global_fle_gen = FleGen{};
    ASSERT_EQ(FleMbxGblNew(), 0);
    ASSERT_EQ(FleTocGblNew(), 0);
    FleTocFioIns();
    ASSERT_EQ(FleMbxInt(nullptr), 0);
}

void StoreSandboxClose(const std::string &root)
{
    FreeStore();
    EXPECT_EQ(FleMbxGblNew(), 0);
    EXPECT_EQ(FleTocGblNew(), 0);
    // With an error code remove_all does not throw, so a failed removal does not fail the test.
    std::error_code ec;
    fs::remove_all(root, ec);
}
