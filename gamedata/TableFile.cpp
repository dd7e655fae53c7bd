/*
 * Reads a table file into memory owned by one object, whose destructor frees it with LocalFree,
 * and writes the callers' size error lines to the log.
 */
#include "gamedata/TableFile.h"

#include "engine/files/AssetKinds.h"
#include "engine/files/DataFile.h"
#include "engine/files/DataPath.h"
#include "engine/system/Log.h"
#include "platform/win32/Memory.h"

TableFileBytes::TableFileBytes(const std::string& name)
{
    DWORD count = 0;
    m_bytes = ReadDataFile(MakeDataPath(kAssetData, name.c_str()), &count, 0, nullptr);
    // Without a buffer the size is forced to 0, whatever the reader left in count.
    m_size = m_bytes != nullptr ? count : 0;
}

TableFileBytes::~TableFileBytes()
{
    if (m_bytes != nullptr)
        LocalFree(m_bytes);
}

void LogTableSizeError(const char* line) { LogPrintf("%s", line); }
