// The bindings against the table of every script function and constant:
// the generated registrations, the globals of a new Lua state and the
// argument checks must all agree with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/bindings/BindingsFixture.h"
#include "tests/bindings/GeneratedBindings.h"

namespace {

struct Binding {
    std::string kind; // "function" or "constant"
    std::string name;
    Signature signature; // functions
    double value = 0;    // constants
};

const std::vector<Binding>& Table()
{
#define FUNCTION(name, arguments, result) {"function", name, {arguments, result}},
#define CONSTANT(name, value) {"constant", name, {}, value},
    static const std::vector<Binding> table = {
#include "tests/bindings/BindingTable.inc"
    };
#undef FUNCTION
#undef CONSTANT
    return table;
}

std::vector<Binding> Functions()
{
    std::vector<Binding> functions;
    std::ranges::copy_if(Table(), std::back_inserter(functions),
                         [](const Binding& binding) { return binding.kind == "function"; });
    return functions;
}

using BindingTableTest = BindingsFixture;

TEST_F(BindingTableTest, RegistrationsFollowTheTableInOrder)
{
    EXPECT_EQ(Functions().size(), 204u);
    EXPECT_EQ(Table().size() - Functions().size(), 389u);

    const std::vector<Registration> registrations = ReadRegistrations();
    ASSERT_EQ(registrations.size(), Table().size());
    for (size_t i = 0; i < registrations.size(); ++i) {
        ASSERT_EQ(registrations[i].kind + " " + registrations[i].name, Table()[i].kind + " " + Table()[i].name)
            << "registration " << i;
    }
}

TEST_F(BindingTableTest, ANewStateHoldsEveryFunctionAndConstant)
{
    for (const Binding& binding : Table()) {
        if (binding.kind == "function") {
            EXPECT_EQ(Eval("return type(" + binding.name + ")").text, "function") << binding.name;
        } else {
            const ScriptValue value = Eval("return " + binding.name);
            EXPECT_EQ(value.type, ScriptValue::kNumber) << binding.name;
            EXPECT_EQ(value.value, binding.value) << binding.name;
        }
    }
}

TEST_F(BindingTableTest, BindingsConvertToTheTableKinds)
{
    const std::map<std::string, Signature> signatures = ReadSignatures();
    EXPECT_EQ(signatures.size(), Functions().size());
    for (const Binding& function : Functions()) {
        const auto found = signatures.find(function.name);
        ASSERT_NE(found, signatures.end()) << function.name;
        EXPECT_EQ(found->second.arguments, function.signature.arguments) << function.name;
        EXPECT_EQ(found->second.result, function.signature.result) << function.name;
    }
}

// Each argument in turn gets a table, which no kind accepts, after valid
// values for the ones before it; one more argument than the function takes
// is refused as well.
TEST_F(BindingTableTest, EveryArgumentIsCheckedForItsKind)
{
    struct Kind {
        std::string valid; // a value the kind accepts
        std::string name;  // as the runtime names it
    };
    const auto kindOf = [](char letter) -> Kind {
        switch (letter) {
        case 's': return {"'text'", "string"};
        case 'b': return {"false", "boolean"};
        default: return {"1.5", "number"};
        }
    };
    for (const Binding& function : Functions()) {
        const std::string& kinds = function.signature.arguments;
        std::string arguments;
        for (size_t i = 0; i <= kinds.size(); ++i) {
            const std::string error = "[string \"test\"]:1: error in function '" + function.name +
                                      "'.\n     argument #" + std::to_string(i + 1) + " is 'table'; '" +
                                      (i < kinds.size() ? kindOf(kinds[i]).name : "[no object]") + "' expected.\n";
            EXPECT_EQ(ErrorOf(function.name + "(" + arguments + "{})"), error) << function.name;
            if (i < kinds.size())
                arguments += kindOf(kinds[i]).valid + ", ";
        }
    }
}

} // namespace
