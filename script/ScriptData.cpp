/*
 * Writes the live variables as one block at the end of a save and reads such a block back into a
 * variable store. SaveScriptData checks that a story is running and leaves the writing to SaveVar.
 * On the way back, Script::SetData checks the header, reads the entries through a RecordReader and
 * swaps the finished store in as its last step.
 */
#include "script/ScriptData.h"

#include "engine/system/Log.h"
#include "script/RecordBytes.h"
#include "script/ScriptRunner.h"

bool SaveScriptData(SaveData* save)
{
    if (g_ModeStack.empty())
        return false;
    if (!SaveVar(save)) {
        LogPrintf("%s:%s: error. SaveVar", "script", "SaveScriptData");
        return false;
    }
    return true;
}

bool SaveVar(SaveData* save)
{
    // The block may follow other save data, so its start is kept to measure it and to find its
    // length field again.
    const size_t start = save->data.size();
    BYTE header[kScriptDataHeaderSize];
    WriteUint32At(header, kScriptDataMagic);
    WriteUint32At(header + 4, 1);
    // Only a provisional length; the real one is known after the last variable.
    WriteUint32At(header + 8, kScriptDataHeaderSize);
    AppendSaveData(save, header, sizeof header);

    for (const auto& [name, value] : g_ScriptVars.GetEntries()) {
        AppendSaveData(save, name.c_str(), name.size() + 1);
        BYTE bytes[8];
        // Low half first, the order in which SetData hands the halves to SetRaw.
        WriteUint32At(bytes, static_cast<uint32_t>(value.bits));
        WriteUint32At(bytes + 4, static_cast<uint32_t>(value.bits >> 32));
        AppendSaveData(save, bytes, sizeof bytes);
    }
    // The buffer address is taken only now because appending may have moved it. A single variable
    // "Chapter" gives 12 + 8 + 8 = 28 bytes.
    WriteUint32At(save->data.data() + start + 8, static_cast<uint32_t>(save->data.size() - start));
    return true;
}

bool Script::SetData(VariableStore* store, const BYTE* block, size_t size, size_t* blockSize)
{
    // The size test must come first, since reading the magic needs bytes that a shorter block
    // lacks.
    if (size < kScriptDataHeaderSize || ReadUint32At(block) != kScriptDataMagic) {
        LogPrintf("Script::SetData: not a script data block");
        return false;
    }
    // The version is not looked at: every version has this layout.
    const uint32_t length = ReadUint32At(block + 8);
    // The lower bound keeps the subtraction for the reader's size from wrapping, and the upper
    // bound keeps the reader inside the caller's data.
    if (length < kScriptDataHeaderSize || length > size) {
        LogPrintf("Script::SetData: the block claims %u bytes of %zu", length, size);
        return false;
    }

    // Read into a store of its own, so a damaged block loses nothing.
    VariableStore variables;
    // The reader is limited to the block's own length, so whatever follows it in the save is not
    // taken for variables. A length of exactly 12 gives an empty store.
    RecordReader reader(block + kScriptDataHeaderSize, length - kScriptDataHeaderSize);
    while (!reader.AtEnd()) {
        std::string name;
        const BYTE* bytes = nullptr;
        if (!reader.ReadString(&name) || !reader.ReadBytes(8, &bytes)) {
            LogPrintf("Script::SetData: variable cut short at byte %zu", kScriptDataHeaderSize + reader.Position());
            return false;
        }
        ScriptVarValue value;
        value.SetRaw(static_cast<int32_t>(ReadUint32At(bytes)), static_cast<int32_t>(ReadUint32At(bytes + 4)));
        variables.Insert(name, value);
    }
    // The previous variables move into the local store and are freed with it on return.
    store->Swap(variables);
    if (blockSize != nullptr)
        *blockSize = length;
    return true;
}
