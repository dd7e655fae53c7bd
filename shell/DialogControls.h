// Helpers of the settings dialogs for their controls.
#pragma once

#include "platform/win32/Types.h"

// Moves a control out of its parent (a page inside a dialog) into the
// page's own parent, at the same place on the screen.
void AttachControlToDialog(HWND control);
// A page made as a child of a tab control: placed over the control's page
// area and handed to the dialog the control lies in.
void AttachPageToTab(HWND page);
