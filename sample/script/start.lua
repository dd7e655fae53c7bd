-- The script the game starts with: "top" at start-up, "restart" when the
-- player returns to the title.

local function Greet()
    print("サンプルゲーム: ようこそ")
    SetVar("Chapter", 0)
    _Message("ようこそ、サンプルゲームへ。", false)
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

local function AwaitChoice()
    local result = GetVar("Result")
    if result == -2 then
        return nil
    end
    print(string.format("サンプルゲーム: 選択 %d (値 %d)", result, GetVar("Code")))
    return "j", nil, "wait"
end

DefineScript("start", {
    top = {
        enter = Greet,
        loop = function() return "j", nil, "wait" end,
    },
    restart = {
        enter = Greet,
        loop = function() return "j", nil, "wait" end,
    },
    -- Shows the menu for ever: there is nothing further to play yet.
    wait = {
        enter = OpenMenu,
        loop = AwaitChoice,
    },
})
