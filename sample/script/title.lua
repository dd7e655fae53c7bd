-- The title screen: the start, load, gallery and staff-roll items. A click
-- on an item runs its label here as a call from the title; the return goes
-- back to the title's mode.

local function AddItems(file, tracks)
    BeginAddTitleItem()
    _AddTitleItem(file, -1, tracks)
    EndAddTitleItem()
    InitMouse()
end

-- Snow falls over the title, seen from a camera that turns slowly to the
-- side; the view starts already filled.
local function StartSnow()
    _SceneSetInfo(0, 6, 3, 3, "*")
    _SceneSetCamera(0, 0, 10, 0)
    _SceneSetCamera(120, 40, 10, 0)
    _SceneExec(true)
end

local function ShowTitle()
    print("サンプルゲーム: タイトル画面")
    InitTitle()
    SetTitleMode(0)
    AddItems("tiMain", "tiMainT")
    ActiveMouse()
    StartSnow()
end

-- The mode is entered from the loop: entering a label (at a jump or an
-- exchange) puts the story mode back after its enter function.
local function EnterTitleMode()
    _ExecTitle()
    return nil
end

-- A called label waits one loop call before returning, so that a mode it
-- started (the staff roll) has run before the title comes back.
local waited = false
local function ReturnAfterWait()
    if not waited then
        waited = true
        return nil
    end
    waited = false
    print("サンプルゲーム: タイトルへ")
    return "r"
end

-- The start item: a new game in the start script, whose menu opens; the
-- first picture of the gallery counts as seen.
local function StartGame()
    print("サンプルゲーム: はじめから")
    _SceneRelease()
    _SetMemory("cg01")
end

-- The load item: the load screen opens over the title; the story's loop
-- runs again only once it has closed, with the chosen slot in "Result"
-- (-1 when cancelled). A chosen slot is loaded through the main window's
-- load command, which ends the title.
local function LoadMenu()
    SetVar("Result", -1)
    _LoadMenu()
end

local function LoadChosenSlot()
    local slot = GetVar("Result")
    if slot < 0 then
        return "r"
    end
    print("サンプルゲーム: ロード " .. slot)
    _SceneRelease()
    _LoadGameFile(slot)
    return "r"
end

-- A gallery picture: the viewer is called with the picture's entry in
-- "Result". Its return enters this label again; the viewer leaves -1 there,
-- so the picture is not shown once more.
local function ViewPicture()
    local entry = GetVar("Result")
    if entry >= 0 then
        _CallVisual(entry, "", "", "")
    end
end

DefineScript("title", {
    top = {
        enter = ShowTitle,
        loop = EnterTitleMode,
    },
    game = {
        enter = StartGame,
        loop = function() return "e", "start", "begin" end,
    },
    load = {
        enter = LoadMenu,
        loop = LoadChosenSlot,
    },
    -- The gallery's page of pictures, left by BACK or a right click (Escape
    -- or Backspace) anywhere on it, and the main items again.
    gallery = {
        enter = function()
            print("サンプルゲーム: 絵の一覧")
            AddItems("tiGallery", "")
        end,
        loop = function() return "r" end,
    },
    main = {
        enter = function()
            print("サンプルゲーム: タイトルの項目")
            AddItems("tiMain", "tiMainT")
        end,
        loop = function() return "r" end,
    },
    view = {
        enter = ViewPicture,
        loop = function() return "r" end,
    },
    -- The roll's lines are timed from the start of its music: the title's
    -- track starts over with it (else a title shown longer than the roll
    -- leaves nothing of it to show).
    staff = {
        enter = function()
            print("サンプルゲーム: スタッフロール")
            _stopmusic()
            _playmusic(1, 2, 100)
            _BeginStaffroll("SSRSample", true)
        end,
        loop = ReturnAfterWait,
    },
})
