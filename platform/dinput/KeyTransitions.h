// The presses and releases of one device's keys (or buttons) since its state
// was last read, in the order they came, and the state that read gave.
// Readers find a new press by comparing a read with the one before, so a
// read never merges two changes of one key, nor two new keys: with frames
// far apart, a burst of keys reaches the game over the reads that follow.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace platform::input {

// Keys: the device's key count (at most 256). Capacity: how many changes
// wait at most, a power of two; fixed storage, nothing is allocated.
template <size_t Keys, size_t Capacity>
class KeyTransitions {
    static_assert(Keys <= 256 && (Capacity & (Capacity - 1)) == 0 && Capacity > Keys);

public:
    // isModifier: the keys that make a chord with the next new key (Shift,
    // Ctrl, Alt); null when the device has none.
    explicit KeyTransitions(bool (*isModifier)(uint8_t key)) : m_isModifier(isModifier) {}

    // A press of a key already down is no change. `repeat`: the message says
    // the key was down already; one whose release is still unread (X's
    // release between two repeats, a let-go by LetGoAll) then stays down,
    // that release taken back.
    void Press(uint8_t key, bool repeat)
    {
        if (m_latest[key])
            return;
        m_latest[key] = true;
        if (repeat && TakeBackRelease(key))
            return;
        Push(key, kPress);
    }

    void Release(uint8_t key)
    {
        if (!m_latest[key])
            return;
        m_latest[key] = false;
        Push(key, kRelease);
    }

    // No key is down and no change waits: the next read starts from there.
    void DropAll()
    {
        m_first = m_end;
        std::fill(std::begin(m_reported), std::end(m_reported), false);
        std::fill(std::begin(m_latest), std::end(m_latest), false);
    }

    // Every key down goes up after the changes waiting, which stay. The keys
    // down since before those changes go up first, then the others in the
    // order of their last presses: none reads down beside a newer key longer
    // than it has to.
    void LetGoAll()
    {
        for (size_t key = 0; key < Keys; ++key)
            if (!IsWaiting(static_cast<uint8_t>(key)))
                LetGo(static_cast<uint8_t>(key));
        // A full queue folds its oldest as this pushes: skip what folded.
        for (uint64_t at = m_first, end = m_end; at < end; at = std::max(at + 1, m_first)) {
            const uint8_t key = m_changes[at % Capacity].key;
            if (m_lastAt[key] == at + 1)
                LetGo(key);
        }
        for (size_t key = 0; key < Keys; ++key)
            LetGo(static_cast<uint8_t>(key));
    }

    // The waiting changes fold into the state the next read starts from,
    // unseen by any read.
    void Settle()
    {
        for (; m_first != m_end; ++m_first) {
            const Change change = m_changes[m_first % Capacity];
            if (change.kind != kVoid)
                m_reported[change.key] = change.kind == kPress;
        }
    }

    // The key reads up from the next read on; its waiting changes go.
    void Forget(uint8_t key)
    {
        for (uint64_t at = m_first; at != m_end; ++at)
            if (m_changes[at % Capacity].key == key)
                m_changes[at % Capacity].kind = kVoid;
        m_latest[key] = false;
        if (m_reported[key])
            Push(key, kRelease);
    }

    // Takes the waiting changes in order up to the first that would change a
    // key changed already in this read, be a second new key, or change a
    // modifier after a new key (Return then Ctrl is not Ctrl+Return); writes
    // 0x80 for each key then down, 0 for the others.
    void Read(uint8_t* state)
    {
        bool changed[Keys] = {};
        bool newKey = false;
        for (; m_first != m_end; ++m_first) {
            const Change change = m_changes[m_first % Capacity];
            if (change.kind == kVoid)
                continue;
            const bool press = change.kind == kPress;
            const bool modifier = m_isModifier != nullptr && m_isModifier(change.key);
            if (changed[change.key] || (newKey && (press || modifier)))
                break;
            changed[change.key] = true;
            m_reported[change.key] = press;
            newKey = newKey || (press && !modifier);
        }
        for (size_t key = 0; key < Keys; ++key)
            state[key] = m_reported[key] ? 0x80 : 0;
    }

private:
    enum Kind : uint8_t { kVoid, kPress, kRelease, kLetGo };
    struct Change {
        uint8_t key;
        Kind kind;
    };

    void Push(uint8_t key, Kind kind)
    {
        // Full (no read for long while keys kept coming): the oldest change
        // folds into the state the next read starts from. Old taps merge or
        // go unseen, but every key ends as its last change left it: none
        // stays down that went up, as it would if the oldest were dropped.
        if (m_end - m_first == Capacity) {
            const Change oldest = m_changes[m_first++ % Capacity];
            if (oldest.kind != kVoid)
                m_reported[oldest.key] = oldest.kind == kPress;
        }
        m_changes[m_end++ % Capacity] = {key, kind};
        m_lastAt[key] = m_end;
    }

    // Whether a change of the key is waiting.
    bool IsWaiting(uint8_t key) const { return m_lastAt[key] != 0 && m_lastAt[key] - 1 >= m_first; }

    void LetGo(uint8_t key)
    {
        if (!m_latest[key])
            return;
        m_latest[key] = false;
        Push(key, kLetGo);
    }

    // Voids the key's last change if it is a release (or let-go) no read has
    // taken yet.
    bool TakeBackRelease(uint8_t key)
    {
        if (!IsWaiting(key))
            return false;
        Kind& last = m_changes[(m_lastAt[key] - 1) % Capacity].kind;
        if (last != kRelease && last != kLetGo)
            return false;
        last = kVoid;
        return true;
    }

    bool (*m_isModifier)(uint8_t key);
    bool m_reported[Keys] = {}; // as the last read gave it
    bool m_latest[Keys] = {};   // with every waiting change
    uint64_t m_lastAt[Keys] = {}; // 1 + the position of the key's last change, 0 for none
    Change m_changes[Capacity] = {};
    uint64_t m_first = 0; // position of the oldest waiting change
    uint64_t m_end = 0;   // one past the newest
};

} // namespace platform::input
