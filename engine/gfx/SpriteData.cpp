/*
 * Loads sprite files and shares each loaded result through one cache, so that sprites made from
 * the same file name use the same textures and sounds. A lookup that misses reads the file,
 * creates the sounds while the animations are being parsed, then loads the pictures. Data enters
 * the cache only after all of that has succeeded. The destructor serves both the last release and
 * a load that stopped halfway.
 */
#include "engine/gfx/SpriteData.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/files/AssetKinds.h"
#include "engine/files/DataFile.h"
#include "engine/files/DataPath.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/sound/DSSound.h"
#include "engine/sound/DirectSound.h"
#include "engine/system/Log.h"
#include "platform/d3dx9/D3DX9Tex.h"
#include "platform/win32/Memory.h"
#include "platform/win32/ShellPath.h"
#include "platform/win32/Strings.h"

namespace {

constexpr DWORD kSoundBufferFlags = 0x88; // volume control, global focus

std::vector<ISpriteData*>& Cache()
{
    static std::vector<ISpriteData*> cache;
    return cache;
}

// The picture beside the sprite file: its path with the file name replaced.
std::string SiblingPath(const std::string& spritePath, const std::string& name)
{
    // PathFindFileNameA returns a pointer into the same string, so the difference is the length of
    // the folder part with its separator: "data\hero.spa" keeps the 5 characters of "data\".
    const char* path = spritePath.c_str();
    return std::string(path, static_cast<size_t>(PathFindFileNameA(path) - path)) + name;
}

} // namespace

ISpriteData* ISpriteData::Acquire(const char* fileName)
{
    // Letters fold, double-byte characters compare whole: their trail bytes
    // may look like letters.
    const size_t length = std::strlen(fileName);
    for (ISpriteData* data : Cache()) {
        if (CompareCp932NoCase(data->m_fileName.data(), data->m_fileName.size(), fileName, length) == 0) {
            data->AddRef();
            return data;
        }
    }
    auto* data = new ISpriteData;
    data->m_fileName = fileName;
    char path[MAX_PATH];
    // On failure the destructor gives back whatever sounds and textures were loaded before the
    // error.
    if (BuildDataPath(path, kAssetSprite, fileName) == nullptr || !data->Load(path)) {
        delete data;
        return nullptr;
    }
    Cache().push_back(data);
    return data;
}

void ISpriteData::Release()
{
    if (--m_references > 0)
        return;
    auto& cache = Cache();
    // Leaves the cache before the delete, so that a later Acquire cannot find a dangling pointer.
    cache.erase(std::remove(cache.begin(), cache.end(), this), cache.end());
    delete this;
}

ISpriteData::~ISpriteData()
{
    for (D3DTexture* texture : m_textures)
        if (texture != nullptr)
            texture->Release();
    for (DSSound* sound : m_sounds)
        if (sound != nullptr)
            sound->Release();
}

bool ISpriteData::Load(const char* path)
{
    DWORD size = 0;
    void* bytes = ReadDataFile(path, &size, 0, nullptr);
    if (bytes == nullptr)
        return false;
    // Hands the parser the slot of a new sound, or -1. The count moves on only after success, so a
    // sound that fails leaves its slot to the next one.
    const auto loadSound = [this](const char* name) {
        if (m_soundCount >= kMaxSpriteSounds)
            return -1;
        char soundPath[MAX_PATH];
        if (BuildDataPath(soundPath, kAssetSound, name) == nullptr ||
            FAILED(CreateWaveBuffer(soundPath, &m_sounds[m_soundCount], kSoundBufferFlags, 0, 1.0f)))
            return -1;
        return m_soundCount++;
    };
    std::string error;
    const bool parsed = ParseSpriteFile(static_cast<const uint8_t*>(bytes), size, loadSound, &m_contents, &error);
    // Freed before the result is tested, so both outcomes give the buffer back.
    LocalFree(bytes);
    if (!parsed) {
        LogPrintf("ISprite::Load: %s: %s", path, error.c_str());
        return false;
    }
    // Textures keep the index of their record, because frames refer to both by the same number.
    // The parser has already limited the count to the size of m_textures.
    for (size_t i = 0; i < m_contents.textures.size(); ++i) {
        const std::string picture = SiblingPath(path, m_contents.textures[i].name);
        if (FAILED(D3D_LoadTexture(picture.c_str(), &m_textures[i], 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                   D3DX_FILTER_NONE, 0))) {
            LogPrintf("ISprite::Load: %s: texture %s does not load", path, picture.c_str());
            return false;
        }
    }
    return true;
}

size_t CountSpriteData() { return Cache().size(); }
