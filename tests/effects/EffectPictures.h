// Effect tests whose particles load their pictures: a headless device (the
// recording device makes no textures), small pictures written into the
// program folder, and the program's effect registry cleared at the end.
#pragma once

#include <string>

#include "effects/Registry.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/system/Random.h"
#include "platform/os/PngFile.h"
#include "render/VertexMgr.h"
#include "tests/support/D3DApplicationFixture.h"

class EffectPicturesFixture : public D3DApplicationFixture {
protected:
    void SetUp() override
    {
        D3DApplicationFixture::SetUp();
        InstallEffectRegistry();
        g_Random = CRandom{123456789, 362436069, 521288629, 88675123};
    }
    void TearDown() override
    {
        ClearAllEffects();
        SetEffectRegistry(nullptr);
        D3DApplicationFixture::TearDown();
    }

    // A 2 x 2 white picture "bmp/effect/NAME.png" for each name.
    void WritePictures(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            m_folders.root.Write(std::string("program/bmp/effect/") + name + ".png", ""); // makes the folders
            WritePicture(std::string("bmp/effect/") + name + ".png", 2, 2, [](int, int) { return 0xFFFFFFFFu; });
        }
    }

    // Live billboards of a layer's batcher.
    static int LiveBillboards(int layer)
    {
        const CVertexMgr* batcher = g_VertexMgrTable[layer];
        return batcher == nullptr ? 0 : batcher->m_pool.Count() - batcher->m_pool.FreeCount();
    }
};

// The picture's name without folder and extension; "" for none.
inline std::string TextureName(const D3DTexture* texture)
{
    if (texture == nullptr)
        return "";
    const std::string& path = texture->m_fileName;
    const size_t slash = path.find_last_of("\\/");
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.find('.', start);
    return path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
}
