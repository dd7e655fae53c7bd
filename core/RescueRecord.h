// One rescue request between players' dungeon runs, as the information
// server keeps it: the shell's rescue exchange reads and writes it, the
// dungeon asks for one through its rescue seam.
#pragma once

struct RescueRecord {
    int id = 0;
    int flag = 0;
    int stage = 0;
    int floor = 0;
    int player = 0;
    int enemy = 0;
    int boss = 0;
};
