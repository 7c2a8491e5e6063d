/*
 * Moves one popup through its phases, one step() at a time. It reads no clock: time is counted in
 * calls, so the shown phase takes 2000 / 25 = 80 steps.
 */
#include "PopupMotion.h"

#include <algorithm>

namespace Popup {

Motion::Motion(Edge edge, const QRect& full, int speed, bool slideIn)
    : m_edge(edge), m_full(full), m_speed(std::clamp(speed, 1, 50)), m_fullExtent(std::max(1, extentOf(edge, full.size()))),
      m_extent(slideIn ? 1 : m_fullExtent), m_phase(slideIn ? Phase::SlideIn : Phase::Shown)
{
}

void Motion::step()
{
    switch (m_phase) {
    case Phase::SlideIn:
        m_extent = std::min(m_extent + m_speed, m_fullExtent);
        if (m_extent == m_fullExtent) {
            m_phase = Phase::Shown;
            m_shownMs = 0;
        }
        break;
    case Phase::Shown:
        m_shownMs += kStepMs;
        if (m_shownMs >= kShownMs)
            m_phase = Phase::SlideOut;
        break;
    case Phase::SlideOut:
        // The extent stays above zero: from 121 at speed 50 it goes to 71, 21 and then Closed,
        // still at 21.
        if (m_extent - m_speed > 0)
            m_extent -= m_speed;
        else
            m_phase = Phase::Closed;
        break;
    case Phase::Closed:
        break;
    }
}

} // namespace Popup
