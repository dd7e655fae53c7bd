// Tokenizing a 1 MB definition text against a plain split at the same
// separators (goal: within 3x; the tokenizer steps by CP932 characters,
// honours quotes and skips comments).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "render/TextLoader.h"

namespace {

std::string MakeText()
{
    std::string text;
    for (int block = 0; text.size() < (1u << 20); ++block) {
        text += "// block " + std::to_string(block) + "\r\n";
        text += "@texture \"tex" + std::to_string(block) + ".png\"\r\n";
        text += "\t@blend add\r\n\t@layer 2\r\n\t@scroll 1 0.25, 0.5 1.0\r\n\t@trans 4.0 102 1 // fade\r\n";
    }
    return text;
}

class CountingLoader : public CTextLoader {
public:
    CountingLoader() : CTextLoader("CountingLoader") {}
    bool ParseKeyword(char* token) override
    {
        for (count = 0; token != nullptr; token = NextToken())
            ++count;
        return true;
    }
    size_t count = 0;
};

void TokenizeDefinitionText(benchmark::State& state)
{
    const std::string text = MakeText();
    for (auto _ : state) {
        CountingLoader loader;
        loader.ParseText(text.data(), text.size());
        benchmark::DoNotOptimize(loader.count);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

// The baseline: strtok_r over a copy, no quotes, comments or characters.
void PlainSplit(benchmark::State& state)
{
    const std::string text = MakeText();
    for (auto _ : state) {
        std::vector<char> copy(text.begin(), text.end());
        copy.push_back('\0');
        size_t count = 0;
        char* position = nullptr;
        for (char* token = strtok_r(copy.data(), ", \t\r\n", &position); token != nullptr;
             token = strtok_r(nullptr, ", \t\r\n", &position))
            ++count;
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

BENCHMARK(TokenizeDefinitionText);
BENCHMARK(PlainSplit);

} // namespace
