/*
 * Drives the clock page's terminal list through a shown main window and compares three views of
 * the same terminals: the list model, the entries behind it and the FingerClient table. Each test
 * calls start() first, which seeds the table, shows the window and replaces the page's dialog
 * runner. A click handler such as T_AddClick then opens its dialog through that runner, which
 * hands it to the test's drive callback. Messages collect in prompts.boxes for the whole test, so
 * tests clear them before a step whose messages they compare.
 */
#include "MainWindowFixture.h"

#include "pages/clock/FrmNew.h"
#include "pages/ClockPage.h"
#include "TerminalIcons.h"
#include "TerminalList.h"
#include "TerminalListModel.h"
#include "Terminals.h"
#include "TerminalLink.h"

#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// A shown main window over a registry of the given terminals; dialogs are driven by `drive`.
class ClockListTest : public MainWindowFixture
{
protected:
    // Each inner list is one row in the order of the insert's columns: number, ID, name, link
    // mode, address. The rows go in before show(), because the tests expect the list to be filled
    // once the window is up.
    void start(const QList<QVariantList>& terminals = {})
    {
        ASSERT_TRUE(create());
        for (const QVariantList& t : terminals)
            exec(QStringLiteral("insert into FingerClient (ClientNumber, Clientid, ClientName, Linkmode, IPaddress) "
                                "values (?, ?, ?, ?, ?)"),
                 t);
        show();
        page = window->clockPage();
        view = find<QListView>("ListView1");
        list = &ctx().terminals().listModel();
        ASSERT_TRUE(page && view && view->model() == list);
        // The dialog is shown rather than executed, so no nested event loop waits for a user and
        // drive runs to its end inside the click handler. drive is looked up at each call, so a
        // test may set or replace it after start(). The cast is unchecked: a dialog run through
        // this hook must be a FrmNew.
        page->execDialog = [this](QDialog& d) {
            auto& dialog = static_cast<FrmNew&>(d);
            dialog.show();
            if (drive)
                drive(dialog);
            const int result = dialog.result();
            dialog.hide();
            return result;
        };
    }
    QStringList captions() const
    {
        QStringList c;
        for (int i = 0; i < list->rowCount(); ++i)
            c << list->index(i).data().toString();
        return c;
    }
    QStringList storedNumbers()
    {
        QSqlQuery q(db());
        q.exec(QStringLiteral("select ClientNumber from FingerClient order by ClientNumber"));
        QStringList n;
        while (q.next())
            n << q.value(0).toString();
        return n;
    }
    // Takes row positions, not terminal numbers. Loaded terminals start ticked, so everything is
    // unticked first; an empty list leaves nothing ticked.
    void tickOnly(std::initializer_list<int> rows)
    {
        for (int i = 0; i < list->rowCount(); ++i)
            list->setData(list->index(i), Qt::Unchecked, Qt::CheckStateRole);
        for (int r : rows)
            list->setData(list->index(r), Qt::Checked, Qt::CheckStateRole);
    }
    // Fills the dialog and presses OK.
    static void fill(FrmNew& d, const char* number, const char* id, const char* name, QRadioButton* mode,
                     const char* ip = nullptr)
    {
        // setText would change even a read-only field, so the number is skipped when the dialog
        // has locked it, as it does when modifying.
        if (!d.E_ID->isReadOnly())
            d.E_ID->setText(QString::fromLatin1(number));
        d.E_SID->setText(QString::fromLatin1(id));
        d.E_Name->setText(QString::fromLatin1(name));
        mode->setChecked(true);
        // A null address leaves the field as it is, while "" empties it. It is written after the
        // mode, so it replaces anything that choosing the mode put there.
        if (ip)
            d.E_IP->setText(QString::fromLatin1(ip));
        d.S_OK->click();
    }

    ClockPage* page = nullptr;
    QListView* view = nullptr;
    TerminalListModel* list = nullptr; // what the view shows
    TerminalEntryList& terminals() const { return ctx().terminals().list(); }
    // Plays the user inside the open dialog. It stays set until replaced, so later dialogs in the
    // same test run it again.
    std::function<void(FrmNew&)> drive;
};

