// A private store for the fuzz targets that read the spool's files: its
// folders in the private temporary folder, made once per process.
#pragma once

#include <string>

// The "Mail Spool" folder's path (no slash at the end).
const std::string &FuzzSpoolPath();
