#pragma once

// Held while the main window is hidden and shown again on purpose (around the
// Publication's splash, or switching to or from full screen): the window's show handler
// then does nothing, so the Publication's settings are not applied again meanwhile.
// Holds nest. GUI thread only.

namespace sv {

class ShowGuard {
public:
    bool isHeld() const { return m_holds > 0; }

    // Holds the guard for its own lifetime, also when a step returns early.
    class Hold {
    public:
        explicit Hold(ShowGuard& guard) : m_guard(guard) { ++m_guard.m_holds; }
        ~Hold() { --m_guard.m_holds; }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        ShowGuard& m_guard;
    };

private:
    int m_holds = 0;
};

} // namespace sv
