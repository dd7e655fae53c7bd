-- The gallery's viewer: the picture fills the screen with its caption under
-- it until the player reads on (a click or Enter) or cancels (Escape,
-- Backspace or the right button); the gallery then comes back. While the
-- picture shows the backlog is off, so that Backspace reaches the cancel.
-- Every picture shows the same way in the sample.
local Pictures = {[0] = {"village", "はじめて見た景色"}}

local function ShowPicture()
    local entry = GetVar("Result")
    print("サンプルゲーム: ギャラリー " .. entry)
    local picture = Pictures[entry] or Pictures[0]
    _layer(picture[1], "", 255, 0, 0, 0, -1, -1, -1)
    _SetCancelLabel("back")
    _SetSystemFlag(5, true)
    _name("")
    _text(picture[2])
    _page(1, -1, true)
end

local function BackToTheGallery()
    _SetCancelLabel("")
    _SetSystemFlag(5, false)
    SetVar("Result", -1)
    return "r"
end

-- The loop runs again once the page has been read.
local shown = false
DefineScript("title_cg", {
    normal = {
        enter = function() shown = false end,
        loop = function()
            if shown then
                return BackToTheGallery()
            end
            shown = true
            ShowPicture()
            return nil
        end,
    },
    back = { loop = BackToTheGallery },
})
