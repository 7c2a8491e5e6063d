#pragma once

#include "PopupLayout.h"

#include <optional>

namespace Popup {

// What one notification asks of the stack.
struct Request {
    QSize size{148, 121};
    int startX = 0;        // distance from the work area's side
    int startY = 0;        // distance from the work area's top or bottom
    int marge = 2;         // gap between cascaded windows
    bool cascade = true;   // pile windows up instead of showing them at the same place
};

// Where a window goes: its full rectangle and the cascade offset it was placed at.
struct Slot {
    QRect rect;
    int offset = 0;
    Edge edge = Edge::Bottom;
};

// The pile of open popup windows along the taskbar edge: how many are open and how far the next
// one goes. A window that would leave the work area is refused.
class Stack
{
public:
    // A place for the next window, or nothing when it would not fit in the work area.
    std::optional<Slot> reserve(Edge edge, const QRect& workArea, const Request& request);
    // A window of the stack has closed.
    void release();

    int openCount() const { return m_open; }
    int cascadeOffset() const { return m_offset; }
    Edge lastEdge() const { return m_edge; }

private:
    int m_open = 0;
    int m_offset = 0;
    Edge m_edge = Edge::Left;
};

} // namespace Popup
