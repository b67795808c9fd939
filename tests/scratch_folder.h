// A private folder for one test: made under $TMPDIR (or /tmp) with a unique
// name, removed with everything in it when the object goes, even when the
// test stops early at a failed ASSERT.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string &tag = "tovano")
    {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec)
            base = "/tmp";
        std::string tmpl = (base / (tag + "-XXXXXX")).string();
        if (mkdtemp(tmpl.data()))
            path_ = tmpl;
    }
    ~ScratchFolder()
    {
        if (!path_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(path_, ec);
        }
    }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    // Whether the folder was made.
    bool made() const { return !path_.empty(); }
    // Its path, without a slash at the end; empty when it could not be made.
    const std::string &path() const { return path_; }
    // A name inside it.
    std::string operator/(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};
