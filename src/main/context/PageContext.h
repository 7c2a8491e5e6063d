#pragma once

#include "AppTexts.h"
#include "AttendanceRules.h"
#include "BusyState.h"
#include "DateTimeFormats.h"
#include "LoginUser.h"
#include "MainServices.h"
#include "Prompts.h"

#include <QObject>
#include <QSqlDatabase>

#include <memory>

class Database;
class DepartmentListModel;
class EmployeeListModel;
class Headcount;
class LeaveTypeList;
class Navigation;
class StatusLine;
class Terminals;
struct RecordTexts;

// What the pages of the main window share, and all they reach of it: the database, the
// settings and texts, the clock, message boxes and desktop, the display formats, the busy
// flags, the terminals, the shared lists (departments, employees, leave types), the window's
// navigation and status line. The window builds one and hands it to every page; a test builds
// one over a temporary folder and a page with it, without any window.
//
// Events between pages are signals here or on the shared models, never calls into a page.
class PageContext : public QObject
{
    Q_OBJECT
public:
    PageContext(const MainServices& services, Database& database, QObject* parent = nullptr);
    ~PageContext() override;

    // ---- the program folder and the world outside ----
    const QString& appDir() const { return m_services.appDir; }
    const Clock& clock() const { return *m_services.clock; }
    Prompts* prompts() const { return m_services.prompts; }
    Desktop* desktop() const { return m_services.desktop; }
    const MainServices& services() const { return m_services; }

    // ---- the database ----
    Database& database() const { return m_database; }
    QSqlDatabase db() const;

    // ---- settings, texts and formats ----
    AppTexts& texts() { return m_texts; }
    const AppTexts& texts() const { return m_texts; }
    // Reads the settings file and its language (start-up); no languageChanged().
    void loadSettings();
    // Switches the whole program to another language file, then emits languageChanged().
    void setLanguage(const QString& language);
    // The company name takes a new text (the root of the department tree was renamed).
    void setCompanyName(const QString& name);

    const DateTimeFormats& formats() const { return m_formats; }
    void setFormats(const DateTimeFormats& formats) { m_formats = formats; }
    // The display formats, "yyyy-MM-dd" (and its time) while none were built.
    QString dateFmt() const;
    QString dateTimeFmt() const;
    // What the record grids need to show stored values.
    RecordTexts recordTexts() const;

    // Notice (caption MsgCaption1) and question (caption MsgCaption2, true for OK).
    void notice(const QString& text, Prompts::Icon icon = Prompts::Icon::Question) const;
    bool question(const QString& text) const;
    // A line with the time in the program's log ("Log/yyyyMMdd.txt"), for what a site must be able
    // to read afterwards (the system's reason for a failure, which a notice does not show); on
    // standard error when the log cannot be written.
    void logNote(const QString& text);

    // ---- state every page reads ----
    // The rules and the fixed texts (company, "all", new department, search placeholder,
    // EnableLog); the rules part is loaded from table BaseSet at the first show.
    TBasePar SysParams;
    // The Deptid last chosen in the department tree or a department selector; -1 for the
    // company or "all". The statistics run reads it.
    int FCurrentDeptId = -1;
    // The administrator who logged in (empty after a login without administrators).
    LoginUser CurrentUser;

    BusyState& busy() { return m_busy; }
    Terminals& terminals() { return *m_terminals; }
    Navigation& navigation() { return *m_navigation; }
    StatusLine& status() { return *m_status; }
    Headcount& headcount() { return *m_headcount; }

    // ---- the shared lists ----
    DepartmentListModel& departments() { return *m_departments; }
    EmployeeListModel& employees() { return *m_employees; }
    LeaveTypeList& leaveTypes() { return *m_leaveTypes; }

Q_SIGNALS:
    // After a language switch: texts, captions, fixed texts and leave types are already the
    // new language's.
    void languageChanged();
    // The database connection was closed and opened again (the compaction): every list that
    // shows data reads it afresh. Whoever reopens the connection emits it.
    void databaseReopened();

private:
    void copySettingsTexts();

    MainServices m_services;
    Database& m_database;
    AppTexts m_texts;
    DateTimeFormats m_formats;
    BusyState m_busy;
    std::unique_ptr<Terminals> m_terminals;
    std::unique_ptr<Navigation> m_navigation;
    std::unique_ptr<StatusLine> m_status;
    std::unique_ptr<Headcount> m_headcount;
    std::unique_ptr<DepartmentListModel> m_departments;
    std::unique_ptr<EmployeeListModel> m_employees;
    std::unique_ptr<LeaveTypeList> m_leaveTypes;
};
