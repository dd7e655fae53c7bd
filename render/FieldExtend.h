// The field-environment reader: the keys "@title" to "@glare" of a map's
// "_env" text, applied to an SFieldEnv.
#pragma once

#include "render/TextLoader.h"

struct SFieldEnv;

// The largest glare direction and step counts a file may give.
constexpr int kMaxGlareInteger = 32;

class CFieldExtend : public CTextLoader {
public:
    explicit CFieldExtend(SFieldEnv* target) : CTextLoader("CFieldExtend"), m_target(target) {}

    bool ParseKeyword(char* firstToken) override { return ParseFieldKeyword(firstToken); }
    ~CFieldExtend() override = default;

    // Runs the key loop from the first token; a null token is an empty
    // text, which succeeds.
    bool ParseFieldKeyword(char* token);

private:
    SFieldEnv* m_target;
};
