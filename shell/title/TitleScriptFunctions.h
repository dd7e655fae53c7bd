// The title script's functions: building the title object, filling it
// with groups of items, entering mode 2, and the gallery and replay calls.
// Each does nothing (or answers false) while no title exists, except
// InitTitle and ActiveMouse.
#pragma once

#include <cstddef>

void InitTitle();
void ExitTitle();
void _ExecTitle();
void InitMouse();
void ActiveMouse();
void BeginAddTitleItem();
// Loads an item file and its track file; with n >= 0 both names are
// patterns with one integer conversion for n.
void _AddTitleItem(const char* itemFile, int n, const char* trackFile);
void EndAddTitleItem();
void _CallVisual(int entry, const char* unused0, const char* unused1, const char* unused2);
void _MeMenu(int entry, const char* label0, const char* label1, const char* label2, const char* label3,
             const char* label4, const char* label5, const char* label6, const char* label7);
void _MeCall(int number, const char* label);
bool CheckFlag(const char* name);
void SetSave99Flag(int index, int value);
void SetTitlePageMax(int pageMax);
void SetTitlePage(int page);
void BackTitlePage();
void NextTitlePage();

// A script's file name pattern with n: at most one integer conversion
// ("%d", "%03d", "%x", ...; "%%" is a percent sign) and a result shorter
// than `size`. False, with the reason logged, for anything else.
bool FormatTitleFileName(const char* pattern, int n, char* out, size_t size);
