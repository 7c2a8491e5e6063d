#pragma once

#include <QList>

class PageContext;
class QWidget;

// The employee page's upload to (or deletion from) the ticked terminals of the terminal list of
// the employees with these IDs, in this order. Busy like a terminal operation: FBusy set and
// the window disabled meanwhile; nothing while another terminal job runs.
enum class TerminalUploadAction { Upload, Delete };
void ServeSelectedEmployees(PageContext& context, TerminalUploadAction action, const QList<qint64>& ids, QWidget* window);
