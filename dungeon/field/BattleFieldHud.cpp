/*
 * Replaces the field's panel and log; the old object is deleted first, so pointers to it become
 * invalid.
 */
#include "dungeon/field/BattleField.h"
#include "dungeon/hud/BattleHud.h"
#include "dungeon/hud/BattleLog.h"

bool CBattleField::CreateHud()
{
    delete hud;
    hud = new BattleHud();
    return hud->LoadPicture();
}

bool CBattleField::CreateLog()
{
    delete log;
    log = new BattleLog();
    return log->CreateFont();
}
