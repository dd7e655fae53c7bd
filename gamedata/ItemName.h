// Item and object names for scripts.
#pragma once

// The display name of any map-object identifier from its UNITINFO record, in
// a buffer that the next call overwrites. An identifier without a record
// gives "" and one log line.
const char* BTL_GetItemName(int id);
