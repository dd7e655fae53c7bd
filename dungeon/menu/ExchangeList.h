// The bag entries the item underfoot can be exchanged with.
#pragma once

class GuiWindow;
class MenuManager;

// Null when no window can be made.
GuiWindow* OpenExchangeList(MenuManager* parent);
