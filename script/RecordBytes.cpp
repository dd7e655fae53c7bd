/*
 * Walks a block of packed data with one cursor, m_position, and appends integers and strings in
 * the same layout to a byte vector. A read first compares what it needs with the bytes left and
 * moves the cursor only once that check passes. The cursor therefore never exceeds m_size, and the
 * subtraction m_size - m_position cannot wrap.
 */
#include "script/RecordBytes.h"

#include <cstring>

uint32_t ReadUint32At(const BYTE* bytes)
{
    // Each byte is widened before its shift, so a top byte of 0x80 or more never lands in the sign
    // bit of an int. Bytes 01 02 00 00 give 0x0201.
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void WriteUint32At(BYTE* bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<BYTE>(value >> (8 * i));
}

bool RecordReader::ReadInt32(int32_t* value)
{
    if (m_size - m_position < 4)
        return false;
    *value = static_cast<int32_t>(ReadUint32At(m_data + m_position));
    m_position += 4;
    return true;
}

bool RecordReader::ReadCount(size_t itemSize, size_t* count)
{
    int32_t value = 0;
    if (!ReadInt32(&value) || value < 0)
        return false;
    *count = static_cast<size_t>(value);
    // Dividing the bytes left avoids the overflow that multiplying the count could cause: with 20
    // bytes left and items of 8, a count of 2 passes and 3 fails. An item size of 0 lifts the
    // limit. A count refused here has already been stored and its four bytes consumed.
    return itemSize == 0 || *count <= (m_size - m_position) / itemSize;
}

bool RecordReader::ReadString(std::string* text)
{
    if (m_position == m_size)
        return false;
    const BYTE* start = m_data + m_position;
    const void* end = std::memchr(start, 0, m_size - m_position);
    if (end == nullptr)
        return false;
    const size_t length = static_cast<size_t>(static_cast<const BYTE*>(end) - start);
    text->assign(reinterpret_cast<const char*>(start), length);
    m_position += length + 1;
    return true;
}

bool RecordReader::ReadBytes(size_t count, const BYTE** bytes)
{
    if (m_size - m_position < count)
        return false;
    *bytes = m_data + m_position;
    // The caller gets a pointer into the reader's data, not a copy, so that data must outlive its
    // use.
    m_position += count;
    return true;
}

void AppendInt32(std::vector<BYTE>* out, int32_t value)
{
    BYTE bytes[4];
    WriteUint32At(bytes, static_cast<uint32_t>(value));
    out->insert(out->end(), bytes, bytes + 4);
}

void AppendString(std::vector<BYTE>* out, const std::string& text)
{
    out->insert(out->end(), text.begin(), text.end());
    out->push_back(0);
}
