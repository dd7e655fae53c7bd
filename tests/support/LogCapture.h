// Starts a fresh log for one test and reads back what was written to it.
#pragma once

#include <string>

class LogCapture {
public:
    LogCapture();

    // The log so far (UTF-8, as on disk).
    std::string Text() const;
    bool Contains(const std::string& text) const { return Text().find(text) != std::string::npos; }
};
