#pragma once

class DepartmentListModel;
class QComboBox;

// Makes a combo box a department selector over the shared department list: its items are
// data, never language items, and it follows every change of the list. A selector whose
// department is removed chooses the company, without running a change handler.
void BindDeptSelector(QComboBox* combo, DepartmentListModel* departments);
