#pragma once

#include <QPointer>

class PageContext;
class PopUp;
class QObject;
struct ClockRecord;

// The clock-in popup of the timed download: for a stored punch, the employee's photo, ID, name,
// department and punch time in the notifier beside the taskbar. The notifier lives from the
// main window's first show to its close.
class ClockInPopup
{
public:
    explicit ClockInPopup(PageContext& context) : m_ctx(context) {}

    // First show: the notifier with its default settings, owned by `owner`.
    void create(QObject* owner);
    // Close: the notifier goes, with its open windows.
    void destroy();
    PopUp* popup() const;

    // Shows one punch; nothing when the notifier is not there, the employee cannot be looked up
    // or his stored photo cannot be read.
    void showPunch(const ClockRecord& punch);

private:
    PageContext& m_ctx;
    QPointer<PopUp> m_popup;
};
