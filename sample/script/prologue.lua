-- The sample's story scene: narration, a speaker, ruby, a long line that
-- keeps its full stop at the wrap, a wait, a page that ends by itself, the
-- curtain closing and opening, then pictures, standing pictures, faces and
-- voices, and back to the start menu. Each call of the
-- loop plays one step; the story calls it again only when nothing waits.

-- The forest's picture, from the dissolve on and again after the save
-- point, so that a loaded game shows it.
local function ShowTheForest() _layer("forest", "", 255, 0, 0, 0, -1, -1, -1) end

local Steps = {
    function()
        _setbgcolor(48, 72, 112)
        _name("")
        _text("朝の光が、小さな村の屋根を照らしていた。")
        _text("今日は村の祭りの日だ。")
        _page(1, -1, true)
    end,
    function()
        _name("ミナ")
        _text("おはよう！　今日はいよいよ{冒険/ぼうけん}の日だね。")
        _page(2, -1, true)
    end,
    function()
        _name("")
        _text("長い坂道を朝から歩いた旅人は、夕方やっと小さな村に着いた。門番が笑って手を振っている。")
        _page(3, -1, true)
    end,
    function() _wait("", 1.0) end,
    function()
        _name("ミナ")
        _text("少しだけ待っていてね。")
        _page(4, 2.5, true)
    end,
    function() _curtain(true, 0.5) end,
    function()
        _setbgcolor(24, 40, 72)
        _curtain(false, 0.5)
    end,
    function()
        _name("")
        _text("幕が上がると、そこは見知らぬ森だった。")
        _page(5, -1, true)
    end,
    -- Pictures and voices: the village fades in, Mina (voices "Ka…") and
    -- Tetsu (voices "Ts…") enter at codes 4 and 5, the ground shakes, Mina
    -- steps to the centre and changes her picture in place, a thought shows
    -- as trembling text, and the scene dissolves into the forest.
    function()
        _layer("village", "", 255, 0, 0, 0, -1, -1, -1)
        _effect(4, 0, 0, 0, 0, 0, 0, "", 1000, 1000)
        _effect(4, 1, 0, 0, 0, 0, 0, "", 1.0, 1000)
        _effect(0, 0, 0, 0, 0, 0, 0, "BG", 1000, 1000)
        _stand("s_mina01", 4, 0.5, 0)
        _stand("s_tetsu01", 5, 0.5, 0)
        _name("ミナ")
        _face("f_mina")
        _playvoice("Ka0001")
        _text("ただいま、テツ。村に戻ってきたよ。")
        _page(6, -1, true)
    end,
    function()
        _name("テツ")
        _face("f_tetsu")
        _playvoice("Ts0001")
        _text("おかえり、ミナ。……おや、地面が揺れているぞ。")
        -- After the fade-in, if it still runs.
        _effect(8, 0.01, 0.01, 0, 0, 0, 0, "", 1000, 1000)
        _effect(8, 0, 0, 0, 0, 0, 0, "", 1.5, 1000)
        _effect(0, 2, 0, 0, 0, 0, 0, "BG", 1000, 1000)
        _page(7, -1, true)
    end,
    function()
        _stand("s_mina01", 3, 0.5, 0)
        _name("")
        _text("ミナが村の真ん中へ駆けだした。")
        _page(8, -1, true)
    end,
    function()
        _stand("s_mina02", 1, 0.3, 0)
        _name("ミナ")
        _face("f_mina")
        _playvoice("Ka0002")
        _text("だいじょうぶ、すぐに止まるよ！")
        _SetMindVoice(1, "（……本当に？）", 0.5, 0.3)
        _page(9, -1, true)
    end,
    function()
        _clear("@1")
        _name("テツ")
        _face("f_tetsu")
        _playvoice("Ts0002")
        _text("それなら、森へ出かけよう。")
        _page(10, -1, true)
    end,
    function()
        _capture("DISSOLVE", "", 200, 1.0, 0)
        _effect(4, 0, 0, 0, 0, 0, 0, "", 1.0, 1000)
        _effect(10, 0, 0, 0, 0, 0, 0, "", 1000, 1000)
        _effect(0, 0, 0, 0, 0, 0, 0, "DISSOLVE", 1000, 1000)
        _stand("", 1, 0, 0)
        ShowTheForest()
        _wait("", 1.2)
    end,
    function()
        _name("")
        _text("二人は森の奥へと歩いていった。")
        _page(11, -1, true)
    end,
}

local step = 0

local function Play()
    step = step + 1
    local action = Steps[step]
    if action == nil then
        return "j", nil, "fork"
    end
    action()
    return nil
end

-- After the steps, a fork in the road, two thoughts to follow as links,
-- then back to the start menu. A
-- cancel on the fork's page (Backspace) turns back home; otherwise a
-- save point, then a choice of two roads (cancel allowed: back home too)
-- whose answer branches to its own page.

