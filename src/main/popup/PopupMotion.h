#pragma once

#include "PopupLayout.h"

namespace Popup {

// The life of one popup window in steps of 25 ms: it slides out of the taskbar edge by `speed`
// pixels a step, stays 2000 ms at full size, slides back the same way and is then closed.
// Whoever owns the window calls step() every 25 ms (a timer, or a test).
class Motion
{
public:
    static constexpr int kStepMs = 25;
    static constexpr int kShownMs = 2000;

    enum class Phase { SlideIn, Shown, SlideOut, Closed };

    // Without sliding the window starts at full size and, after its time, slides back.
    Motion(Edge edge, const QRect& full, int speed, bool slideIn);

    void step();

    Phase phase() const { return m_phase; }
    bool isClosed() const { return m_phase == Phase::Closed; }
    int extent() const { return m_extent; }
    // The window's rectangle and the content's place inside it at this step.
    QRect rect() const { return slideRect(m_edge, m_full, m_extent); }
    QPoint contentOffset() const { return Popup::contentOffset(m_edge, m_full.size(), m_extent); }
    QRect fullRect() const { return m_full; }
    Edge edge() const { return m_edge; }
    int speed() const { return m_speed; }

private:
    Edge m_edge;
    QRect m_full;
    int m_speed;
    int m_fullExtent;
    int m_extent;
    int m_shownMs = 0;
    Phase m_phase;
};

} // namespace Popup
