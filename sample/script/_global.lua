-- Loaded once when the script manager starts; the engine then calls reload.

-- Defines the three label functions of a script from a table of labels:
-- each label may have an enter function (run when the script is entered at
-- that label) and a loop function (asked every frame; it answers nil to
-- wait, or a code "c", "e", "j" or "r" with a script and a label).
function DefineScript(id, labels)
    _G["_" .. id .. "_jump_"] = function(label)
        local entry = labels[label]
        if entry and entry.enter then
            entry.enter()
        end
    end
    _G["_" .. id .. "_loop_"] = function(label)
        local entry = labels[label]
        if entry and entry.loop then
            return entry.loop()
        end
        return nil
    end
    _G["_" .. id .. "_exist_"] = function(label)
        return labels[label] ~= nil
    end
end

function reload()
    print("サンプルゲーム: スクリプトを読み込みました")
end
