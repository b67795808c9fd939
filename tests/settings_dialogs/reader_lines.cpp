/*
 * Starts a Python reader script on a stored file and splits what it prints into lines and
 * tab-separated fields, reporting a failed start or a non-zero exit through gtest.
 */
#include "reader_lines.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/common/run_tool.h"

std::vector<std::vector<std::string>> ReaderLines(const std::string &script, const std::string &file)
{
    std::vector<std::vector<std::string>> out;
    const std::string path = std::string(TOVANO_SOURCE_DIR) + "/tests/settings_dialogs/" + script;
    std::string text;
    int status = -1;
    if (!test_common::RunPython({path, file}, "", &text, &status)) {
        ADD_FAILURE() << test_common::kSystemPython << " cannot be run";
        return out;
    }
    EXPECT_EQ(status, 0) << path << " " << file;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> fields;
        std::stringstream s(line);
        std::string f;
        // An empty field between tabs is kept, but a tab at the end adds none: "a", tab, tab, "b",
        // tab gives three fields.
        while (std::getline(s, f, '\t'))
            fields.push_back(f);
        out.push_back(fields);
    }
    return out;
}
