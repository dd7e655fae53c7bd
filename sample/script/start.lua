-- The script the game starts with: "top" at start-up, "restart" when the
-- player returns to the title. Both open the title screen, whose start item
-- begins a new game here at "begin".

-- The greeting names the first weapon from the game tables. A message window
-- holds one line: "/" breaks lines only in help balloons.
local function Greet()
    local weapon = BTL_GetItemName(SWORD_WOOD)
    print("サンプルゲーム: ようこそ。最初の武器は" .. weapon)
    SetVar("Chapter", 0)
    SetVar("Choices", 0)
    _Message("ようこそ、サンプルゲームへ。" .. weapon .. "を手に出かけましょう。", false)
end

-- The party member on the field (after the prologue one of two).
local function ActiveMember()
    return BTL_GetItemName(BTL_GetPlayerRace())
end

-- One line about the party: money, where it is, the weapon worn and who
-- leads.
local function PartyLine()
    return string.format("所持金 %d両 %s 武器 %s 先頭 %s", BTL_GetMoney(), BTL_GetStageName(),
                         BTL_GetEquipName(0, ITEMTYPE_WEAPON), ActiveMember())
end

-- A new party: some money, apples in the bag and the wooden sword worn,
-- refined to +2.
local function SetupParty()
    BTL_InitAllData()
    BTL_SetMoney(1500)
    BTL_AddItem(FOOD_P_APPLE, 3)
    BTL_AddEquipment(SWORD_WOOD, 2, true)
    print("サンプルゲーム: " .. PartyLine())
end

-- The sample menu: a framed window whose rows show help balloons; a choice
-- is printed and the menu opens again. The items come from _param, so
-- _select gets none of its own (16 empty texts).
local NoItems = {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""}

-- The dungeon menu's "中断" saves here, the slot kept for a suspended game.
local SuspendSlot = 101

-- Each time the menu shows is a save point: the system menu's save keeps
-- the game as it is here, with the number of choices made so far. The
-- walking figure shows beside the menu (the turning model across from it
-- goes with it) until a row is chosen.
local function OpenMenu()
    _save("サンプル 選んだ回数 " .. GetVar("Choices"), "wait")
    _sprite("figure", "figure", 0.7, 0.6, "walk", true)
    print("サンプルゲーム: 選んだ回数 " .. GetVar("Choices"))
    SetVar("Result", -2)
    _param("はじめる", 1, "物語を始めます。")
    _param("タイトル", 8, "タイトル画面に戻ります。")
    _param("せってい", 2, "音量や画面の設定を/変えます。")
    _param("ムービー", 5, "サンプルの動画を再生します。")
    _param("さいしょから", 6, "スクリプトを最初から/始め直します。")
    _param("なかま", 7, PartyLine())
    _param("フィールド", 9, "中庭のフィールドを表示します。/outと打つとメニューに戻ります。")
    _param("おわる", 4, "サンプルを終わります。")
    _param("パズル", 10, "詰めパズルの一覧を/表示します。")
    _param("ダンジョン", 11, "始まりの森の三つの階と大百足。/メニューの「中断」で戻ります。")
    _param("まち", 12, "村の神社、茶屋、鍛冶屋、宿屋を/訪ねます。")
    _param("つづきから", 3, "ダンジョンの「中断」から/続けます。")
    _select(1, true, unpack(NoItems))
end

