// Lays arbitrary bytes out as message text into a sink that checks every
// line: the walk must end, stay inside the text and never overfill a line.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/system/Log.h"
#include "script/story/MessageLayout.h"
#include "script/story/MessageWindowState.h"
#include "core/Settings.h"

namespace {

class CheckingSink final : public GlyphSink {
public:
    void DrawLine(int, int, D3DCOLOR, const char* text) override
    {
        if (std::strlen(text) >= kMessageLineBufferSize)
            std::abort();
    }
    void DrawRuby(int, int, D3DCOLOR, const char* character) override
    {
        if (std::strlen(character) > 2)
            std::abort();
    }
    void ClearText() override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_LogEnabled = 0;
    if (size == 0)
        return 0;
    // The first byte picks the switches: a face, ruby, honoured breaks.
    const uint8_t switches = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    CheckingSink sink;
    MessageLayoutContext context;
    context.sink = &sink;
    context.faceShown = (switches & 1) != 0;
    g_MsgUseRuby = (switches & 2) != 0 ? 1 : 0;
    const bool nameMode = (switches & 4) != 0;
    g_MessageLineCount = -1;
    bool newPage = true;
    size_t consumed = 0;
    for (size_t lines = 0; consumed < text.size(); ++lines) {
        const size_t before = consumed;
        LayoutMessageLine(context, text.c_str(), &consumed, &newPage, nameMode);
        if (nameMode)
            break;
        if (consumed <= before || consumed > text.size() + 1 || lines > text.size())
            std::abort();
    }
    return 0;
}
