// The story scripts' layer commands.
#pragma once

// A colour field (empty file), a copy of a layer ("#NAME"; "#" alone copies
// "BG") or a picture of "visual\". An empty name is "BG"; a negative
// priority is 1 with a name, else 0. p and q are the field's size (800 x 600
// when negative) or the picture's repeats (1 when negative).
void _layer(const char* file, const char* name, int a, int r, int g, int b, int priority, double p, double q);
// A sprite layer at priority 110; an empty name is "sp%04d" of a counter.
void _sprite(const char* file, const char* name, double x, double y, const char* animation, bool loop);
// A name removes that layer; an empty one removes all and makes the
// background black.
void _clear(const char* layer);
// Queues one step (types 1-18), or hands the queued steps to a layer (type 0).
void _effect(int type, double a, double b, int c, int d, int e, int f, const char* text, double duration, int ease);
// A trembling white text layer "@NUMBER" at priority 198.
void _SetMindVoice(int number, const char* text, double x, double y);
// Draws the scene and captures it (or the picture layer `sprite`) as a
// layer; an interval above 0 captures the screen into it again that often.
void _capture(const char* layer, const char* sprite, int priority, double scale, double interval);
// Renames the first layer whose name begins with `layer` (letter case
// aside); the new name becomes the last layer name.
void _rename(const char* layer, const char* newName);
// The first layer whose name begins with `layer` takes a priority of 0 or
// more; a negative one leaves it. The given name becomes the last layer name.
void _priority(const char* layer, int priority);
// Marks the picture as seen and loads "visual\" + picture into the texture
// of the layer (empty: the last layer) at (x, y). With LimitDifferenceCG on,
// an offset of 512 or more loads nothing. A missing layer is logged.
void _patch(const char* picture, const char* layer, int x, int y);
