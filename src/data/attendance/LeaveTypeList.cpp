#include "LeaveTypeList.h"

#include "LanguageFile.h"
#include "LeaveStep.h"

LeaveTypeList::LeaveTypeList(QObject* parent) : QStringListModel(DefaultLeaveTypes(), parent) {}

void LeaveTypeList::loadFrom(const LanguageFile& language)
{
    QString items = language.text(QStringLiteral("FrmMain"), QStringLiteral("L_Type.Items.Text"),
                                  DefaultLeaveTypes().join(QStringLiteral("\r\n")));
    items.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList names = items.isEmpty() ? QStringList() : items.split(u'\n');
    if (names.size() != rowCount()) {
        setStringList(names);
        return;
    }
    for (int i = 0; i < names.size(); ++i)
        setData(index(i), names.at(i));
}
