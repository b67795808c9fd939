#include "reader_lines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

std::vector<std::vector<std::string>> ReaderLines(const std::string &script, const std::string &file)
{
    std::vector<std::vector<std::string>> out;
    const std::string command =
        std::string("python3 '") + TOVANO_SOURCE_DIR + "/tests/settings_dialogs/" + script + "' '" + file + "'";
    FILE *p = popen(command.c_str(), "r");
    if (!p) {
        ADD_FAILURE() << "python3 cannot be run";
        return out;
    }
    char buf[8192];
    std::string line;
    while (std::fgets(buf, sizeof buf, p)) {
        line += buf;
        if (line.empty() || line.back() != '\n')
            continue;  // a line longer than the buffer goes on
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        std::vector<std::string> fields;
        std::stringstream s(line);
        std::string f;
        while (std::getline(s, f, '\t'))
            fields.push_back(f);
        out.push_back(fields);
        line.clear();
    }
    EXPECT_EQ(pclose(p), 0) << command;
    return out;
}
