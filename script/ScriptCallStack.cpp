// The call stack of ScriptManager: frames pushed, exchanged, jumped and
// returned through each script's label functions.
#include <algorithm>

#include "engine/files/DataPath.h"
#include "engine/system/Log.h"
#include "platform/win32/Strings.h"
#include "script/ScriptError.h"
#include "script/ScriptManager.h"

namespace {

const char kJumpFunction[] = "_%s_jump_";
const char kLoopFunction[] = "_%s_loop_";
const char kExistFunction[] = "_%s_exist_";

// Loop functions that keep answering with a call, exchange, jump or return
// would hold the frame forever; this many answers in one run are an error.
constexpr int kMaxAnswersPerRun = 1000;

// A script or label result: a non-empty string as it is, the empty string
// as the answering frame's own value; false for nil and other types.
bool TakeResult(const ScriptValue& result, const std::string& ownValue, std::string* value)
{
    if (result.type != ScriptValue::kString)
        return false;
    *value = result.text.empty() ? ownValue : result.text;
    return true;
}

bool Fail()
{
    ++ScriptErrorCount;
    return false;
}

// An answer the engine cannot act on: an unknown letter, or a script or
// label missing where the letter needs one.
bool ResultCodeError(char letter)
{
    LogPrintf("error: RunScript: result code error. %c", letter);
    return Fail();
}

} // namespace

bool ScriptManager::CallScript(std::string path, std::string label)
{
    ScriptFrame frame = MakeScriptFrame(std::move(path), std::move(label));
    char function[256];
    if (!LabelFunctionName(function, kJumpFunction, frame.identifier)) {
        LogPrintf("error: CallScript: script name is too long. %s", frame.path.c_str());
        return false;
    }
    if (!LoadScript(frame.path.c_str()))
        return false;
    const ScriptValueList arguments{ScriptValue::String(frame.label)};
    m_frames.push_back(std::move(frame));
    // The frame stays pushed whether or not its entry function succeeds.
    const bool entered = CallFunction(function, nullptr, 0, &arguments);
    Notify(kScriptFramePushed, entered);
    if (m_notify)
        Notify(kScriptCalled, entered);
    return entered;
}

template <typename Operation>
bool ScriptManager::AsOneEvent(int event, Operation operation)
{
    if (!m_notify)
        return operation();
    m_notify = false;
    const bool done = operation();
    m_notify = true;
    Notify(event, done);
    return done;
}

bool ScriptManager::ChangeScript(std::string path, std::string label)
{
    if (!m_frames.empty()) {
        DropTopFrame();
        Notify(kScriptFrameDropped, 0);
    }
    return AsOneEvent(kScriptExchanged, [&] { return CallScript(std::move(path), std::move(label)); });
}

bool ScriptManager::JumpScript(std::string label)
{
    if (m_frames.empty()) {
        LogPrintf("error: JumpScript: script is not found. [%s]", label.c_str());
        return false;
    }
    std::string path = m_frames.back().path;
    return AsOneEvent(kScriptJumped, [&] { return ChangeScript(std::move(path), std::move(label)); });
}

bool ScriptManager::LabelExists(const char* path, const char* label)
{
    if (m_frames.empty())
        return false;
    if (path == nullptr)
        return AskLabel(m_frames.back().identifier, label);
    auto frame = std::find_if(m_frames.begin(), m_frames.end(),
                              [path](const ScriptFrame& f) { return lstrcmpiA(f.path.c_str(), path) == 0; });
    if (frame != m_frames.end())
        return AskLabel(frame->identifier, label);
    return ScriptHasLabel(path, label);
}

bool ScriptManager::ScriptHasLabel(const char* path, const char* label)
{
    return LoadScript(path) && AskLabel(MakeScriptIdentifier(ScriptNameFromPath(path)), label);
}

bool ScriptManager::AskLabel(const std::string& identifier, const char* label)
{
    char function[256];
    if (!LabelFunctionName(function, kExistFunction, identifier)) {
        LogPrintf("error: LabelExists: script name is too long. %s", identifier.c_str());
        return false;
    }
    const ScriptValueList arguments{ScriptValue::String(label != nullptr ? label : "")};
    ScriptValueList results;
    return CallFunction(function, &results, 1, &arguments) && !results.empty() && results[0].IsTrue();
}

bool ScriptManager::RunScript()
{
    if (ScriptErrorCount != 0)
        return false;
    m_loopArguments.resize(1);
    ScriptValue& frameLabel = m_loopArguments[0];
    frameLabel.type = ScriptValue::kString;

    for (int answers = 0; !m_frames.empty(); ++answers) {
        if (answers == kMaxAnswersPerRun) {
            LogPrintf("error: RunScript: too many script changes in one frame. %d", answers);
            return Fail();
        }
        // The answering frame's name and label are kept: the loop function
        // may replace its own frame (a jump from inside a command).
        const ScriptFrame& top = m_frames.back();
        frameLabel.text = top.label;
        m_answeringName = top.name;
        char function[256];
        LabelFunctionName(function, kLoopFunction, top.identifier); // frames never hold longer identifiers
        if (!CallFunction(function, &m_loopResults, 3, &m_loopArguments) || ScriptErrorCount != 0)
            return Fail();

        const ScriptValue& code = m_loopResults[0];
        if (code.type == ScriptValue::kNil)
            return true;
        const char letter = code.type == ScriptValue::kString && !code.text.empty() ? code.text[0] : '?';
        std::string script;
        std::string label;
        const bool hasScript = TakeResult(m_loopResults[1], m_answeringName, &script);
        const bool hasLabel = TakeResult(m_loopResults[2], frameLabel.text, &label);

        bool done = false;
        switch (letter) {
        case 'c':
        case 'e': {
            if (!hasScript || !hasLabel)
                return ResultCodeError(letter);
            std::string path = MakeDataPath(kAssetScript, script.c_str());
            done = letter == 'c' ? CallScript(std::move(path), std::move(label))
                                 : ChangeScript(std::move(path), std::move(label));
            break;
        }
        case 'j':
            if (!hasLabel)
                return ResultCodeError(letter);
            done = JumpScript(std::move(label));
            break;
        case 'r':
            DropTopFrame();
            Notify(kScriptFrameDropped, 0);
            if (Notify(kScriptReturned, 0) == 0)
                return true;
            done = true;
            if (!m_frames.empty()) {
                m_notify = false;
                done = JumpScript(m_frames.back().label);
                m_notify = true;
            }
            break;
        default:
            return ResultCodeError(letter);
        }
        if (!done)
            return Fail();
    }
    return true;
}

void ScriptManager::DropTopFrame()
{
    if (!m_frames.empty())
        m_frames.pop_back();
}
