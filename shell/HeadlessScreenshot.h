// The last frame of a headless run written as a PNG file.
#pragma once

#include <string>

// The device's back buffer to the file (a path on disk); false, with a log
// line, when there is no device or the picture cannot be read or written.
bool WriteBackBufferPng(const std::string& path);
