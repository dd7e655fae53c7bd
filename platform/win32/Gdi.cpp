/*
 * Keeps fonts and memory device contexts as heap objects whose addresses serve as handles, and
 * measures text with the selected font. Creating an object enters its address in g_handles with
 * its kind; later calls look it up there before they cast and use it. A context must have a font
 * selected before text can be measured, and it then shares that font's face.
 */
#include "platform/win32/Gdi.h"

#include <memory>
#include <mutex>
#include <map>
#include <string_view>

#include "platform/gdiplus/FontFace.h"
#include "platform/os/TextEncoding.h"

namespace {

struct GdiFont {
    std::shared_ptr<const platform::FontFace> face;
};

struct DeviceContext {
    HGDIOBJ selected = nullptr;
    // Kept apart from the font object, so that deleting a selected font
    // leaves the context usable, as on Windows.
    std::shared_ptr<const platform::FontFace> face;
    int mapMode = MM_TEXT;
};

enum class HandleKind { Font, Context };

// Live handles with their kinds: calls with anything else fail instead of
// touching freed memory or the wrong object.
std::mutex g_handleMutex;
// Shared by all threads and reached only under g_handleMutex.
std::map<const void*, HandleKind> g_handles;

void AddHandle(const void* handle, HandleKind kind)
{
    std::lock_guard lock(g_handleMutex);
    g_handles[handle] = kind;
}

// Checks and removes under one lock, so when two threads delete the same handle only one gets true
// and frees the object.
bool TakeHandle(const void* handle, HandleKind kind)
{
    std::lock_guard lock(g_handleMutex);
    const auto found = g_handles.find(handle);
    if (found == g_handles.end() || found->second != kind)
        return false;
    g_handles.erase(found);
    return true;
}

bool IsHandle(const void* handle, HandleKind kind)
{
    std::lock_guard lock(g_handleMutex);
    const auto found = g_handles.find(handle);
    return found != g_handles.end() && found->second == kind;
}

DeviceContext* ContextOf(HDC dc)
{
    return IsHandle(dc, HandleKind::Context) ? reinterpret_cast<DeviceContext*>(dc) : nullptr;
}

} // namespace

HFONT CreateFontIndirectA(const LOGFONTA* font)
{
    if (font == nullptr)
        return nullptr;
    std::shared_ptr<const platform::FontFace> face = platform::FontFace::Open(*font);
    if (face == nullptr)
        return nullptr;
    auto* object = new GdiFont{std::move(face)};
    AddHandle(object, HandleKind::Font);
    return reinterpret_cast<HFONT>(object);
}

// A new context has no font: measuring fails until SelectObject gives it a face.
HDC CreateCompatibleDC(HDC)
{
    auto* context = new DeviceContext;
    AddHandle(context, HandleKind::Context);
    return reinterpret_cast<HDC>(context);
}

BOOL DeleteDC(HDC dc)
{
    // The handle leaves the table before the memory is freed. In the other order a new object
    // could get the same address and lose its entry here.
    if (!TakeHandle(dc, HandleKind::Context))
        return FALSE;
    delete reinterpret_cast<DeviceContext*>(dc);
    return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    DeviceContext* context = ContextOf(dc);
    if (context == nullptr || !IsHandle(object, HandleKind::Font))
        return nullptr;
    HGDIOBJ previous = context->selected;
    context->selected = object;
    // Copies the shared pointer, which keeps the face alive after DeleteObject frees the GdiFont.
    context->face = reinterpret_cast<GdiFont*>(object)->face;
    return previous;
}

BOOL DeleteObject(HGDIOBJ object)
{
    if (!TakeHandle(object, HandleKind::Font))
        return FALSE;
    delete reinterpret_cast<GdiFont*>(object);
    return TRUE;
}

int SetMapMode(HDC dc, int mode)
{
    DeviceContext* context = ContextOf(dc);
    if (context == nullptr || mode != MM_TEXT)
        return 0;
    const int previous = context->mapMode;
    context->mapMode = mode;
    return previous;
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int bytes, SIZE* size)
{
    DeviceContext* context = ContextOf(dc);
    // A null text is accepted with a length of 0; it is measured as an empty line and still yields
    // the line height.
    if (context == nullptr || context->face == nullptr || size == nullptr || bytes < 0 ||
        (text == nullptr && bytes > 0))
        return FALSE;
    // The length counts CP932 bytes, not characters: a double-byte character uses two of them but
    // is measured as one code point.
    const std::u32string codePoints =
        platform::Utf8ToCodePoints(platform::Cp932ToUtf8(std::string_view(text == nullptr ? "" : text, bytes)));
    size->cx = context->face->MeasureLine(codePoints);
    size->cy = context->face->LineHeight();
    return TRUE;
}
