-- Read by the binding generator before the package: ScriptInt is an
-- integer argument that tolua++ tests and converts as a Lua number.
_basic['ScriptInt'] = 'number'