-- "パズル" prints the party's bag, level, size, leader and money and lists
-- the puzzle stages of the edit folder by title, the cleared ones marked; a
-- choice prints its title and plays the stage in the dungeon's mode. Beating
-- it or reaching its exit marks it cleared; the list opens again whatever
-- the end.
local function OpenPuzzles()
    SetVar("Result", -2)
    print(string.format("サンプルゲーム: パズル 道具 %d/%d レベル %d 人数 %d 先頭 %s 所持金 %d", BTL_GetToolCount(),
                        BTL_GetMaxTool(), BTL_GetPlayerLevel(), BTL_GetPlayerNum(), ActiveMember(), BTL_GetMoney()))
    local count = EDIT_CreateFileList()
    local titles = {}
    for i = 0, count - 1 do
        local title = EDIT_GetTitle(i)
        if EDIT_IsClear(i) then
            title = title .. " ★"
        end
        titles[#titles + 1] = title
        _param(title, i + 1, EDIT_GetFileName(i))
    end
    print("サンプルゲーム: パズル一覧 " .. table.concat(titles, " / "))
    _select(1, true, unpack(NoItems))
end

local puzzleIndex = 0

local function AwaitPuzzle()
    local result = GetVar("Result")
    if result == -2 then
        return nil
    elseif result == -1 then
        return "j", nil, "wait"
    end
    puzzleIndex = GetVar("Code") - 1
    return "j", nil, "puzzleplay"
end

-- The chosen stage plays in the dungeon's mode: the label's loop begins it
-- and answers nothing; its next call comes once the stage has ended. A stage
-- that cannot be played says why in a message instead, and its next call
-- comes once the player has closed it. A stage sets up the party (its bag,
-- status and size) for itself on a new game's party, so the story's game is
-- saved to the automatic slot first, the party reset, and the story's game
-- loaded back after the stage, on the list. A story that could not be saved
-- would be lost to the reset, so the stage does not begin then: the party is
-- left as it is and nothing is loaded back, which would bring an older game.
local puzzleBegun = false
local puzzleRefused = false
local storySaved = false
local AutomaticSlot = 100

-- The message window holds one line: a stage's own fault is shown after its
-- title, the unsaved story alone.
local function RefusePuzzle(reason, shown)
    print("サンプルゲーム: パズル " .. reason)
    _Message(shown, true)
    puzzleRefused = true
end

local UnsavedStory = "ゲームデータの保存に失敗しました。パズルを始められません。"

local function BeginPuzzle(index)
    print("サンプルゲーム: パズル " .. EDIT_GetTitle(index))
    storySaved = _save("サンプル パズル", "puzzle")
    if not storySaved then
        RefusePuzzle(UnsavedStory, UnsavedStory)
        return nil
    end
    BTL_InitAllData()
    BTL_SetStage(STAGE_EDIT)
    BTL_SetFloor(1)
    -- A plain dungeon floor: the other types put traps to sleep, play
    -- music or save every turn. No enemy ever drops in on a puzzle stage.
    BTL_SetStageType(STAGETYPE_DUNGEON)
    if not BTL_LoadEditMap(EDIT_GetFileName(index)) then
        local reason = EDIT_GetErrorString()
        RefusePuzzle(reason, EDIT_GetTitle(index) .. "：" .. reason)
        return nil
    end
    BTL_PreBeginStage()
    BTL_BeginStage()
    return nil
end

local function FinishPuzzle(index)
    local result = GetVar("BtlResult")
    print(string.format("サンプルゲーム: パズル 結果 %d", result))
    BTL_ReleaseStage()
    if result == BTLRSL_WIN or result == BTLRSL_EXIT then
        EDIT_SetClear(index)
    end
end

-- Played or refused, a stage that began on the reset party brings the
-- story's game back; one refused before the reset leaves it as it is.
local function PlayPuzzle()
    if not puzzleBegun then
        puzzleBegun = true
        return BeginPuzzle(puzzleIndex)
    end
    puzzleBegun = false
    if puzzleRefused then
        puzzleRefused = false
    else
        FinishPuzzle(puzzleIndex)
    end
    if storySaved then
        _LoadGameFile(AutomaticSlot)
    end
    return "j", nil, "puzzle"
end

-- "はじめる" (value 1) plays the story scene, "せってい" (2) opens the
-- settings dialog, "つづきから" (3) loads the dungeon's suspend save (slot
-- 101; without one the game says that the load failed), "おわる" (4) asks
-- to quit as closing the window does, "ムービー" (5) the sample movie,
-- "さいしょから" (6) restarts from the start script, "タイトル" (8) goes
-- back to the title screen as the system menu's does (the game is left),
-- "フィールド" (9) the courtyard, "パズル" (10) the puzzle stages,
-- "ダンジョン" (11) the dungeon of stage 1, "なかま" (7) the party line;
-- the choice is printed, and
-- after the settings, a declined quit and the others the menu opens again.
local function AwaitChoice()
    local result = GetVar("Result")
    if result == -2 then
        return nil
    end
    _clear("figure")
    print(string.format("サンプルゲーム: 選択 %d (値 %d)", result, GetVar("Code")))
    SetVar("Choices", GetVar("Choices") + 1)
    local code = GetVar("Code")
    if code == 1 then
        return "e", "prologue", "top"
    elseif code == 2 then
        _OpenConfig()
    elseif code == 3 then
        _LoadGameFile(SuspendSlot)
    elseif code == 4 then
        return "j", nil, "quit"
    elseif code == 5 then
        return "j", nil, "movie"
    elseif code == 6 then
        _FromStartScript()
        return nil
    elseif code == 8 then
        print("サンプルゲーム: タイトルへ")
        _FromStartScript()
        return nil
    elseif code == 9 then
        return "j", nil, "field"
    elseif code == 10 then
        return "j", nil, "puzzle"
    elseif code == 11 then
        return "e", "dungeon", "top"
    elseif code == 12 then
        return "j", nil, "town"
    elseif code == 7 then
        return "j", nil, "party"
    end
    return "j", nil, "wait"
