// Plain file-system services with Linux paths (UTF-8).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

// Creates the folder and its parents; true when it exists afterwards.
bool CreateFolders(const std::string& folder);

// Writes the whole file so that readers see either the old or the new
// contents: a temporary file in the same folder, every byte written and
// flushed, then renamed over the old one. The folder is created when missing.
// On failure the old file is untouched and false is returned.
bool WriteFileAtomically(const std::string& path, const void* data, size_t size);

// The steps of WriteFileAtomically that a test can make fail, to show that a
// failure at any of them keeps the old file.
enum class WriteStep { kNone, kOpen, kWrite, kFlush, kRename };
// Every following WriteFileAtomically fails at that step (kWrite after
// writing half the bytes) until kNone is set again.
void SetWriteFaultForTesting(WriteStep step);

// Writes a file that must not exist yet, every byte flushed to disk; an
// existing file is never replaced. On failure nothing is left at the path and
// false is returned.
bool WriteNewFile(const std::string& path, const void* data, size_t size);

// Why ReadWholeFile gave nothing.
enum class ReadFailure { kNone, kMissing, kTooLarge, kUnreadable };

// Reads a whole file; nothing when it cannot be read or exceeds maxSize, with
// the reason in *failure when one is given.
std::optional<std::string> ReadWholeFile(const std::string& path, size_t maxSize, ReadFailure* failure = nullptr);

// The folder part of a path ("a/b/c.txt" gives "a/b"; "c.txt" gives ".").
std::string ParentFolder(const std::string& path);

} // namespace platform
