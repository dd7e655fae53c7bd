// A loader for tests: collects every token of a text, reads them through a
// parse hook, and keeps the error lines instead of logging them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "render/TextLoader.h"

class TokenLoader : public CTextLoader {
public:
    TokenLoader() : CTextLoader("TokenLoader") {}

    void ReportError(const char* line) override { errors.push_back(line); }
    bool ParseKeyword(char* firstToken) override
    {
        parsed = true;
        if (parse)
            return parse(firstToken);
        for (char* token = firstToken; token != nullptr; token = NextToken())
            tokens.push_back(token);
        return true;
    }

    // The tokens of a text, split by the default parse.
    static std::vector<std::string> Split(const std::string& text)
    {
        TokenLoader loader;
        loader.ParseText(text.data(), text.size());
        return loader.tokens;
    }

    std::function<bool(char*)> parse;
    bool parsed = false;
    std::vector<std::string> tokens;
    std::vector<std::string> errors;
};
