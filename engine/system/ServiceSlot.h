// A seam to a part that is installed from elsewhere (often from a library
// above): the installed implementation when there is one, else a neutral
// stand-in of the slot's own. Tests install fakes the same way.
#pragma once

template <typename Service, typename StandIn>
class ServiceSlot {
public:
    Service& Get() { return m_installed != nullptr ? *m_installed : m_standIn; }
    // Null goes back to the stand-in.
    void Set(Service* service) { m_installed = service; }

private:
    StandIn m_standIn;
    Service* m_installed = nullptr;
};
