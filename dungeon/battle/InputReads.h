// What the dungeon's player turn reads of g_DIApplication: held and newly
// pressed keys, mouse buttons (0 primary, 1 secondary, 2 middle, 3-5 the
// extra buttons) and pad buttons numbered from 1. Without an input object
// nothing is held.
#pragma once

#include <cstdint>
#include <initializer_list>

bool KeyHeld(uint8_t key);
bool KeyPressed(uint8_t key);
bool MouseHeld(int button);
bool MousePressed(int button);
bool PadHeld(int button);
bool PadPressed(int button);
// Any of the keys held.
bool AnyKeyHeld(std::initializer_list<uint8_t> keys);
bool AnyKeyPressed(std::initializer_list<uint8_t> keys);
