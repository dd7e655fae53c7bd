// The speaker's face at the lower left of the game area: it narrows the
// message text while shown and slides in and out with the message window.
#pragma once

class D3DPlane;

extern D3DPlane* g_FacePlane; // null when no face is shown

// "face\NAME" as the face; null or "*..." only removes it. The name goes
// into the current message record.
void SetFace(const char* name);
void _face(const char* name);

// The face's alpha and place for the window's fade (0 shown, 1 gone).
void PlaceFace(D3DPlane& face, double fade);
