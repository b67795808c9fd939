// A private temporary folder for the fuzz targets that read files, made once
// per process and removed at its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The folder's path (no slash at the end).
const std::string &FuzzTempDir();
// Writes bytes as the whole file at path; false on a failure.
bool FuzzWriteFile(const std::string &path, const uint8_t *data, size_t size);
