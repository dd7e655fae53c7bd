// Finds the font file for a face name: the two Japanese system gothics map to
// the IPA gothics that share their metrics; every other name goes through
// fontconfig, which always answers with its nearest match.
#pragma once

#include <string>
#include <string_view>

namespace platform {

struct FontFile {
    std::string path; // empty when nothing was found
    int index = 0; // face index inside the file
};

// The family to ask fontconfig for, given the face name in UTF-8.
std::string FontFamilyFor(std::string_view faceUtf8);

// The file for the face (UTF-8) in the wanted style.
FontFile ResolveFontFile(std::string_view faceUtf8, bool bold, bool italic);

} // namespace platform