-- A label that shows one page under a cancel label ("" for none) and, once
-- the player has read it, answers with `after`. Its loop shows the page,
-- not its entry: a cancel's jump ends the wait of a page shown on entering,
-- and each jump makes the level's cancel label new after the entry. While a
-- cancel label is set the backlog is off (system flag 5), so that Backspace
-- reaches it instead of opening the system menu.
local function PageLabel(number, name, text, cancelLabel, after)
    local shown = false
    return {
        enter = function() shown = false end,
        loop = function()
            if shown then
                return after()
            end
            shown = true
            _SetCancelLabel(cancelLabel)
            _SetSystemFlag(5, cancelLabel ~= "")
            _name(name)
            _text(text)
            _page(number, -1, true)
            return nil
        end,
    }
end

-- The rest of the 16 answers of _select and labels of _branch.
local Unused = {"", "", "", "", "", "", "", "", "", "", "", "", "", ""}

local function AskTheWay()
    _save("プロローグ 森の分かれ道", "choice")
    ShowTheForest()
    SetVar("Result", -2)
    _SetMenuPos(0.5, 0.4)
    _select(3, true, "右の道を行く", "左の道を行く", unpack(Unused))
end

local function FollowTheWay()
    local result = GetVar("Result")
    if result == -2 then
        return nil
    end
    if result == -1 then
        return "j", nil, "home"
    end
    _branch(result, "right", "left", unpack(Unused))
    return nil
end

local function ToTheChoice() return "j", nil, "choice" end
-- At the prologue's end Tsubaki joins the party (once), so that "交代" in
-- the town and in the dungeon has a second member to switch to. The menu
-- shows on black as it did before the story: the forest and the evening
-- colour stay with the prologue.
local PartyOfTwo = 2
local function BackToTheMenu()
    _clear("BG")
    _setbgcolor(0, 0, 0)
    if BTL_GetPlayerNum() < PartyOfTwo then
        BTL_SetPlayerNum(PartyOfTwo)
        print("サンプルゲーム: 椿が仲間になった")
    end
    return "e", "start", "wait"
end
local function ToTheWays() return "j", nil, "ways" end

-- At the road's end two thoughts float over the scene as links: the arrows
-- point at one, Enter (or a click) takes it, and its number comes back in
-- "Code". Both thoughts then hold still; the taken one grows and turns
-- golden while the other fades away, and the story goes on after a short
-- look. The links are shown from the loop, like the pages.
local TakenLook = 0.6
local function ShowTheTakenThought(taken)
    local other = taken == 1 and 2 or 1
    _effect(8, 0, 0, 0, 0, 0, 0, "", 1000, 1000)
    _effect(5, 1.1, 1.1, 0, 0, 0, 0, "", -0.3, 1000)
    _effect(16, 0, 0, 255, 255, 220, 80, "", -0.3, 1000)
    _effect(0, 0, 0, 0, 0, 0, 0, "@" .. taken, 1000, 1000)
    _effect(8, 0, 0, 0, 0, 0, 0, "", 1000, 1000)
    _effect(4, 0, 0, 0, 0, 0, 0, "", TakenLook, 1000)
    _effect(10, 0, 0, 0, 0, 0, 0, "", 1000, 1000)
    _effect(0, 0, 0, 0, 0, 0, 0, "@" .. other, 1000, 1000)
    _wait("", TakenLook)
end

local function WaysLabel()
    local shown = false
    local taken = nil
    return {
        enter = function()
            shown = false
            taken = nil
        end,
        loop = function()
            if not shown then
                shown = true
                SetVar("Code", -2)
                _SetMindVoice(1, "村へ戻ろう", 0.25, 0.3)
                _SetMindVoice(2, "丘の上を目指そう", 0.65, 0.55)
                _SelectMindVoice()
                return nil
            end
            if taken == nil then
                local code = GetVar("Code")
                if code == -2 then
                    return nil
                end
                taken = code
                ShowTheTakenThought(taken)
                return nil
            end
            _clear("@1")
            _clear("@2")
            if taken == 2 then
                return "j", nil, "hill"
            end
            return "j", nil, "village"
        end,
    }
end

DefineScript("prologue", {
    top = {
        enter = function() step = 0 end,
        loop = Play,
    },
    fork = PageLabel(12, "", "森の中で、道が二つに分かれていた。", "home", ToTheChoice),
    choice = { enter = AskTheWay, loop = FollowTheWay },
    right = PageLabel(13, "ミナ", "右の道には、小川が流れているね。", "", ToTheWays),
    left = PageLabel(14, "ミナ", "左の道は、丘の上まで続いているよ。", "", ToTheWays),
    ways = WaysLabel(),
    hill = PageLabel(16, "", "二人は丘の上を目指した。", "", BackToTheMenu),
    village = PageLabel(17, "", "二人は村へ戻ることにした。", "", BackToTheMenu),
    home = PageLabel(15, "", "旅人は、来た道を村へ引き返した。", "", BackToTheMenu),
})
