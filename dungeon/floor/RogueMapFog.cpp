// Fog of war: the seen flag of each tile, and the minimap's mask painted
// from it (white where the floor has been seen).
#include <algorithm>
#include <climits>

#include "dungeon/floor/RogueMap.h"
#include "engine/gfx/D3DTexture.h"

void RogueMap::PaintMask(int left, int top, int right, int bottom)
{
    if (maskTexture == nullptr)
        return;
    const RECT rect = {std::max(left, 0), std::max(top, 0), std::min(right, maskTexture->m_width),
                       std::min(bottom, maskTexture->m_height)};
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
    radius = std::clamp(radius, 0, std::max(tileWidth, tileHeight));
    const int left = std::max(x - radius, 0);
    const int right = std::min(x + radius, tileWidth - 1);
    const int top = std::max(y - radius, 0);
    const int bottom = std::min(y + radius, tileHeight - 1);
    if (left > right || top > bottom)
        return;
    for (int ty = top; ty <= bottom; ++ty)
        for (int tx = left; tx <= right; ++tx)
            tiles[static_cast<size_t>(tx + ty * tileWidth)].seen = 1;
    const int p = pixelsPerTile;
    PaintMask(p * left - 1, p * top - 1, p * (right + 1) + 1, p * (bottom + 1) + 1);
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
    if (!GetRoomBounds(room, &minX, &minY, &maxX, &maxY))
        return;
    for (int y = minY; y <= maxY; ++y)
        for (int x = minX; x <= maxX; ++x)
            tiles[static_cast<size_t>(x + y * tileWidth)].seen = 1;
    const int p = pixelsPerTile;
    PaintMask(p * minX - 1, p * minY - 1, p * (maxX + 1) + 1, p * (maxY + 1) + 1);
}

void RogueMap::RestoreReveal()
{
    for (int y = 0; y < tileHeight; ++y)
        for (int x = 0; x < tileWidth; ++x)
            if (tiles[static_cast<size_t>(x + y * tileWidth)].seen != 0)
                RevealAround(x, y, 0);
}