TEST_F(ClockListTest, ListLoadsInNumberTextOrderWithItsNineSubItems)
{
    QList<QVariantList> rows;
    for (int i = 1; i <= 10; ++i)
        rows << QVariantList {QString::number(i), QString::number(100 + i), QStringLiteral("T%1").arg(i), i % 3,
                              i == 2 ? QVariant(QStringLiteral("10.0.0.2")) : QVariant()};
    start(rows);

    EXPECT_EQ(view->viewMode(), QListView::IconMode);
    EXPECT_EQ(view->iconSize(), QSize(48, 48));
    // Numbers sort as text, so "10" comes between "1" and "2". Row 2 is therefore terminal 2, the
    // only one seeded with an address.
    EXPECT_EQ(captions(), QStringList({"1[T1]", "10[T10]", "2[T2]", "3[T3]", "4[T4]", "5[T5]", "6[T6]", "7[T7]",
                                       "8[T8]", "9[T9]"}));
    EXPECT_EQ(terminals().CountCheckedTerminals(), 10);
    for (int i = 0; i < list->rowCount(); ++i) {
        EXPECT_EQ(Qt::CheckState(list->index(i).data(Qt::CheckStateRole).toInt()), Qt::Checked);
        // QIcon has no equality operator; equal cache keys show that both share the same icon
        // data.
        EXPECT_EQ(list->index(i).data(Qt::DecorationRole).value<QIcon>().cacheKey(), TerminalListIcon(TerminalEntry::OfflineImage).cacheKey());
        EXPECT_FALSE(list->flags(list->index(i)) & Qt::ItemIsEditable);
    }
    EXPECT_EQ(list->index(2).data(TerminalListModel::SubItemsRole).toStringList(),
              QStringList({"2", "T2", "102", "2", "10.0.0.2", "0", "", "", ""}));

    // The argument is a row, as it is for entry() and LoadCurrentTerminal(); here row 2 happens to
    // hold number 2.
    terminals().markOnline(2, true);
    EXPECT_EQ(terminals().entry(2).subItem(TerminalEntry::siOnline), "1");
    EXPECT_EQ(list->index(2).data(Qt::DecorationRole).value<QIcon>().cacheKey(), TerminalListIcon(TerminalEntry::OnlineImage).cacheKey());

    ctx().terminals().LoadCurrentTerminal(2);
    const TMachineInfo& current = ctx().terminals().link().CurrentTerminal;
    EXPECT_EQ(current.Number, 2);
    EXPECT_EQ(current.TerminalId, 102);
    EXPECT_EQ(current.Caption, "2[T2]");
    EXPECT_EQ(current.LinkMode, lmLanClient);
    EXPECT_EQ(current.IpAddress, "10.0.0.2");

    // The add dialog proposes one more than the largest number.
    drive = [](FrmNew& d) {
        // The largest number is found by value: 10 gives 11, whereas the largest by text, "9",
        // would give 10. The proposed ID and name follow the number, although the stored IDs
        // already reach 110.
        EXPECT_EQ(d.E_ID->text(), "11");
        EXPECT_EQ(d.E_SID->text(), "11");
        EXPECT_EQ(d.E_Name->text(), "11");
        EXPECT_TRUE(d.RB1->isChecked());
        d.S_Exit->click();
    };
    page->T_AddClick();
    EXPECT_EQ(list->rowCount(), 10);
}

