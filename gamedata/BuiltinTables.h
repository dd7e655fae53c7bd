// The tables built into the program: skills, skill effects and traps, in
// table order, plus the skills that replace the plain ones on the puzzle
// stage.
#pragma once

#include <vector>

#include "gamedata/SkillRecords.h"

std::vector<SKILLEFFECTINFO> BuildSkillEffectTable();
std::vector<SKILLINFO> BuildSkillTable();
std::vector<SKILLINFO> BuildPuzzleStageSkills();
std::vector<TRAPINFO> BuildTrapTable();
