-- The sample's story scene: narration, a speaker, ruby, a long line that
-- keeps its full stop at the wrap, a wait, a page that ends by itself, the
-- curtain closing and opening, then back to the start menu. Each call of the
-- loop plays one step; the story calls it again only when nothing waits.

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
}

local step = 0

local function Play()
    step = step + 1
    local action = Steps[step]
    if action == nil then
        return "e", "start", "wait"
    end
    action()
    return nil
end

DefineScript("prologue", {
    top = {
        enter = function() step = 0 end,
        loop = Play,
    },
})
