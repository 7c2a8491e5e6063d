/*
 * Hands out window places and counts the open ones. Each granted reserve() needs one release()
 * when its window closes, because at an unchanged edge the cascade restarts only once the count is
 * zero.
 */
#include "PopupStack.h"

namespace Popup {

std::optional<Slot> Stack::reserve(Edge edge, const QRect& workArea, const Request& request)
{
    // A taskbar that moved starts a new pile at its edge.
    if (edge != m_edge) {
        m_edge = edge;
        m_open = 0;
    }
    if (m_open == 0)
        m_offset = 0;
    const QRect rect = placement(edge, workArea, request.startX, request.startY, m_offset, request.size);
    // A refusal returns before the count and offset change, so it needs no release().
    if (rect.isEmpty() || !workArea.contains(rect))
        return std::nullopt;
    ++m_open;
    Slot slot{rect, m_offset, edge};
    m_offset = request.cascade ? m_offset + request.size.height() + request.marge : 0;
    return slot;
}

void Stack::release()
{
    if (m_open > 0)
        --m_open;
}

} // namespace Popup
