-- The gallery's viewer: every picture shows the same way in the sample.
DefineScript("title_cg", {
    normal = {
        enter = function() print("サンプルゲーム: ギャラリー " .. GetVar("Result")) end,
        loop = function() return "r" end,
    },
})
