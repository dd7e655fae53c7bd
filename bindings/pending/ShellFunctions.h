// Stand-ins for the script functions of shell parts that are not built
// yet: the title screen and the system save.
// Each logs "not implemented: NAME" once and gives a neutral value (0,
// false, null), so that every script runs.
#pragma once

void ExitTitle();
void InitTitle();
void _ExecTitle();
void CaptureTitle();
void InitMouse();
void ActiveMouse();
void BeginAddTitleItem();
void EndAddTitleItem();
void _AddTitleItem(const char* text, int value, const char* help);
void _CallVisual(int number, const char* visual0, const char* visual1, const char* visual2);
void _MeMenu(int number, const char* label0, const char* label1, const char* label2, const char* label3,
             const char* label4, const char* label5, const char* label6, const char* label7);
void _MeCall(int number, const char* label);
int GetSave99Flag(int index);
void SetSave99Flag(int index, int value);
bool CheckFlag(const char* name);
void SetTitleMode(int mode);
void SetTitlePageMax(int pageMax);
void SetTitlePage(int page);
void BackTitlePage();
void NextTitlePage();
int GetTitleMode();
int GetTitlePage();