end

-- The town: a page over the village whose select visits the services. Each
-- service is a menu of its own; the script runs again once it has closed,
-- and the page comes back. " セーブ " of "持ち物" sets "Result" to 1: the
-- game is pushed as it is then, resuming on this page, and the save screen
-- opens. The shrine sells equipment, the teahouse food, drink and a healing
-- card.
local TownShops = {
    shrine = {SWORD_DULL, ARMOR_NORMAL, ORNAMENT_POISON},
    teahouse = {FOOD_P_APPLE, FOOD_P_MUSHROOM, DRINK_NITRO, CARD_HEAL},
}

local function FillShop(ids)
    MENU_ClearItemList()
    for _, id in ipairs(ids) do
        MENU_AddItemList(id)
    end
end

-- The inn first collects a rescue of the party that someone has made: the
-- tools lost in the fall are its deliveries.
local function OpenInn()
    if BTL_GetRescueID() ~= 0 and BTL_IsSucceedRescue() and BTL_CollectRescue() then
        print(string.format("サンプルゲーム: まち お届け物 %d", BTL_GetGiftCount()))
    end
    MENU_Inn()
end

local TownServices = {
    [1] = function() FillShop(TownShops.shrine) MENU_Shrine() end,
    [2] = function() FillShop(TownShops.teahouse) MENU_Teahouse() end,
    [3] = MENU_Smith,
    [4] = OpenInn,
    [5] = MENU_Status,
}

-- Money, bag, storehouse and who leads in one printed line, and a line per
-- kind the shrine, then the teahouse, sells with the pieces in the bag and
-- in the storehouse.
local function PrintTownLines()
    print(string.format("サンプルゲーム: まち 所持金 %d 道具 %d/%d 倉庫 %d/%d 先頭 %s", BTL_GetMoney(),
                        BTL_GetToolCount(), BTL_GetMaxTool(), BTL_GetStoreCount(), BTL_GetMaxStore(), ActiveMember()))
    for _, shop in ipairs({TownShops.shrine, TownShops.teahouse}) do
        for _, id in ipairs(shop) do
            local inBag = BTL_GetToolItemCount(id)
            print(string.format("サンプルゲーム: まち %s 道具 %d 倉庫 %d", BTL_GetItemName(id), inBag,
                                BTL_GetItemCount(id) - inBag))
        end
    end
end

local function OpenTown()
    _layer("village", "", 255, 0, 0, 0, -1, -1, -1)
    PrintTownLines()
    SetVar("Result", -2)
    _param("神社", 1, "預ける、引き出す、買う、売る。")
    _param("茶屋", 2, "食べ物、飲み物、札を買う、売る。")
    _param("鍛冶屋", 3, "武器を鍛える、売る。")
    _param("宿屋", 4, "お届け物を受け取る。")
    _param("持ち物", 5, "道具、交代、セーブ。")
    _param("ダンジョンへ", 6, "始まりの森へ出かけます。")
    _param("もどる", 9, "サンプルのメニューに戻ります。")
    _select(2, true, unpack(NoItems))
end

local townService = nil

local function AwaitTownChoice()
    if GetVar("Result") == -2 then
        return nil
    end
    local code = GetVar("Code")
    print(string.format("サンプルゲーム: まち 選択 %d", code))
    if code == 6 then
        return "e", "dungeon", "top"
    end
    townService = TownServices[code]
    if townService == nil then
        _clear("BG")
        return "j", nil, "wait"
    end
    return "j", nil, "service"
end

-- The service's menu opens in the label's first call; the next comes once
-- it has closed, and again once the save screen has: the slot chosen there
-- ("Result", -1 when cancelled) is saved.
local serviceOpened = false
local saveOpened = false

