#pragma once

#include "Database.h"

// The data module: the program's one database connection and the state that the grids share.
// Created before the main window, lives until the program ends.
class DataModule
{
public:
    DataModule() = default;

    Database& database() { return m_db; }
    QSqlDatabase db() const { return m_db.connection(); }

    // Row-selection anchors of the multi-select grids.
    int CurRecNo = -1;
    int PrevRecNo = -1;
    bool ShiftHeld = false;

private:
    Database m_db;
};
