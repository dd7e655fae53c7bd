// The font of the shell's dialogs: the proportional Gothic face, 9 points.
#pragma once

inline constexpr char kDialogFont[] = "IPAPGothic";
