// The folder window's files call one way: the order at the top of
// folder_windows/folder_windows.h lists them from the window down to its
// rows, and each file may include only the folder's headers listed after its
// own.  A file missing from the list, or one that reaches up, fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kFolder = TOVANO_SOURCE_DIR "/folder_windows";

std::string Read(const std::filesystem::path &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The modules in the header's order (folder_windows first), from the
// comment lines "//   name, name   what they do" after the blank comment
// line that follows "call one way".
std::vector<std::string> Order(const std::string &header)
{
    std::vector<std::string> order;
    std::istringstream in(header);
    std::string line;
    bool intro = false, list = false;
    const std::regex names(R"(^//   ([a-z_]+(?:, [a-z_]+)*,?)(?:  .*)?$)");
    while (std::getline(in, line)) {
        if (line.find("call one way") != std::string::npos)
            intro = true;
        else if (intro && !list && line == "//")
            list = true;
        else if (list) {
            std::smatch m;
            if (!std::regex_match(line, m, names))
                break;
            const std::string found = m[1];
            const std::regex word("[a-z_]+");
            for (auto it = std::sregex_iterator(found.begin(), found.end(), word); it != std::sregex_iterator(); ++it) {
                const std::string name = it->str();
                order.push_back(name.rfind("folder_", 0) == 0 ? name : "folder_" + name);
            }
        }
    }
    return order;
}

}  // namespace

TEST(FolderOrder, EachFileIncludesOnlyTheFilesBelowIt)
{
    const std::vector<std::string> order = Order(Read(kFolder / "folder_windows.h"));
    ASSERT_GE(order.size(), 2u) << "no order at the top of folder_windows.h";
    EXPECT_EQ(order.front(), "folder_windows");
    EXPECT_EQ(order.back(), "folder_records");
    std::map<std::string, size_t> rank;
    for (size_t i = 0; i < order.size(); i++)
        EXPECT_TRUE(rank.emplace(order[i], i).second) << order[i] << " listed twice";
    const std::regex include(R"re(#include "folder_windows/(\w+)\.h")re");
    size_t files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(kFolder)) {
        const std::filesystem::path &path = entry.path();
        if (path.extension() != ".h" && path.extension() != ".cpp")
            continue;
        files++;
        const std::string module = path.stem().string();
        SCOPED_TRACE(path.filename().string());
        const auto own = rank.find(module);
        ASSERT_NE(own, rank.end()) << "not in the order of folder_windows.h";
        const std::string text = Read(path);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), include); it != std::sregex_iterator(); ++it) {
            const std::string target = (*it)[1];
            if (target == module)
                continue;
            const auto other = rank.find(target);
            ASSERT_NE(other, rank.end()) << target << " is not in the order";
            EXPECT_GT(other->second, own->second) << "includes " << target << ", which stands above it";
        }
    }
    // Every module has its header and its source in the folder.
    EXPECT_EQ(files, 2 * order.size());
}

// The list is read as written: several names to a line, a line that ends in
// a comma, the descriptions aside, and nothing when there is no list.
TEST(FolderOrder, TheOrderIsReadAsWritten)
{
    const std::string header = "// x call one way, y\n//\n//   folder_windows   top\n//   input, commands\n"
                               "//   sort,\n//   records\n#pragma once\n";
    EXPECT_EQ(Order(header),
              (std::vector<std::string>{"folder_windows", "folder_input", "folder_commands", "folder_sort",
                                        "folder_records"}));
    EXPECT_TRUE(Order("// nothing here\n").empty());
}