TEST_F(ClockListTest, AddedTerminalIsStoredAndAppendedTickedAndOffline)
{
    start();
    EXPECT_EQ(list->rowCount(), 0);
    drive = [](FrmNew& d) {
        EXPECT_EQ(d.E_ID->text(), "1");
        EXPECT_EQ(d.windowTitle(), "Terminal management");
        // The language file's hints replace the built-in ones.
        EXPECT_TRUE(d.RB2->toolTip().startsWith("The terminal's network settings must select server mode"));
        d.RB2->click(); // an unregistered number gets the default address
        EXPECT_EQ(d.E_IP->text(), "192.168.0.218");
        // The ID loses its leading zeros, so "0042" is listed as "42".
        fill(d, "1", "0042", "Gate", d.RB2, "10.1.1.9");
    };
    page->T_AddClick();
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_TRUE(prompts.boxes.empty());
    const TerminalEntry e = terminals().entry(0);
    EXPECT_EQ(e.caption, "1[Gate]");
    EXPECT_TRUE(e.checked);
    EXPECT_EQ(e.subItems, QStringList({"1", "Gate", "42", "1", "10.1.1.9", "0", "", "", ""}));
    EXPECT_EQ(storedNumbers(), QStringList({"1"}));
}

TEST_F(ClockListTest, BadInputKeepsTheDialogOpenWithItsMessage)
{
    start({{QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("Gate"), 0, QVariant()}});
    // With mode 1 an empty address counts as incomplete, while "0" is filled in but invalid. The
    // last two cases use mode 0 with no address and still get as far as the duplicate check.
    const struct {
        const char* number;
        const char* id;
        const char* name;
        int mode;
        const char* ip;
        const char* message;
    } cases[] = {
        {"5", "", "X", 0, "", "Entered terminal Information incomplete!"},
        {"5", "5", "", 0, "", "Entered terminal Information incomplete!"},
        {"5", "5", "X", 1, "", "Entered terminal Information incomplete!"},
        {"5", "5", "X", 1, "0", "Invalid IP address!"},
        {"5", "5", "X", 1, "192.168.1", "Invalid IP address!"},
        {"1", "5", "X", 0, "", "Repeated Terminal No. or Terminal ID!"},
        {"5", "007", "X", 0, "", "Repeated Terminal No. or Terminal ID!"}, // the ID compared as a number
    };
    for (const auto& c : cases) {
        prompts.boxes.clear();
        bool stillOpen = false;
        drive = [&](FrmNew& d) {
            fill(d, c.number, c.id, c.name, c.mode == 1 ? d.RB2 : d.RB1, c.ip);
            // Read before S_Exit closes the dialog, as visibility afterwards would say nothing
            // about the refused OK.
            stillOpen = d.isVisible();
            d.S_Exit->click();
        };
        page->T_AddClick();
        EXPECT_TRUE(stillOpen) << c.message;
        EXPECT_EQ(prompts.texts(), QStringList({QString::fromLatin1(c.message)})) << c.number << "/" << c.id;
    }
    EXPECT_EQ(list->rowCount(), 1);
    EXPECT_EQ(storedNumbers(), QStringList({"1"}));
}

TEST_F(ClockListTest, KeysThatTheFieldsRefuseHaveNoEffect)
{
    start();
    drive = [](FrmNew& d) {
        d.E_SID->clear();
        // Real key events are needed here, because setText does not pass through key handling.
        QTest::keyClicks(d.E_SID, "a1b2c");
        EXPECT_EQ(d.E_SID->text(), "12");
        d.E_ID->clear();
        QTest::keyClicks(d.E_ID, "x9.");
        EXPECT_EQ(d.E_ID->text(), "9");
        QTest::keyClicks(d.E_IP, "1a0.-0 .5");
        EXPECT_EQ(d.E_IP->text(), "10.0.5");
        // Backspace must still get through the filter that drops letters, minus signs and spaces.
        QTest::keyClick(d.E_IP, Qt::Key_Backspace);
        EXPECT_EQ(d.E_IP->text(), "10.0.");
        d.S_Exit->click();
    };
    page->T_AddClick();
}