local function AwaitService()
    if not serviceOpened then
        serviceOpened = true
        saveOpened = false
        townService()
        return nil
    end
    if townService == MENU_Status and GetVar("Result") == 1 and not saveOpened then
        saveOpened = true
        print("サンプルゲーム: まち セーブ")
        PrintTownLines()
        _save("サンプル まち", "town")
        SetVar("Result", -1)
        _SaveMenu()
        return nil
    end
    if saveOpened and GetVar("Result") >= 0 then
        _SaveGameFile(GetVar("Result"))
    end
    serviceOpened = false
    return "j", nil, "town"
end

-- Track 1: its intro, then its loop; the title screen follows.
local function OpenTitle()
    return "e", "title", "top"
end

local function StartMusic()
    _playmusic(1, 2, 100)
end

-- A label's loop runs in the frame its message opens (the title runs a new
-- game's loop so too); the story's own update holds the loop while the
-- message shows. Waiting for that first call to pass brings the menu after
-- the message has been closed.
local messageFrameOver = false

local function MenuAfterMessage()
    if not messageFrameOver then
        messageFrameOver = true
        return nil
    end
    messageFrameOver = false
    return "j", nil, "wait"
end

-- Waits while the movie plays (at once when it could not, or is skipped).
local function AwaitMovie()
    if _waitmovie() then
        return nil
    end
    return "j", nil, "wait"
end

-- The courtyard shows in the field's own mode, where no script runs. A view
-- opens from its label's loop, which answers nothing then (a jump would
-- bring the story's mode back), and goes back to the menu when it runs
-- again: after the word "out" was typed (the stage is released and its
-- result printed). A view that cannot open is told in a message instead,
-- and the next call, once the player has closed it, goes back to the menu.
local fieldShown = false
local fieldRefused = false

local function AwaitView(map, floor)
    return function()
        if not fieldShown then
            fieldShown = true
            fieldRefused = not ExecTestView(map, floor)
            if fieldRefused then
                local line = "フィールドを表示できません"
                print("サンプルゲーム: " .. line)
                _Message(line .. "。", true)
            end
            return nil
        end
        fieldShown = false
        if fieldRefused then
            fieldRefused = false
        else
            print(string.format("サンプルゲーム: フィールドから戻りました (結果 %d)", GetVar("BtlResult")))
            BTL_ReleaseStage()
        end
        return "j", nil, "wait"
    end
end

local quitAsked = false

local function MenuAfterQuestion()
    if not quitAsked then
        quitAsked = true
        return nil
    end
    return "j", nil, "wait"
end

DefineScript("start", {
    top = {
        enter = StartMusic,
        loop = OpenTitle,
    },
    restart = {
        enter = StartMusic,
        loop = OpenTitle,
    },
    -- A new game: the title's start item comes here, as a call from the
    -- title (only a running story can be saved). The title left its picture
    -- behind as the scene's background; the game starts on black.
    begin = {
        enter = function()
            _clear("BG")
            SetupParty()
            Greet()
        end,
        loop = MenuAfterMessage,
    },
    -- "なかま": the party line in a message window; the menu comes back
    -- once the player has closed it.
    party = {
        enter = function()
            local line = PartyLine()
            print("サンプルゲーム: " .. line)
            _Message(line, false)
        end,
        loop = MenuAfterMessage,
    },
    -- Shows the menu again after every choice.
    wait = {
        enter = OpenMenu,
        loop = AwaitChoice,
    },
    puzzle = {
        enter = OpenPuzzles,
        loop = AwaitPuzzle,
    },
    puzzleplay = {
        enter = function() puzzleBegun = false end,
        loop = PlayPuzzle,
    },
    field = {
        enter = function() fieldShown = false end,
        loop = AwaitView("courtyard", 0),
    },
    town = {
        enter = OpenTown,
        loop = AwaitTownChoice,
    },
    service = {
        enter = function() serviceOpened = false end,
        loop = AwaitService,
    },
    movie = {
        enter = function() _playmovie("sample") end,
        loop = AwaitMovie,
    },
    -- The question to quit holds the story while it is up: the loop's first
    -- call passes in the frame it was asked, the next comes once it was
    -- answered no, and the menu comes back.
    quit = {
        enter = function()
            quitAsked = false
            _QuitGame(false)
        end,
        loop = MenuAfterQuestion,
    },
})
