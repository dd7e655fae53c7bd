-- The script the game starts with: "top" at start-up (which opens the
-- title screen), "restart" when the player returns to the title.

-- The greeting names the first weapon from the game tables.
local function Greet()
    local weapon = BTL_GetItemName(SWORD_WOOD)
    print("サンプルゲーム: ようこそ。最初の武器は" .. weapon)
    SetVar("Chapter", 0)
    _Message("ようこそ、サンプルゲームへ。/" .. weapon .. "を手に出かけましょう。", false)
end

-- The sample menu: a framed window whose rows show help balloons; a choice
-- is printed and the menu opens again. The items come from _param, so
-- _select gets none of its own (16 empty texts).
local NoItems = {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""}

local function OpenMenu()
    SetVar("Result", -2)
    _param("はじめる", 1, "物語を始めます。")
    _param("せってい", 2, "音量や画面の設定を/変えます。")
    _param("*つづき", 3, "")
    _param("おわる", 4, "サンプルを終わります。")
    _select(1, true, unpack(NoItems))
end

-- "はじめる" (value 1) plays the sample movie; any other choice is printed.
local function AwaitChoice()
    local result = GetVar("Result")
    if result == -2 then
        return nil
    end
    print(string.format("サンプルゲーム: 選択 %d (値 %d)", result, GetVar("Code")))
    if GetVar("Code") == 1 then
        return "j", nil, "movie"
    end
    return "j", nil, "wait"
end

-- Track 1: its intro, then its loop.
local function StartMusic()
    Greet()
    _playmusic(1, 2, 100)
end

-- Waits while the movie plays (at once when it could not, or is skipped).
local function AwaitMovie()
    if _waitmovie() then
        return nil
    end
    return "j", nil, "wait"
end

DefineScript("start", {
    top = {
        enter = StartMusic,
        loop = function() return "e", "title", "top" end,
    },
    restart = {
        enter = Greet,
        loop = function() return "j", nil, "wait" end,
    },
    -- Shows the menu again after every choice.
    wait = {
        enter = OpenMenu,
        loop = AwaitChoice,
    },
    movie = {
        enter = function() _playmovie("sample") end,
        loop = AwaitMovie,
    },
})
