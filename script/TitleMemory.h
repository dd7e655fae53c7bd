// The story scripts' _SetMemory: marks a picture or scene as seen for the
// title's gallery.
#pragma once

// An empty (or null) name marks the current script's own name, so a replay
// scene marks itself.
void _SetMemory(const char* picture);
