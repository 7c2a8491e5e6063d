#include "TerminalUpload.h"

#include "PageContext.h"
#include "SelectedEmployees.h"
#include "TemplateFolder.h"
#include "TerminalEmployees.h"
#include "TerminalList.h"
#include "TerminalUserRecord.h"
#include "Terminals.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

void ServeSelectedEmployees(PageContext& context, TerminalUploadAction action, const QList<qint64>& ids, QWidget* window)
{
    if (context.busy().any() || ids.isEmpty())
        return;
    SqlTerminalEmployees employees(context.db());
    const TemplateFolder templates(context.appDir());
    const TerminalCodePage codePage(TerminalCodePage::configuredName(context.appDir()));
    SelectedEmployees::Hooks hooks;
    hooks.notice = [&context](const QString& text) { context.notice(text); };
    hooks.question = [&context](const QString& text) { return context.question(text); };
    hooks.pump = [] { QCoreApplication::processEvents(); };
    // Busy like an operation: the window refuses to close and no other terminal job starts.
    hooks.busy = [&context, window](bool busy) {
        context.busy().setBusy(busy);
        window->setEnabled(!busy);
        if (busy)
            QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        else
            QApplication::restoreOverrideCursor();
    };
    Terminals& terminals = context.terminals();
    SelectedEmployees run(terminals.link(), terminals.list(), employees, templates, codePage, &context.texts().file(), hooks);
    run.run(action == TerminalUploadAction::Upload ? SelectedEmployees::Action::Upload : SelectedEmployees::Action::Delete,
            ids);
}
