#include "PageContext.h"

#include "CommLog.h"
#include "Database.h"
#include "DepartmentListModel.h"
#include "EmployeeListModel.h"
#include "Headcount.h"
#include "LeaveTypeList.h"
#include "Navigation.h"
#include "RecordTableModel.h"
#include "StatusLine.h"
#include "Terminals.h"

#include <QDebug>

PageContext::PageContext(const MainServices& services, Database& database, QObject* parent)
    : QObject(parent), m_services(services), m_database(database), m_texts(services.appDir),
      m_terminals(std::make_unique<Terminals>(services.appDir, *services.clock)),
      m_navigation(std::make_unique<Navigation>()), m_status(std::make_unique<StatusLine>()),
      m_headcount(std::make_unique<Headcount>(*this)), m_departments(std::make_unique<DepartmentListModel>()),
      m_employees(std::make_unique<EmployeeListModel>()), m_leaveTypes(std::make_unique<LeaveTypeList>())
{
}

PageContext::~PageContext() = default;

QSqlDatabase PageContext::db() const
{
    return m_database.connection();
}

void PageContext::copySettingsTexts()
{
    const AppSettings& s = m_texts.settings();
    SysParams.Company = s.company;
    SysParams.AllText = s.allText;
    SysParams.NewDeptText = s.newDeptText;
    SysParams.NameText = s.nameText;
    SysParams.EnableLog = s.enableLog;
    m_departments->setCompanyName(s.company);
    m_employees->setCompanyName(s.company);
    m_leaveTypes->loadFrom(m_texts.file());
}

void PageContext::loadSettings()
{
    m_texts.load();
    copySettingsTexts();
}

void PageContext::setLanguage(const QString& language)
{
    m_texts.setLanguage(language);
    copySettingsTexts();
    Q_EMIT languageChanged();
}

void PageContext::setCompanyName(const QString& name)
{
    m_texts.settings().company = name;
    SysParams.Company = name;
    m_departments->setCompanyName(name);
    m_employees->setCompanyName(name);
}

QString PageContext::dateFmt() const
{
    return m_formats.dateFmt.isEmpty() ? QStringLiteral("yyyy-MM-dd") : m_formats.dateFmt;
}

QString PageContext::dateTimeFmt() const
{
    return m_formats.dateTimeFmt.isEmpty() ? dateFmt() + QStringLiteral(" HH:mm:ss") : m_formats.dateTimeFmt;
}

RecordTexts PageContext::recordTexts() const
{
    RecordTexts texts;
    texts.language = m_texts.file();
    texts.company = SysParams.Company;
    texts.dateFormat = dateFmt();
    texts.dateTimeFormat = dateTimeFmt();
    return texts;
}

void PageContext::notice(const QString& text, Prompts::Icon icon) const
{
    if (m_services.prompts)
        m_services.prompts->notice(m_texts.msgCaption1(), text, icon);
}

bool PageContext::question(const QString& text) const
{
    return m_services.prompts ? m_services.prompts->question(m_texts.msgCaption2(), text) : false;
}

void PageContext::logNote(const QString& text)
{
    if (!m_terminals->log().writeNote(text))
        qWarning().noquote() << text;
}
