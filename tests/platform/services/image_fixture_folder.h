// A temporary folder holding the image fixtures that image_fixtures.py makes
// with cjpeg, ImageMagick and PIL; removed when the object goes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/files/files.h"
#include "tests/common/run_tool.h"

class ImageFixtureFolder {
public:
    ImageFixtureFolder()
    {
        // mkdtemp replaces the six X's in place and returns the same buffer, so the template must
        // be a writable string; root then keeps its own copy of the final name.
        std::string tmpl = (std::filesystem::temp_directory_path() / "tovano-images-XXXXXX").string();
        root = mkdtemp(tmpl.data());
        std::string script = std::string(TOVANO_SOURCE_DIR) + "/tests/platform/services/image_fixtures.py";
        // The quotes keep a space in either path from splitting it, and made becomes true when the
        // script exits with status 0.
        made = std::system((std::string(test_common::kSystemPython) + " '" + script + "' '" + root + "'").c_str()) == 0;
        EXPECT_TRUE(made) << "image fixtures could not be made";
    }
    ~ImageFixtureFolder()
    {
        // With an error_code, a failed removal is reported there and does not throw out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::string Path(const std::string &name) const { return root + "/" + name; }
    OSErr Spec(const std::string &name, FSSpec *spec) const { return PathToFSSpec(Path(name).c_str(), spec); }
    static std::string Slurp(const std::string &file)
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string root;
    bool made = false;
};
