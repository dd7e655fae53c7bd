// The parsed contents of one sprite file with its textures and sounds, shared
// by every sprite made from the same file name (without letter case) and
// counted by reference.
#pragma once

#include <string>

#include "engine/gfx/SpriteFile.h"

class D3DTexture;
class DSSound;

class ISpriteData {
public:
    ISpriteData(const ISpriteData&) = delete;
    ISpriteData& operator=(const ISpriteData&) = delete;

    // The cached data of the file name, with one more reference, or the file
    // loaded (asset kind 10) with a reference of 1; null when it cannot be
    // loaded (logged).
    static ISpriteData* Acquire(const char* fileName);
    // At 0 references the textures and sounds are released and the data
    // leaves the cache.
    void Release();
    void AddRef() { ++m_references; }

    int m_references = 1;
    std::string m_fileName;
    SpriteFileContents m_contents;
    D3DTexture* m_textures[kMaxSpriteTextures] = {};
    DSSound* m_sounds[kMaxSpriteSounds] = {};
    int m_soundCount = 0;

    bool Is3D() const { return m_contents.is3D; }

private:
    ISpriteData() = default;
    ~ISpriteData();
    bool Load(const char* path);
};

// How many files the cache holds.
size_t CountSpriteData();
