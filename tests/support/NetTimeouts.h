// Short connect and stall timeouts for the HTTP tests, put back to the
// defaults when the fixture goes.
#pragma once

class ShortNetTimeouts {
public:
    explicit ShortNetTimeouts(unsigned stallMs = 500);
    ~ShortNetTimeouts();
    ShortNetTimeouts(const ShortNetTimeouts&) = delete;
    ShortNetTimeouts& operator=(const ShortNetTimeouts&) = delete;
};
