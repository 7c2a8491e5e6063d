#include "MainWindowFixture.h"

#include "pages/clock/OperationPanel.h"
#include "pages/clock/TerminalServer.h"

#include "dialogs/FrmLogin.h"

#include <QApplication>
#include <QPushButton>
#include <QSqlError>

void MainWindowFixture::SetUp()
{
    ASSERT_TRUE(appDir.isValid());
    appDir.copyShipped(QStringLiteral("English.lng"));
    appDir.copyShipped(QStringLiteral("Chronex.db"));
    database = std::make_unique<Database>();
}

void MainWindowFixture::TearDown()
{
    if (window) {
        ctx().busy().setBusy(false);
        window->hide();
    }
    window.reset();
    database.reset();
}

bool MainWindowFixture::create()
{
    MainServices services;
    services.appDir = appDir.path();
    services.prompts = &prompts;
    services.clock = &clock;
    services.desktop = &desktop;
    services.runLogin = [this](FrmLogin& login) {
        if (runLogin) {
            runLogin(login);
            return;
        }
        login.show();
        if (auto* ok = login.findChild<QPushButton*>(QStringLiteral("S_OK")))
            ok->click();
        if (login.isVisible())
            login.reject();
    };
    window = std::make_unique<FrmMain>(services, *database);
    // The PC's terminal server listens on a free loopback port, not on 5010, so parallel tests
    // never reach each other's server.
    if (OperationPanel* ops = window->operations()) {
        ops->server().serverPort = 0;
        ops->server().serverAddress = QStringLiteral("127.0.0.1");
    }
    startUp = window->FormCreate();
    return startUp == FrmMain::StartUp::Ready;
}

void MainWindowFixture::show()
{
    window->show();
    QApplication::processEvents();
}

void MainWindowFixture::exec(const QString& sql, const QVariantList& values)
{
    // A failed assertion leaves only this function; the calling test is marked as failed but runs
    // on.
    QSqlQuery q(db());
    ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
    for (const QVariant& v : values)
        q.addBindValue(v);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString() << " in " << sql.toStdString();
}

void MainWindowFixture::addSalesAndWorks()
{
    exec("INSERT INTO Dept (DeptName) VALUES ('Sales')");
    exec("INSERT INTO Dept (DeptName) VALUES ('Works')");
    // The department is looked up by name, so these rows do not depend on the numbers the database
    // gave out.
    exec("INSERT INTO Userinfo (Userid, Name, Deptid) VALUES (1, 'Ann', (SELECT Deptid FROM Dept WHERE DeptName = 'Sales'))");
    exec("INSERT INTO Userinfo (Userid, Name, Deptid) VALUES (2, 'Bob', (SELECT Deptid FROM Dept WHERE DeptName = 'Sales'))");
    exec("INSERT INTO Userinfo (Userid, Name, Deptid) VALUES (3, 'Cid', (SELECT Deptid FROM Dept WHERE DeptName = 'Works'))");
    exec("INSERT INTO Userinfo (Userid, Name, Deptid) VALUES (4, 'Dan', -1)");
}
