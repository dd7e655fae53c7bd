// The message window's drawing: one render-target texture whose upper half
// holds the letters' mask (shown twice, as a drop shadow and as a darkened
// backing) and whose lower half holds the letters (added on top), the
// message and ruby fonts, the back plane with its faded top edge, and the
// next-page mark. All of it fades with the window.
#pragma once

#include "platform/win32/Gdi.h"
#include "platform/win32/Types.h"
#include "script/story/MessageLayout.h"

class D3DFont;
class D3DPlane;

// The message font's description at a height (the ruby and mind-voice
// texts use it too).
LOGFONTA GothicFont(int height);

// Once: the texture, the planes "MSG SHADOW", "MSG MASK", "MSG WORD" and the
// message font. False (everything released) when any of it fails.
bool CreateTextPlanes();
bool TextPlanesExist();
void ReleaseTextPlanes();
// The texture back to opaque black: no letters.
void ResetTextPlanes();

// x from the game area's left, y from the window's top, as the layout gives them.
void DrawMaskedText(int x, int y, D3DFont* font, D3DCOLOR color, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
// The text with a dark drop shadow `offset` pixels down-right, at alpha A,
// straight into the render target. Formatting is cut at 2047 bytes.
void DrawShadowText(int x, int y, D3DFont* font, D3DCOLOR color, int offset, int alpha, const char* format, ...)
    __attribute__((format(printf, 7, 8)));

// Draws laid-out text into the text planes.
GlyphSink& TextPlaneSink();

// Keeps the text texture as the render target while it lives, so that the
// lines of a page are drawn without switching back in between.
class TextPlaneBatch {
public:
    TextPlaneBatch();
    ~TextPlaneBatch();
    TextPlaneBatch(const TextPlaneBatch&) = delete;
    TextPlaneBatch& operator=(const TextPlaneBatch&) = delete;

private:
    struct Target;
    Target* m_target;
};

// The back plane, made on the first draw with the fade callback.
bool CreateMessageBackPlane();
// The back plane's colour from WndColor and the fade.
void UpdateMessageWindowColor();
// Runs the fade callbacks now (dt 0).
void RefreshMessagePlanes();
// The window's translucent back plane.
void DrawMessageBack();
// The three text planes (linear filtering while fading), drawn over the back
// and the face.
void DrawMessagePlanes();
// The bobbing down triangle at the indicator's place.
void DrawNextPageMark();

// The story's text font of that height: "ＭＳ ゴシック", Shift-JIS, smoothed
// from 14 pixels up.
LOGFONTA GothicFont(int height);

// The fade of the window: 0 fully shown, 1 gone.
double MessageFadeAmount();
