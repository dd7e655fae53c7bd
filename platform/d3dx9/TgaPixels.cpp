// TGA pixel values into colours: colour-map indices through the map, and
// colours and grey levels as stored, each either one value a pixel or in
// packets of a byte (top bit: repeated, low seven: pixels less one) and the
// values they cover.
#include <algorithm>
#include <vector>

#include "platform/d3dx9/BitFields.h"
#include "platform/d3dx9/TgaLayout.h"

namespace platform::d3dx9 {
namespace {

class ValueReader {
public:
    ValueReader(const uint8_t* data, const TgaLayout& layout) : layout_(layout)
    {
        const uint32_t colourBits = layout.kind == kTgaColourMapped ? layout.mapEntryBits : layout.valueBits;
        // Blue in the low five bits, then green and red.
        MakeBitFields(0x7C00, 0x03E0, 0x001F, colourBits == 16 && layout.attributeAlpha ? 0x8000 : 0, 16,
                      &fiveBit_);
        if (layout.kind != kTgaColourMapped)
            return;
        const size_t entryBytes = (layout.mapEntryBits + 7) / 8;
        map_.resize(layout.mapEntries);
        for (size_t i = 0; i < map_.size(); ++i)
            map_[i] = Colour(data + layout.mapOffset + i * entryBytes, layout.mapEntryBits);
    }

    // False for an index outside the colour map.
    bool Read(const uint8_t* value, D3DCOLOR* colour) const
    {
        if (layout_.kind == kTgaGrey) {
            *colour = 0xFF000000u | value[0] * 0x010101u;
        } else if (layout_.kind == kTgaTrueColour) {
            *colour = Colour(value, layout_.valueBits);
        } else {
            const uint32_t index = LittleEndian(value, static_cast<int>(layout_.valueBytes));
            if (index < layout_.mapFirst || index - layout_.mapFirst >= map_.size())
                return false;
            *colour = map_[index - layout_.mapFirst];
        }
        return true;
    }

private:
    D3DCOLOR Colour(const uint8_t* bytes, uint32_t bits) const
    {
        switch (bits) {
        case 15:
        case 16: return BitFieldsColour(fiveBit_, LittleEndian(bytes, 2));
        case 24: return OpaqueBgr(bytes);
        default: return (OpaqueBgr(bytes) & 0x00FFFFFF) | (static_cast<D3DCOLOR>(bytes[3]) << 24);
        }
    }

    const TgaLayout& layout_;
    BitFields fiveBit_;
    std::vector<D3DCOLOR> map_;
};

bool RefuseIndex() { return RefusePicture("TGA colour index outside the colour map"); }

} // namespace

bool ReadTgaPixels(const uint8_t* data, size_t size, const TgaLayout& layout, D3DCOLOR* out, size_t count)
{
    const ValueReader reader(data, layout);
    const uint8_t* in = data + layout.pixelOffset;
    const uint8_t* end = data + size;
    const size_t step = layout.valueBytes;
    if (!layout.runLength) {
        // ReadTgaLayout made sure every value is present.
        for (size_t i = 0; i < count; ++i, in += step) {
            if (!reader.Read(in, out + i))
                return RefuseIndex();
        }
        return true;
    }
    size_t done = 0;
    while (done < count) {
        if (end - in < 1)
            return RefusePicture("truncated TGA pixels");
        const bool repeated = (*in & 0x80) != 0;
        const size_t run = std::min<size_t>((*in & 0x7F) + 1, count - done);
        ++in;
        const size_t bytes = repeated ? step : run * step;
        if (static_cast<size_t>(end - in) < bytes)
            return RefusePicture("truncated TGA pixels");
        if (repeated) {
            if (!reader.Read(in, out + done))
                return RefuseIndex();
            std::fill(out + done + 1, out + done + run, out[done]);
        } else {
            for (size_t i = 0; i < run; ++i) {
                if (!reader.Read(in + i * step, out + done + i))
                    return RefuseIndex();
            }
        }
        in += bytes;
        done += run;
    }
    return true;
}

} // namespace platform::d3dx9
