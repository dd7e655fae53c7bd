// The maker and product keys that name the game's registry key, its
// documents sub-folder and its log file.
#pragma once

inline constexpr char kMakerKey[] = "SorawataWorks";
inline constexpr char kProductKey[] = "Tamaro";
