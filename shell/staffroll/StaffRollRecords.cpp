/*
 * Turns the bytes of a roll file into records: each slice holds the code at byte 0, the number at
 * 4, the alignment at 8 and the text from 9.
 */
#include "shell/staffroll/StaffRollRecords.h"

#include <cstring>

#include "engine/files/LittleEndian.h"
#include "engine/system/Log.h"

bool ParseStaffRollRecords(const uint8_t* data, size_t size, std::vector<StaffRollRecord>* records)
{
    records->clear();
    if (data == nullptr || size == 0 || size % kStaffRollRecordSize != 0) {
        LogPrintf("SSRData load error(size:%lu %lu)", static_cast<unsigned long>(size),
                  static_cast<unsigned long>(kStaffRollRecordSize));
        return false;
    }
    for (size_t at = 0; at < size; at += kStaffRollRecordSize) {
        const uint8_t* r = data + at;
        StaffRollRecord record;
        record.code = static_cast<int32_t>(LoadLE32(r));
        record.number = static_cast<int32_t>(LoadLE32(r + 4));
        record.align = static_cast<char>(r[8]);
        const auto* text = reinterpret_cast<const char*>(r + 9);
        // The text field is 256 bytes and may fill them without a closing zero; strnlen stops at
        // the field's end instead of running into the next record.
        record.text.assign(text, strnlen(text, kStaffRollRecordSize - 9));
        records->push_back(std::move(record));
    }
    return true;
}
