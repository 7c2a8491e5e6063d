#pragma once

#include <QStringListModel>

class LanguageFile;

// The names of the leave classes, one source for every page: the leave page's type list shows
// them and the statistics run names each class by them. They come from the language
// (FrmMain/L_Type.Items.Text, one name per line), the built-in names by default.
class LeaveTypeList : public QStringListModel
{
public:
    explicit LeaveTypeList(QObject* parent = nullptr);

    // The names of this language. When their number stays, each row keeps its place, so a list
    // showing them keeps its choice.
    void loadFrom(const LanguageFile& language);
    QStringList names() const { return stringList(); }
};
