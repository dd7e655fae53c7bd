-- The sample's dungeon: three floors of the forest, each left by its exit,
-- then the great centipede's floor. Beating it plays the ending page over
-- the cleared floor and the staff roll; a loss goes back to the town, the
-- dungeon menu's suspend saves the floor and goes back to the menu (or,
-- when the save cannot be written, goes on playing the floor). The
-- menu's "ダンジョン" and the town's "ダンジョンへ" enter at "top".

local LastFloor = 3
local BossFloor = LastFloor + 1
local BossRoom = 9 -- the boss floor is one room of 9 x 9 cells
local Centipede = RACE_TRENTO -- the sample's great centipede, race 810

-- The suspend save's record: slot 101, the one kept for a suspended game.
local SuspendRecord = 1

-- Populates a fresh floor; a floor restored from a save ("Result" 1) keeps
-- its units. The exit is a trap; on the boss floor it stays dormant until
-- the boss is beaten.
local function LoadFloor(floor)
    if floor < BossFloor then
        if not BTL_LoadStage(STAGE_FOREST, floor, STAGETYPE_DUNGEON, 0, 0) then
            return false
        end
        if GetVar("Result") == 0 then
            UNIT_SetAllUnit(false)
            UNIT_SetTrap(TRAP_EXIT, -1, 0, 0)
        end
        return true
    end
    if not BTL_LoadStage(STAGE_FOREST, floor, STAGETYPE_BOSS, BossRoom, BossRoom) then
        return false
    end
    if GetVar("Result") == 0 then
        UNIT_SetEnemy(-1, Centipede, -1, 0, -1)
        UNIT_SetTrap(TRAP_EXIT, -1, 0, 0)
    end
    return true
end

-- A floor plays in the dungeon's mode, where no script runs: the label's
-- loop begins it and answers nothing; its next call comes once the floor
-- has ended, with "BtlResult" and "BtlParam" set. A floor that cannot be
-- loaded is told in a message instead, and the next call, once the player
-- has closed it, goes back to the menu.
local floorBegun = false
local floorRefused = false

local function BeginFloor()
    local floor = BTL_GetFloor()
    floorRefused = not LoadFloor(floor)
    if floorRefused then
        local line = string.format("ダンジョン %d層を読み込めません", floor)
        print("サンプルゲーム: " .. line)
        BTL_ReleaseStage()
        _Message(line .. "。", true)
        return nil
    end
    print(string.format("サンプルゲーム: ダンジョン %d層", floor))
    BTL_PreBeginStage()
    BTL_BeginStage()
    return nil
end

-- A fall while logged in to the online services asks the other players
-- for a rescue: the bag's unequipped tools go with the request (the bag
-- loses them) and wait at the town's inn once someone has rescued it.
local function AskForRescue()
    if IsLogin() and BTL_RequestRescue(GetVar("BtlParam")) then
        BTL_LostItem(false)
        print(string.format("サンプルゲーム: ダンジョン 救助を求めました (%d)", BTL_GetRescueID()))
    end
end

-- Chiaki waits on the third floor and joins the two of the prologue (once),
-- so that the dungeon menu names the other two members to switch to.
local ChiakiFloor = 3
local PartyOfThree = 3
local function MeetChiaki(floor)
    if floor == ChiakiFloor and BTL_GetPlayerNum() == PartyOfThree - 1 then
        BTL_SetPlayerNum(PartyOfThree)
        print("サンプルゲーム: 千秋が仲間になった")
    end
end

local function FinishFloor()
    local floor = BTL_GetFloor()
    local result = GetVar("BtlResult")
    print(string.format("サンプルゲーム: ダンジョン %d層 結果 %d (%d)", floor, result, GetVar("BtlParam")))
    if result == BTLRSL_WIN and floor == BossFloor then
        -- The exit wakes and the floor stays behind the ending page.
        BTL_GameClear()
        return "j", nil, "ending"
    end
    if result == BTLRSL_SAVE then
        if not BTL_Save("resume", SuspendRecord) then
            -- Not written (the player was told): the floor plays on.
            print("サンプルゲーム: ダンジョン 中断できません")
            floorBegun = true
            BTL_BeginStage()
            return nil
        end
        BTL_ReleaseStage()
        print("サンプルゲーム: ダンジョン 中断")
        return "e", "start", "wait"
    end
    if result == BTLRSL_LOSE then
        AskForRescue()
    end
    BTL_ReleaseStage()
    if result == BTLRSL_EXIT and floor < BossFloor then
        BTL_SetFloor(floor + 1)
        MeetChiaki(floor + 1)
        return "j", nil, "floor"
    end
    print("サンプルゲーム: ダンジョン 村へ戻ります")
    return "e", "start", "town"
end

local function PlayFloor()
    if not floorBegun then
        floorBegun = true
        return BeginFloor()
    end
    floorBegun = false
    if floorRefused then
        floorRefused = false
        return "e", "start", "wait"
    end
    return FinishFloor()
end

-- The ending: one page over the cleared floor, then the staff roll on
-- black. The roll's lines are timed from the start of its music, so the
-- track starts over with it. The roll's mode is entered from the loop
-- (entering a label puts the story's mode back), and the loop's next call
-- comes once the roll has ended.
local endingShown = false

local function ShowEnding()
    if endingShown then
        return "j", nil, "staff"
    end
    endingShown = true
    print("サンプルゲーム: エンディング")
    _name("")
    _text("大百足は倒れ、始まりの森に静けさが戻った。")
    _page(1, -1, true)
    return nil
end

local function BeginStaffRoll()
    BTL_ReleaseStage()
    print("サンプルゲーム: スタッフロール")
    _stopmusic()
    _playmusic(1, 2, 100)
    _BeginStaffroll("SSRSample", true)
end

local rollStarted = false

local function PlayStaffRoll()
    if not rollStarted then
        rollStarted = true
        BeginStaffRoll()
        return nil
    end
    rollStarted = false
    return "e", "start", "wait"
end

DefineScript("dungeon", {
    -- A new run: the party enters healthy on the first floor.
    top = {
        enter = function()
            _clear("BG")
            BTL_ResetStatus(false)
            BTL_SetStartFloor(1)
            BTL_SetFloor(1)
            floorBegun = false
        end,
        loop = function() return "j", nil, "floor" end,
    },
    floor = {
        enter = function() floorBegun = false end,
        loop = PlayFloor,
    },
    -- A loaded suspend save comes back here with its floor restored; "_load"
    -- is the label of the floor's automatic save, which a start after an
    -- unclean end offers as the suspend save.
    resume = {
        enter = function() floorBegun = false end,
        loop = PlayFloor,
    },
    _load = {
        enter = function() floorBegun = false end,
        loop = PlayFloor,
    },
    ending = {
        enter = function() endingShown = false end,
        loop = ShowEnding,
    },
    staff = {
        enter = function() rollStarted = false end,
        loop = PlayStaffRoll,
    },
})
