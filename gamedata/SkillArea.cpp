// The squares an action covers. Only squares are produced: the caller drops
// those off the floor.
#include "gamedata/DirOffset.h"
#include "gamedata/SkillRecords.h"

namespace {

void AddBand(std::vector<GridSquare>* squares, GridSquare from, GridSquare step, int32_t start, int32_t last, int32_t width)
{
    const GridSquare first = {from.x + start * step.x, from.y + start * step.y};
    const int32_t rows = last - start + 1;
    for (int32_t i = 0; i < rows; ++i)
        squares->push_back({first.x + i * step.x, first.y + i * step.y});
    const int32_t sideRows = width / 2; // the width made odd: 2 behaves as 3, 0 as 1
    for (int32_t k = 1; k <= sideRows; ++k) {
        for (int32_t i = 0; i < rows; ++i) {
            const GridSquare p = {first.x + i * step.x, first.y + i * step.y};
            if (step.x == 0) {
                squares->push_back({p.x - k, p.y});
                squares->push_back({p.x + k, p.y});
            } else if (step.y == 0) {
                squares->push_back({p.x, p.y - k});
                squares->push_back({p.x, p.y + k});
            } else {
                // One square on each side of the diagonal, set back toward the user.
                squares->push_back({p.x - k * step.x, p.y});
                squares->push_back({p.x, p.y - k * step.y});
            }
        }
    }
}

void AddSquare(std::vector<GridSquare>* squares, GridSquare centre, int32_t radius)
{
    for (int32_t j = 0; j <= 2 * radius; ++j) {
        for (int32_t i = 0; i <= 2 * radius; ++i)
            squares->push_back({centre.x - radius + i, centre.y - radius + j});
    }
}

} // namespace

bool SKILLINFO::GetAreaSquares(std::vector<GridSquare>* squares, GridSquare from, int32_t direction) const
{
    squares->clear();
    const GridSquare step = GetDirOffset(direction);
    const int32_t r = range;
    if (shape == kSkillAreaBand) {
        AddBand(squares, from, step, bandStart, r, width);
    } else if (r >= 0) { // a negative radius covers nothing, nor a line
        AddSquare(squares, from, r);
        if (shape == kSkillAreaSquareAndLine) {
            const GridSquare edge = {from.x + r * step.x, from.y + r * step.y};
            for (int32_t i = 1; i <= width - r; ++i)
                squares->push_back({edge.x + i * step.x, edge.y + i * step.y});
        }
    }
    return !squares->empty();
}
