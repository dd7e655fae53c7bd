// Fog of war: the seen flag of each tile, and the minimap's mask painted
// from it (white where the floor has been seen).
#include <algorithm>
#include <climits>
#include <cstdint>

#include "dungeon/floor/RogueMap.h"
#include "dungeon/floor/TexelCanvas.h"
#include "engine/gfx/D3DTexture.h"

// Marks the tiles from (left, top) to (right, bottom), all inside the grid,
// and opens the mask over them and one texel around.
void RogueMap::RevealTiles(int left, int top, int right, int bottom)
{
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            tiles[static_cast<size_t>(x + y * tileWidth)].seen = 1;
    if (maskTexture == nullptr)
        return;
    const int p = pixelsPerTile;
    const RECT rect = {std::max(p * left - 1, 0), std::max(p * top - 1, 0),
                       std::min(p * (right + 1) + 1, maskTexture->m_width),
                       std::min(p * (bottom + 1) + 1, maskTexture->m_height)};
    if (rect.left < rect.right && rect.top < rect.bottom)
        maskTexture->ColorFill(&rect, 0xFFFFFFFF);
}

void RogueMap::HideAll()
{
    if (maskTexture != nullptr)
        maskTexture->ColorFill(nullptr, 0);
    for (RogueTile& tile : tiles)
        tile.seen = 0;
}

void RogueMap::RevealAll()
{
    if (maskTexture != nullptr)
        maskTexture->ColorFill(nullptr, 0xFFFFFFFF);
    for (RogueTile& tile : tiles)
        tile.seen = 1;
}

// The square of tiles within the radius; every one of them in the grid is
// marked, so the mask rebuilt from the flags after a load shows the same.
void RogueMap::RevealAround(int x, int y, int radius)
{
    // In 64 bits: a script may pass any int for the centre and the radius.
    const int64_t r = std::clamp<int64_t>(radius, 0, std::max(tileWidth, tileHeight));
    const int64_t left = std::max<int64_t>(int64_t{x} - r, 0);
    const int64_t right = std::min<int64_t>(int64_t{x} + r, tileWidth - 1);
    const int64_t top = std::max<int64_t>(int64_t{y} - r, 0);
    const int64_t bottom = std::min<int64_t>(int64_t{y} + r, tileHeight - 1);
    if (left <= right && top <= bottom)
        RevealTiles(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom));
}

bool RogueMap::GetRoomBounds(int room, int* minX, int* minY, int* maxX, int* maxY) const
{
    *minX = *minY = INT_MAX;
    *maxX = *maxY = -1;
    for (int y = 0; y < tileHeight; ++y)
        for (int x = 0; x < tileWidth; ++x)
            if (tiles[static_cast<size_t>(x + y * tileWidth)].room == room) {
                *minX = std::min(*minX, x);
                *minY = std::min(*minY, y);
                *maxX = std::max(*maxX, x);
                *maxY = std::max(*maxY, y);
            }
    return *maxX >= 0;
}

void RogueMap::RevealRoom(int room)
{
    int minX, minY, maxX, maxY;
    if (GetRoomBounds(room, &minX, &minY, &maxX, &maxY))
        RevealTiles(minX, minY, maxX, maxY);
}

// The whole mask at once from the seen flags: a tile opens its cell and one
// texel around, as a reveal of it does.
void RogueMap::RestoreReveal()
{
    if (maskTexture == nullptr)
        return;
    TexelCanvas<uint8_t, D3DFMT_A8> canvas(static_cast<UINT>(maskTexture->m_width),
                                           static_cast<UINT>(maskTexture->m_height));
    const int p = pixelsPerTile;
    for (int y = 0; y < tileHeight; ++y)
        for (int x = 0; x < tileWidth; ++x)
            if (tiles[static_cast<size_t>(x + y * tileWidth)].seen != 0)
                canvas.Fill(p * x - 1, p * y - 1, p * (x + 1) + 1, p * (y + 1) + 1, 0xFF);
    canvas.SendTo(maskTexture);
}
