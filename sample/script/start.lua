-- The script the game starts with: "top" at start-up, "restart" when the
-- player returns to the title.

local function Greet()
    print("サンプルゲーム: ようこそ")
    SetVar("Chapter", 0)
    _Message("ようこそ、サンプルゲームへ。", false)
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
    -- Waits for ever: there is nothing further to play yet.
    wait = {},
})
