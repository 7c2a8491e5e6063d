#pragma once

#include "Clock.h"
#include "Database.h"
#include "Desktop.h"
#include "FakePrompts.h"
#include "FrmMain.h"
#include "MainServices.h"
#include "PageContext.h"
#include "TempAppDir.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A main window over a temporary program folder holding the shipped language file and a blank
// database, with fake message boxes, clock and desktop. create() runs the window's creation;
// show() its first show.
class MainWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the window (call after preparing files in appDir). False when creation ended start-up.
    bool create();
    void show();
    QSqlDatabase db() { return database->connection(); }
    // Runs one SQL statement on the window's database; fails the test on error.
    void exec(const QString& sql, const QVariantList& values = {});
    // Departments Sales and Works; Ann (1) and Bob (2) in Sales, Cid (3) in Works, Dan (4) in none.
    void addSalesAndWorks();
    template <typename T>
    T* find(const char* name) const { return window->findChild<T*>(QLatin1String(name)); }
    // What the window's pages share.
    PageContext& ctx() const { return window->context(); }

    TempAppDir appDir;
    FakePrompts prompts;
    FixedClock clock{QDateTime(QDate(2024, 3, 5), QTime(9, 30), Qt::UTC)};
    FakeDesktop desktop;
    std::unique_ptr<Database> database;
    std::unique_ptr<FrmMain> window;
    FrmMain::StartUp startUp = FrmMain::StartUp::Failed; // what the last create() ended with
    // Drives the login window during create(); empty: Login is pressed at once (the blank
    // database has no administrator, so that logs in).
    std::function<void(FrmLogin&)> runLogin;
};
