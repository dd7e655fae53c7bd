// A script engine with a fresh Lua state, to call the bound functions in.
#pragma once

#include <string>

#include "tests/script/ScriptFixture.h"

class BindingsFixture : public ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        ASSERT_TRUE(manager.Init());
    }

    ScriptValue Eval(const std::string& chunk) { return Evaluate(manager, chunk); }

    // The message of the error that a call raises ("" when it succeeds).
    std::string ErrorOf(const std::string& call)
    {
        return Eval("local ok, message = pcall(function() " + call + " end) return ok and '' or message").text;
    }

    ScriptManager manager;
};
