// An X file's animation sets made into a D3DX animation controller.
#pragma once

#include <string>

#include "platform/d3dx9/D3DX9Anim.h"
#include "platform/d3dx9/XFileSyntax.h"

// Null (and true) when the file has no animation set. Key times out of
// order, keys of the wrong size or unknown key types fail with `error`.
bool BuildAnimationController(const xfile::File& file, UINT frameCount, ID3DXAnimationController** controller,
                              std::string& error);
