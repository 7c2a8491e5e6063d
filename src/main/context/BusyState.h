#pragma once

#include <optional>

// The program's two busy flags. FBusy is set while a terminal operation started by a button,
// the enrolment capture or the camera capture runs; FAutoBusy while the timed download runs.
// While either is set no other terminal work starts (they share one link); while FBusy is set
// the timed download is skipped and the main window refuses to close.
class BusyState
{
public:
    // Holds one flag for the length of a scope and clears it on every way out.
    class Hold
    {
    public:
        Hold(Hold&& other) noexcept : m_flag(other.m_flag) { other.m_flag = nullptr; }
        Hold& operator=(Hold&&) = delete;
        Hold(const Hold&) = delete;
        ~Hold()
        {
            if (m_flag)
                *m_flag = false;
        }

    private:
        friend class BusyState;
        explicit Hold(bool* flag) : m_flag(flag) { *m_flag = true; }
        bool* m_flag;
    };

    bool isBusy() const { return m_busy; }         // FBusy
    bool isAutoBusy() const { return m_autoBusy; } // FAutoBusy
    bool any() const { return m_busy || m_autoBusy; }

    // FBusy (or FAutoBusy) for the scope of the returned hold; none when either flag is set
    // already, and the work must then not start.
    [[nodiscard]] std::optional<Hold> tryTake()
    {
        if (any())
            return std::nullopt;
        return Hold(&m_busy);
    }
    [[nodiscard]] std::optional<Hold> tryTakeAuto()
    {
        if (any())
            return std::nullopt;
        return Hold(&m_autoBusy);
    }

    // Capture loops run while FBusy stays set and end when a button clears it.
    void setBusy(bool on) { m_busy = on; }
    void setAutoBusy(bool on) { m_autoBusy = on; }

private:
    bool m_busy = false;
    bool m_autoBusy = false;
};
