/*
 * Checks how the template files in the program folder become library entries at start-up and how
 * the splash window's gauge reports it. A test writes its files first; start() then creates the
 * window, replaces the panel's pause and shows the window, and the load is complete when it
 * returns. SplashWatch listens on the whole application from SetUp on, because the splash appears
 * during start-up, before a test could reach it.
 */
#include "MainWindowFixture.h"

#include "TemplateFile.h"
#include "TemplateLibrary.h"
#include "dialogs/FrmFlash.h"
#include "pages/employee/EnrollPanel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>

namespace {

// Records the splash window's gauge and info line from the moment it shows.
class SplashWatch : public QObject
{
public:
    struct Step {
        int value;
        QString info;
    };
    std::vector<Step> steps;

protected:
    // Installed on the application, so it sees the events of every object and has to pick out the
    // splash. The list prevents a second connection when the same window is shown again, which
    // would record each step twice.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* flash = qobject_cast<FrmFlash*>(watched); flash && !m_watched.contains(flash)) {
                m_watched.append(flash);
                // valueChanged is emitted when the value differs from the last one, so setting the
                // same value again adds no step.
                connect(flash->gauge(), &QProgressBar::valueChanged, this,
                        [this, flash](int v) { steps.push_back({v, flash->info()->text()}); });
            }
        }
        // False passes the event on; true would keep it from its receiver.
        return false;
    }

private:
    QList<QObject*> m_watched;
};

// Start-up with template files prepared in the program folder.
class EnrolLibraryLoad : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(folder()));
        qApp->installEventFilter(&watch);
    }
    void TearDown() override
    {
        qApp->removeEventFilter(&watch);
        MainWindowFixture::TearDown();
    }
    QString folder() const { return appDir.path() + "Template"; }
    // The file is closed and flushed when f goes out of scope. A failed ASSERT leaves just this
    // helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile f(folder() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void start()
    {
        ASSERT_TRUE(create()) << prompts.texts().join(" | ").toStdString();
        // Has to happen between create() and show(): the panel exists from the first, and the
        // pause to be recorded comes after the second.
        window->enrollPanel()->pause = [this](int ms) { pauses.push_back(ms); };
        show();
    }
    TemplateLibrary& library() const { return *window->enrollPanel()->library; }
    // A well-formed template file of the desk scanner.
    static QByteArray scannerFile(std::uint8_t seed)
    {
        fpengine::TemplateFrames::Data d{};
        // The sum wraps at 256: with seed 1, byte 36 is 253 and byte 37 is 260 - 256 = 4.
        for (std::size_t i = 0; i < d.size(); ++i)
            d[i] = std::uint8_t(i * 7 + seed);
        return TemplateFile::build(d, d);
    }

    SplashWatch watch;
    std::vector<int> pauses;
};

} // namespace

TEST_F(EnrolLibraryLoad, StopsAtTheCapacityAndStepsTheGauge)
{
    const QByteArray bytes = scannerFile(1);
    // The <= writes one file more than fits, each under its own ID from 1 upwards.
    for (int i = 0; i <= TemplateLibrary::kCapacity; ++i)
        ASSERT_NO_FATAL_FAILURE(writeFile(QStringLiteral("%1_0.vtp").arg(i + 1), bytes));
    ASSERT_NO_FATAL_FAILURE(start());

    EXPECT_EQ(library().count(), TemplateLibrary::kCapacity);
    // The one left over stays on disk, unread.
    EXPECT_EQ(QDir(folder()).entryList({"*.vtp"}, QDir::Files).size(), TemplateLibrary::kCapacity + 1);
    QStringList owners;
    for (int i = 0; i < library().count(); ++i)
        owners << library().owner(i);
    // As many different owners as entries means that no file was loaded twice.
    owners.removeDuplicates();
    EXPECT_EQ(owners.size(), TemplateLibrary::kCapacity);

    // The gauge shows the entries loaded so far modulo 100 while the splash says what loads,
    // then full. The window is kept alive now and then, not once per file (which repainted the
    // splash 10,000 times).
    const QString loading = window->text("Resource", "ProcessInfo2", "Loading fingerprints ...");
    // Needed before back() is called below. The loop leaves out the last step, which is the full
    // gauge.
    ASSERT_FALSE(watch.steps.empty());
    for (std::size_t i = 0; i + 1 < watch.steps.size(); ++i) {
        EXPECT_EQ(watch.steps[i].info, loading);
        EXPECT_LE(watch.steps[i].value, 99);
    }
    EXPECT_LT(watch.steps.size(), std::size_t(TemplateLibrary::kCapacity / 10));
    EXPECT_EQ(watch.steps.back().value, 100);
    EXPECT_EQ(pauses, std::vector<int>{100});
}

TEST_F(EnrolLibraryLoad, DeletesUnreadableFilesAndNamesOwners)
{
    // A number other than 0 or 1 after the underscore does not matter to the load; the owner is
    // still the part before it.
    ASSERT_NO_FATAL_FAILURE(writeFile("7_9.vtp", scannerFile(2)));
    ASSERT_NO_FATAL_FAILURE(writeFile("123_0.vtp", scannerFile(3)));
    // Cut to its first 359 bytes, the file can no longer be read as a template and has to
    // disappear from the folder.
    ASSERT_NO_FATAL_FAILURE(writeFile("5_0.vtp", scannerFile(4).left(359)));
    ASSERT_NO_FATAL_FAILURE(writeFile("notes.txt", "kept"));
    ASSERT_NO_FATAL_FAILURE(start());

    ASSERT_EQ(library().count(), 2);
    QStringList owners{library().owner(0), library().owner(1)};
    // The order of loading is not part of the test. Sorted as text, 123 comes before 7.
    owners.sort();
    EXPECT_EQ(owners, (QStringList{"123", "7"}));
    EXPECT_FALSE(QFile::exists(folder() + "/5_0.vtp"));
    EXPECT_TRUE(QFile::exists(folder() + "/notes.txt"));
    EXPECT_TRUE(QFile::exists(folder() + "/7_9.vtp"));
    EXPECT_EQ(watch.steps.back().value, 100);
    EXPECT_EQ(window->Flash, nullptr);
}
