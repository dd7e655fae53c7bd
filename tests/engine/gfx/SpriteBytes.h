// Builds sprite files in memory for the sprite tests: sections in file order
// (level 5 with its directory), the texts after the records.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// The defaults make a small file that parses: one picture, one 4 x 2 frame and one animation
// playing frame 0. A test changes the fields it is about and calls Build, which does not validate
// them, so damaged files can be made the same way. `magic` needs at least four characters, since
// Build reads magic[3].
struct SpriteBytes {
    std::string magic = "SPA4";
    std::vector<std::pair<std::string, int32_t>> textures = {{"parts.png", 0}};
    // texture, frame number, x, y, w, h, offset x, offset y
    std::vector<std::vector<int16_t>> frames = {{0, 0, 0, 0, 4, 2, 0, 0}};
    std::vector<std::vector<int32_t>> frameLists;
    std::vector<std::pair<std::string, std::string>> animations = {{"run", "p0"}};

    std::vector<uint8_t> Build() const
    {
        std::vector<uint8_t> out(magic.begin(), magic.end());
        Put16(out, static_cast<int16_t>(textures.size()));
        Put16(out, static_cast<int16_t>(frames.size()));
        Put16(out, static_cast<int16_t>(frameLists.size()));
        Put16(out, static_cast<int16_t>(animations.size()));
        const bool directory = magic[3] == '5';
        // The directory's room is reserved here and filled at the end, once the section offsets
        // are known. It follows the 12-byte header: four bytes of magic and four 16-bit counts.
        const size_t directoryAt = out.size();
        if (directory)
            out.resize(out.size() + 24);
        uint32_t sectionAt[6] = {};
        sectionAt[1] = static_cast<uint32_t>(out.size());
        for (const auto& [name, blend] : textures) {
            std::vector<uint8_t> record(256, 0);
            // A name of 252 characters fills the field right up to the blend value and leaves no
            // zero byte after it; names must not be longer.
            std::memcpy(record.data(), name.data(), name.size());
            std::memcpy(record.data() + 252, &blend, 4);
            out.insert(out.end(), record.begin(), record.end());
        }
        sectionAt[2] = static_cast<uint32_t>(out.size());
        const bool level0 = magic == "SPA2" || magic == "SPX0";
        const bool level3 = magic[3] == '3';
        for (const auto& list : frameLists) {
            // These levels store no list data, although the header still counts the lists.
            if (level0)
                break;
            if (!level3)
                Put32(out, static_cast<int32_t>(list.size()));
            for (int32_t value : list)
                Put32(out, value);
        }
        sectionAt[3] = static_cast<uint32_t>(out.size());
        for (const auto& frame : frames)
            for (int16_t value : frame)
                Put16(out, value);
        sectionAt[5] = static_cast<uint32_t>(out.size());
        // Texts start after the last 36-byte record: 32 bytes of name, then a 16-bit offset from
        // the start of the file and a 16-bit length.
        size_t textAt = out.size() + 36 * animations.size();
        for (const auto& [name, text] : animations) {
            std::vector<uint8_t> record(32, 0);
            // Cutting at 31 keeps the last byte zero, so the name always ends.
            std::memcpy(record.data(), name.data(), std::min<size_t>(name.size(), 31));
            out.insert(out.end(), record.begin(), record.end());
            Put16(out, static_cast<int16_t>(textAt));
            Put16(out, static_cast<int16_t>(text.size()));
            textAt += text.size();
        }
        for (const auto& animation : animations)
            out.insert(out.end(), animation.second.begin(), animation.second.end());
        if (directory)
            for (int i = 0; i < 6; ++i)
                std::memcpy(out.data() + directoryAt + 4 * i, &sectionAt[i], 4);
        return out;
    }

    static void Put16(std::vector<uint8_t>& out, int16_t value)
    {
        out.push_back(static_cast<uint8_t>(value));
        out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8));
    }
    static void Put32(std::vector<uint8_t>& out, int32_t value)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
    }
};