TEST_F(ClockListTest, ModifyKeepsTheNumberTheStateAndTheOldAddress)
{
    start({{QStringLiteral("1"), QStringLiteral("11"), QStringLiteral("Gate"), 1, QStringLiteral("10.0.0.1")},
           {QStringLiteral("2"), QStringLiteral("22"), QStringLiteral("Door"), 0, QVariant()}});

    prompts.boxes.clear();
    page->T_EditClick(); // two ticked
    EXPECT_EQ(prompts.texts(), QStringList({"Please select one terminal!"}));

    tickOnly({0});
    // Online state and model are not among the seeded columns; setting them first shows that an
    // edit carries them over.
    terminals().markOnline(0, true);
    terminals().setSubItem(0, TerminalEntry::siModel, QStringLiteral("TS-100"));
    prompts.boxes.clear();
    drive = [](FrmNew& d) {
        EXPECT_TRUE(d.E_ID->isReadOnly());
        EXPECT_EQ(d.E_SID->text(), "11");
        EXPECT_TRUE(d.RB2->isChecked());
        EXPECT_EQ(d.E_IP->text(), "10.0.0.1");
        d.E_IP->clear();
        d.RB2->click(); // a registered number brings back its stored address
        EXPECT_EQ(d.E_IP->text(), "10.0.0.1");
        fill(d, "1", "22", "Gate", d.RB1); // another terminal's ID
        EXPECT_TRUE(d.isVisible());
        fill(d, "1", "11", "Front gate", d.RB3);
    };
    page->T_EditClick();
    EXPECT_EQ(prompts.texts(), QStringList({"Repeated Terminal No. or Terminal ID!"}));
    const TerminalEntry e = terminals().entry(0);
    EXPECT_EQ(e.caption, "1[Front gate]");
    EXPECT_EQ(e.subItems, QStringList({"1", "Front gate", "11", "2", "10.0.0.1", "1", "TS-100", "", ""}));
    QSqlQuery q(db());
    q.exec(QStringLiteral("select ClientName, Linkmode, IPaddress from FingerClient where ClientNumber = '1'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "Front gate");
    EXPECT_EQ(q.value(1).toInt(), 2);
    EXPECT_EQ(q.value(2).toString(), "10.0.0.1");
}

TEST_F(ClockListTest, DeleteAsksOnceAndRemovesTheTickedTerminalsFromTableAndList)
{
    QList<QVariantList> rows;
    for (int i = 1; i <= 5; ++i)
        rows << QVariantList {QString::number(i), QString::number(i), QStringLiteral("T%1").arg(i), 0, QVariant()};
    start(rows);

    tickOnly({});
    page->T_DelClick();
    EXPECT_EQ(prompts.texts(), QStringList({"Have not select the terminal!"}));

    tickOnly({0, 2, 4});
    prompts.boxes.clear();
    // Refuses only the first question. The ticks survive the refusal, so the second click below
    // deletes the same rows 0, 2 and 4, which are terminals 1, 3 and 5.
    prompts.answers = {false};
    page->T_DelClick();
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_TRUE(prompts.boxes[0].isQuestion);
    EXPECT_EQ(prompts.boxes[0].text, "This operation will deal with the selected machine:\r\n1[T1]\r\n3[T3]\r\n5[T5]\r\n"
                                     "Are you sure to continue?");
    EXPECT_EQ(list->rowCount(), 5);

    page->T_DelClick();
    EXPECT_EQ(captions(), QStringList({"2[T2]", "4[T4]"}));
    EXPECT_EQ(storedNumbers(), QStringList({"2", "4"}));
}

TEST_F(ClockListTest, FailureReportWritesTheMemoNoticesAndMarksOffline)
{
    start({{QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("Gate"), 0, QVariant()}});
    // Put online first, so that the final check proves the report changed the state.
    terminals().markOnline(0, true);
    ctx().terminals().LoadCurrentTerminal(0);
    page->reportFailure(0, QStringLiteral("Msg5"), QStringLiteral("Failed to Receive the Terminal Information."));
    // The memo line carries the time and the terminal's caption, while the message box shows the
    // bare text. The literal time relies on the fixture's clock standing at 09:30:00.
    EXPECT_EQ(find<QPlainTextEdit>("Memo1")->toPlainText(), "[09:30:00]3[Gate]Failed to Receive the Terminal Information.");
    EXPECT_EQ(prompts.texts(), QStringList({"Failed to Receive the Terminal Information."}));
    EXPECT_FALSE(terminals().entry(0).online());
}

} // namespace
