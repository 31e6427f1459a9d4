// harness.h: what the fuzz targets share: the library without a display and a scratch folder
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Brings the library up without a display at 32-bit colour, once per process.
void start_library();

// A private folder for this process, on tmpfs when there is one.
const std::string &scratch_dir();

// Writes `size` bytes to `path`, replacing what was there; aborts when it cannot.
void write_file(const std::string &path, const uint8_t *data, size_t size);
