// The material side-file reader: blocks opened by "@texture NAME" or
// "@material NAME", each followed by material keys.
#pragma once

#include <vector>

#include "render/MaterialExtend.h"
#include "render/TextLoader.h"

class CXFileExtend : public CTextLoader {
public:
    CXFileExtend() : CTextLoader("CXFileExtend") {}

    bool ParseKeyword(char* firstToken) override;
    ~CXFileExtend() override = default;

    // The first block of that kind whose name matches, ignoring case; null
    // when there is none.
    const SXFileMaterialExtend* FindMaterialExtend(int kind, const char* name) const;

    // The blocks in file order; after a failed parse, those read so far.
    const std::vector<SXFileMaterialExtend>& Records() const { return m_records; }

private:
    bool ParseMaterialBlock(char* token);

    std::vector<SXFileMaterialExtend> m_records;
};
