/*
 * Enrolls synthetic fingers through the real main window against a simulated desk scanner, with
 * the panel's pause hook replaced by a script of steps. SetUp attaches the scanner and lays a
 * finger on it, start() creates the window, seeds three employees and installs the hooks, and
 * enrol() loads a script and clicks Enroll. That click returns after the capture loop has ended,
 * so checks on the running preview sit inside the steps and checks on the outcome follow enrol().
 * Template files the library should know from the beginning must be written before start().
 */
#include "MainWindowFixture.h"

#include "CommLog.h"
#include "Impression.h"
#include "MasterFinger.h"
#include "ScannerLibrary.h"
#include "SimDeskScanner.h"
#include "TemplateFile.h"
#include "TemplateLibrary.h"
#include "TerminalLink.h"
#include "pages/employee/EnrollPanel.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <deque>
#include <map>

namespace {

// Each number selects one synthetic finger. SetUp lays A on the glass; B stands in as the wrong
// finger for a second press.
constexpr std::uint64_t kFingerA = 500;
constexpr std::uint64_t kFingerB = 501;

// The feature of one generated press, as the engine makes it from the scanner's picture.
fpengine::ScannerFeature featureOf(std::uint64_t finger, std::uint64_t press)
{
    // Kept for the whole test process, so a pair such as (kFingerA, 0), which several tests ask
    // for, is generated and processed once.
    static std::map<std::pair<std::uint64_t, std::uint64_t>, fpengine::ScannerFeature> made;
    auto it = made.find({finger, press});
    if (it == made.end()) {
        fpengine::ScannerFeature f;
        // Plain auto copies the pixels, so they outlive the temporary impression they come from.
        // Two press numbers of one finger give differing features that still match each other.
        const auto image = fpsynth::Impression::generate(fpsynth::MasterFinger::generate(finger), press).pixels;
        fpengine::VmrProcess(image.data(), f);
        it = made.emplace(std::make_pair(finger, press), f).first;
    }
    return it->second;
}

// The main window with the desk scanner as its only USB drive. Each pause of the capture loop
// runs the next step of a script, as the user's hand would between two pictures; an exhausted
// script clicks Back.
class EnrolFlow : public MainWindowFixture
{
protected:
    using Step = std::function<void()>;

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // drives gets the scanner itself, so a test can change glass (finger, quality, read
        // failures) in the middle of a capture and the loop meets the change at its next picture.
        AddDeskScanner(drives, QStringLiteral("sr0"), glass);
        glass.placeFinger(kFingerA);
    }
    void TearDown() override
    {
        // The link was built on *log, so it has to go before the log does.
        link.reset();
        log.reset();
        MainWindowFixture::TearDown();
    }

    void start()
    {
        ASSERT_TRUE(create()) << prompts.texts().join(" | ").toStdString();
        // IDs 1 to 3 exist and no others. The owner cases rely on that: a template of employee 7
        // belongs to nobody in the table.
        exec("INSERT INTO Userinfo (Userid, Name, Deptid) VALUES (1, 'Ann', -1), (2, 'Bob', -1), (3, 'Cid', -1)");
        log = std::make_unique<CommLog>(appDir.path(), clock);
        link = std::make_unique<TerminalLink>(*log, &drives, nullptr);
        panel()->link = [this]() -> TerminalLink& { return *link; };
        // The requested time is dropped, so the loop runs without real waiting. Both hooks must be
        // in place before show(), because the load at start-up pauses too and Enroll needs the
        // link.
        panel()->pause = [this](int) { onPause(); };
        show();
        window->S_EmployeeClick();
    }

    EnrollPanel* panel() const { return window->enrollPanel(); }
    TemplateLibrary& library() const { return *panel()->library; }
    // The file name counts fingers from 0 while the tests count from 1: templatePath("2", 2) names
    // 2_1.vtp.
    QString templatePath(const QString& id, int finger) const { return TemplateFile::path(appDir.path(), id, finger); }
    // Sorted names allow comparison with an exact list; a Template folder that does not exist yet
    // gives an empty one.
    QStringList templateFiles() const { return QDir(appDir.path() + "Template").entryList({"*.vtp"}, QDir::Files, QDir::Name); }
    QString prompt(const char* key, const char* defaultText) const
    {
        // Expected prompts go through the program's own text lookup, so the tests compare with
        // whatever wording that yields and do not fix it themselves.
        return ctx().texts().text("FrmMain", QLatin1String(key), QString::fromUtf8(defaultText));
    }
    QString caption2() const { return prompt("L_FP.Caption2", "Failure to obtain the features,\r\n\r\nPress your finger again ..."); }
    QString caption4() const { return prompt("L_FP.Caption4", "Fingerprint repeated,\r\n\r\nPress your finger again ..."); }

    // The employee in the editor, then Enroll with the script.
    void enrol(const QString& id, std::deque<Step> steps)
    {
        find<QLineEdit>("L_ID")->setText(id);
        auto* enroll = find<QPushButton>("U_Enroll");
        ASSERT_TRUE(enroll->isEnabled());
        // The script must be loaded before the click, since the whole capture loop runs inside it.
        script = std::move(steps);
        pauses = 0;
        enroll->click();
        // Leftover steps mean the loop ended early, and the expectations inside those steps were
        // never evaluated.
        EXPECT_TRUE(script.empty()) << script.size() << " steps never ran";
    }
    // Builds a step that picks the finger and then clicks Save, in that order, because the click
    // acts on the chosen radio button. The finger is captured by value, as the step runs long
    // after this call has returned.
    Step save(int finger = 1)
    {
        return [this, finger] {
            (finger == 1 ? panel()->RB_FP1 : panel()->RB_FP2)->setChecked(true);
            panel()->F_Save->click();
        };
    }
    // Lets one pause pass without doing anything. Following save(), it fills the pause before the
    // second press.
    static Step wait() { return [] {}; }

    void onPause()
    {
        // A pause with the preview hidden neither uses up a step nor counts, so pauses stays 0
        // until the capture loop really runs.
        if (panel()->P_FP->isHidden())
            return; // the load at start-up
        // A loop that ignores Back or Save would hang the test run. The 101st pause records a
        // failure and tries to get out with Back.
        if (++pauses > 100) {
            ADD_FAILURE() << "the capture loop does not end";
            panel()->F_Back->click();
            return;
        }
        if (script.empty()) {
            panel()->F_Back->click();
            return;
        }
        // The step is copied and removed before it runs, so it stays alive during its own call,
        // and a pause reached from inside it would take the following step.
        const Step step = script.front();
        script.pop_front();
        step();
    }

    // Members are destroyed in reverse order, so drives goes before the glass it was given.
    SimDeskScanner glass;
    SimDriveProvider drives;
    std::unique_ptr<CommLog> log;
    std::unique_ptr<TerminalLink> link;
    std::deque<Step> script;
    int pauses = 0;
};

} // namespace

TEST_F(EnrolFlow, BackDuringThePreviewWritesNothing)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // With quality 0 on the simulated scanner, the panel is expected to hold 110 in
    // FScannerQuality.
    glass.quality = 0;
    // Set by the last line of the step, so the test also fails if the step never ran to its end.
    bool checked = false;
    // Runs at the third pause, when at least three pictures have been taken. The script is then
    // exhausted, and the fourth pause clicks Back.
    enrol("1", {wait(), wait(), [&] {
                    // Busy with a live picture; the window will not close meanwhile.
                    EXPECT_TRUE(ctx().busy().isBusy());
                    EXPECT_FALSE(panel()->P_FP->isHidden());
                    EXPECT_FALSE(panel()->Img_FP->pixmap().isNull());
                    EXPECT_EQ(panel()->FScannerQuality, 110);
                    EXPECT_EQ(panel()->L_FP->text(), prompt("L_FP.Caption", "Press your finger ...\r\n\r\nClick [Save] After seeing clear picture."));
                    window->close();
                    EXPECT_TRUE(window->isVisible());
                    checked = true;
                }});
    EXPECT_TRUE(checked);
    EXPECT_GE(glass.captures, 3);
    EXPECT_EQ(glass.endCaptures, 1);
    EXPECT_FALSE(link->isOpen());
    EXPECT_TRUE(panel()->P_FP->isHidden());
    EXPECT_FALSE(ctx().busy().isBusy());
    // save() numbers the fingers 1 and 2, so a value below 1 stands for neither of them.
    EXPECT_LT(panel()->FEnrollFinger, 1);
    EXPECT_TRUE(templateFiles().isEmpty());
    EXPECT_EQ(library().count(), 0);
    EXPECT_TRUE(prompts.boxes.empty()) << prompts.texts().join(" | ").toStdString();
}

TEST_F(EnrolFlow, PreviewShowsTheWholePicture)
{
    ASSERT_NO_FATAL_FAILURE(start());
    bool checked = false;
    // The first pause is let through so that a picture is on the label before it is examined. A
    // failing ASSERT in here leaves just the lambda; checked then stays false and the test still
    // fails.
    enrol("1", {wait(), [&] {
                    QLabel* img = panel()->Img_FP;
                    // The frame lies around the picture.
                    EXPECT_EQ(img->contentsRect().size(), QSize(200, 260));
                    const QImage shown = img->pixmap().toImage();
                    ASSERT_EQ(shown.size(), QSize(200, 260));
                    const std::vector<std::uint8_t>& sent = glass.lastImage();
                    int wrong = 0;
                    // The scanner's bytes run row by row, 200 to a row: pixel (3, 2) is byte 2 *
                    // 200 + 3 = 403. For a grey pixel qGray returns the grey value itself.
                    // Counting mismatches gives one message where a check per pixel could give
                    // 52,000.
                    for (int y = 0; y < 260; ++y)
                        for (int x = 0; x < 200; ++x)
                            if (qGray(shown.pixel(x, y)) != sent[std::size_t(y * 200 + x)])
                                ++wrong;
                    EXPECT_EQ(wrong, 0) << "pixels not where the scanner put them";
                    checked = true;
                }});
    EXPECT_TRUE(checked);
}

// Save ends the preview, yet the scanner's link stays open for the second press: the window
// still refuses to close and Back no longer cancels.
TEST_F(EnrolFlow, StaysBusyUntilTheLinkIsClosed)
{
    ASSERT_NO_FATAL_FAILURE(start());
    bool checked = false;
    // The second step falls into the pause before the second press. Back is clicked there, and the
    // template file checked below shows that the enrolment went on regardless.
    enrol("2", {save(), [&] {
                    EXPECT_TRUE(ctx().busy().isBusy());
                    window->close();
                    EXPECT_TRUE(window->isVisible());
                    panel()->F_Back->click();
                    checked = true;
                }});
    EXPECT_TRUE(checked);
    EXPECT_TRUE(QFile::exists(templatePath("2", 1)));
    EXPECT_FALSE(ctx().busy().isBusy());
    EXPECT_FALSE(link->isOpen());
    EXPECT_TRUE(prompts.boxes.empty()) << prompts.texts().join(" | ").toStdString();
}

class EnrolChosenFinger : public EnrolFlow, public ::testing::WithParamInterface<int>
{
};

TEST_P(EnrolChosenFinger, SavesTheTemplateFileOfTheFinger)
{
    const int finger = GetParam();
    ASSERT_NO_FATAL_FAILURE(start());
    enrol("2", {save(finger), wait()});
    const QString file = templatePath("2", finger);
    // Comparing the whole list also shows that no file was written for the other finger.
    EXPECT_EQ(templateFiles(), QStringList{QFileInfo(file).fileName()});
    EXPECT_EQ(panel()->CB_FP1->isChecked(), finger == 1);
    EXPECT_EQ(panel()->CB_FP2->isChecked(), finger == 2);
    ASSERT_EQ(library().count(), 1);
    EXPECT_EQ(library().owner(0), "2");
    // The file holds this finger.
    fpengine::ScannerFeature stored, second;
    // A template file yields two features, one per press. The check needs the first, and it asks
    // for a match, not for equal bytes.
    ASSERT_TRUE(TemplateFile::readFeature(file, stored, second));
    EXPECT_EQ(fpengine::VmrMatch(stored, featureOf(kFingerA, 0), 9), fpengine::ScannerOk);
    EXPECT_TRUE(panel()->P_FP->isHidden());
    EXPECT_FALSE(link->isOpen());
    EXPECT_EQ(glass.endCaptures, 1);
    EXPECT_TRUE(prompts.boxes.empty()) << prompts.texts().join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Fingers, EnrolChosenFinger, ::testing::Values(1, 2));

// A failed attempt brings the user back to the preview with the prompt; the next try succeeds.
TEST_F(EnrolFlow, FailedPressesReturnToThePreview)
{
    struct Case {
        const char* what;
        std::function<void(SimDeskScanner&)> spoil; // between Save and the second press
    };
    const Case cases[] = {
        {"a different finger for the second press", [](SimDeskScanner& g) { g.placeFinger(kFingerB); }},
        {"nothing on the glass", [](SimDeskScanner& g) { g.liftFinger(); }},
    };
    ASSERT_NO_FATAL_FAILURE(start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        glass.placeFinger(kFingerA);
        QString shown;
        // Five pauses: Save, spoiling the second press, checking the returned preview, Save again,
        // and the pause before a good second press. The third step puts finger A back, otherwise
        // the retry would fail as well.
        enrol("3", {save(), [&] { c.spoil(glass); },
                    [&] {
                        shown = panel()->L_FP->text();
                        EXPECT_FALSE(panel()->P_FP->isHidden());
                        EXPECT_TRUE(ctx().busy().isBusy());
                        EXPECT_TRUE(templateFiles().isEmpty());
                        glass.placeFinger(kFingerA);
                    },
                    save(), wait()});
        EXPECT_EQ(shown, caption2());
        EXPECT_EQ(templateFiles(), QStringList{"3_0.vtp"});
        // The next round expects an empty folder in its third step. The library entry of this
        // round stays, but it belongs to the same employee and so does not block the retry.
        ASSERT_TRUE(QFile::remove(templatePath("3", 1)));
    }
    EXPECT_TRUE(prompts.boxes.empty()) << prompts.texts().join(" | ").toStdString();
}

// Save on a picture without a usable feature: back in the preview at once with the prompt, no
// second press taken meanwhile.
TEST_F(EnrolFlow, AFirstPressWithoutAFeatureGoesBackBeforeASecondIsTaken)
{
    ASSERT_NO_FATAL_FAILURE(start());
    int capturesAtSave = -1;
    bool checked = false;
    // The finger is lifted at the first pause, so the picture on show at the second one, when Save
    // is clicked, is of empty glass. The third step has to find the preview running again; a
    // second press would have raised the capture count by two.
    enrol("3", {[&] { glass.liftFinger(); },
                [&] {
                    capturesAtSave = glass.captures;
                    panel()->F_Save->click();
                },
                [&] {
                    // The next pause is the preview's again, not the wait before a second press.
                    EXPECT_EQ(panel()->L_FP->text(), caption2());
                    EXPECT_EQ(glass.captures, capturesAtSave + 1); // the preview's last picture only
                    EXPECT_FALSE(panel()->P_FP->isHidden());
                    EXPECT_TRUE(ctx().busy().isBusy());
                    checked = true;
                }});
    EXPECT_TRUE(checked);
    EXPECT_TRUE(templateFiles().isEmpty());
    EXPECT_EQ(library().count(), 0);
    EXPECT_TRUE(prompts.boxes.empty()) << prompts.texts().join(" | ").toStdString();
}

// The finger already sits in the library under the owners of the files found at start-up.
struct OwnerCase {
    // Also serves as the test's name once the blanks are removed, so each description must be
    // unique and otherwise consist of letters.
    const char* what;
    // Each ID gets a template file for finger 1 before the window is created.
    QStringList owners;
    bool accepted;
};

// GoogleTest picks this overload up by argument type, so a failing case shows its description and
// not a dump of the struct.
void PrintTo(const OwnerCase& c, std::ostream* os)
{
    *os << c.what;
}

class EnrolOwners : public EnrolFlow, public ::testing::WithParamInterface<OwnerCase>
{
};

TEST_P(EnrolOwners, RefusesAFingerOfAnotherExistingEmployee)
{
    const OwnerCase& c = GetParam();
    // Another press of the same finger; the one on the glass must match it.
    const fpengine::ScannerFeature enrolled = featureOf(kFingerA, 1);
    // Without this match a finger would be accepted merely because it was not recognised, and the
    // cases would prove nothing about owners.
    ASSERT_EQ(fpengine::VmrMatch(featureOf(kFingerA, 0), enrolled, 9), fpengine::ScannerOk);
    QDir().mkpath(appDir.path() + "Template");
    for (const QString& owner : c.owners)
        ASSERT_TRUE(TemplateFile::writeFeature(templatePath(owner, 1), enrolled));
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_EQ(library().count(), c.owners.size());

    QString shown;
    // Finger 2 is saved for employee 1 because the prepared files are all for finger 1. The
    // existence of 1_1.vtp therefore tells directly whether the finger was accepted.
    std::deque<Step> steps = {[&] { EXPECT_EQ(panel()->CB_FP1->isChecked(), c.owners.contains("1")); }, save(2), wait()};
    // A refusal returns to the preview, which brings one more pause. After an acceptance the loop
    // is over, and an extra step would stay in the script and fail enrol().
    if (!c.accepted) // back in the preview with the prompt
        steps.push_back([&] { shown = panel()->L_FP->text(); });
    enrol("1", std::move(steps));
    EXPECT_EQ(QFile::exists(templatePath("1", 2)), c.accepted);
    EXPECT_EQ(panel()->CB_FP2->isChecked(), c.accepted);
    // With owners 7 and 1 the library grows from 2 to 3; with owners 1 and 2 it stays at 2.
    EXPECT_EQ(library().count(), c.owners.size() + (c.accepted ? 1 : 0));
    if (!c.accepted)
        EXPECT_EQ(shown, caption4());
    EXPECT_TRUE(prompts.boxes.empty()) << prompts.texts().join(" | ").toStdString();
}

// The two-owner cases show that the search may not stop at the first match: a harmless owner,
// himself or a deleted one, must not hide another existing employee in the library.
INSTANTIATE_TEST_SUITE_P(
    Library, EnrolOwners,
    ::testing::Values(OwnerCase{"another employee", {"2"}, false}, OwnerCase{"the employee himself", {"1"}, true},
                      OwnerCase{"an employee since deleted", {"7"}, true},
                      OwnerCase{"himself and another employee", {"1", "2"}, false},
                      OwnerCase{"a deleted employee and another", {"7", "3"}, false},
                      OwnerCase{"a deleted employee and himself", {"7", "1"}, true}),
    [](const auto& info) {
        // GoogleTest allows no blanks in a test name, so "another employee" becomes
        // "anotheremployee".
        QString name = QString::fromLatin1(info.param.what);
        name.remove(' ');
        return name.toStdString();
    });

TEST_F(EnrolFlow, ReenrollingOwnFingerReplacesItsFile)
{
    ASSERT_NO_FATAL_FAILURE(start());
    glass.placeFinger(kFingerA, 0);
    enrol("1", {save(), wait()});
    QFile file(templatePath("1", 1));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    glass.placeFinger(kFingerA, 1);
    // The comparison of file contents below means something only if the two presses give different
    // features.
    ASSERT_NE(featureOf(kFingerA, 0), featureOf(kFingerA, 1));
    enrol("1", {[&] { EXPECT_TRUE(panel()->CB_FP1->isChecked()); }, save(), wait()});
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_NE(file.readAll(), before);
    EXPECT_EQ(templateFiles(), QStringList{"1_0.vtp"});
    // Both enrolments stay in the library for the rest of the run.
    ASSERT_EQ(library().count(), 2);
    EXPECT_EQ(library().owner(0), "1");
    EXPECT_EQ(library().owner(1), "1");
}

TEST_F(EnrolFlow, IdTypedWithLeadingZerosNamesTheEmployee)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // The typed 002 must be reduced to 2 both in the file name and for the library's owner. A
    // template stored under 002 would look like another person's at the next enrolment.
    enrol("002", {save(2), wait()});
    EXPECT_EQ(templateFiles(), QStringList{"2_1.vtp"});
    ASSERT_EQ(library().count(), 1);
    EXPECT_EQ(library().owner(0), "2");
    // The finger is his own when he enrols it again under his plain ID.
    enrol("2", {[&] { EXPECT_TRUE(panel()->CB_FP2->isChecked()); }, save(2), wait()});
    EXPECT_EQ(library().count(), 2);
}

TEST_F(EnrolFlow, FullLibraryStillWritesTheFile)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const fpengine::ScannerFeature foreign; // unusable: never matches
    // Filled after start(), directly in memory, so no template files lie in the folder and the one
    // checked below comes from the enrolment.
    while (!library().isFull())
        library().add(foreign, "9");
    enrol("2", {save(), wait()});
    EXPECT_TRUE(QFile::exists(templatePath("2", 1)));
    EXPECT_TRUE(panel()->CB_FP1->isChecked());
    EXPECT_EQ(library().count(), TemplateLibrary::kCapacity);
    EXPECT_TRUE(prompts.boxes.empty()) << prompts.texts().join(" | ").toStdString();
}

TEST_F(EnrolFlow, NoScannerGivesTheNotice)
{
    // Replaces the contents of drives, not the object, whose address start() hands to the link.
    // The drive keeps the name sr0 but is no longer a scanner.
    drives = SimDriveProvider();
    drives.addPlainDrive(QStringLiteral("sr0"));
    ASSERT_NO_FATAL_FAILURE(start());
    enrol("1", {});
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].text, ctx().texts().text("CommResource", "NoDevice", "Can not connect to the device!"));
    EXPECT_EQ(prompts.boxes[0].caption, ctx().texts().msgCaption1());
    EXPECT_EQ(prompts.boxes[0].icon, Prompts::Icon::Question);
    EXPECT_TRUE(panel()->P_FP->isHidden());
    EXPECT_FALSE(ctx().busy().isBusy());
    // The capture loop never began; had it done so, the empty script would have clicked Back and
    // the count would be at least 1.
    EXPECT_EQ(pauses, 0);
}

// While a terminal operation or the timed download holds the link, or with no ID, Enroll
// opens nothing.
TEST_F(EnrolFlow, NothingOpensWhileTheLinkIsBusyOrWithoutAnId)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const struct {
        const char* what;
        bool busy, autoBusy;
        QString id;
    } cases[] = {{"terminal operation", true, false, "1"}, {"timed download", false, true, "1"}, {"no ID", false, false, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what earlier work may have opened, so the check below speaks for this case alone.
        drives.opened.clear();
        find<QLineEdit>("L_ID")->setText(c.id);
        ctx().busy().setBusy(c.busy);
        ctx().busy().setAutoBusy(c.autoBusy);
        // Calls the handler directly, because click() does nothing on a disabled button and the
        // handler's own check would then go untested.
        panel()->U_EnrollClick();
        ctx().busy().setBusy(false);
        ctx().busy().setAutoBusy(false);
        EXPECT_TRUE(drives.opened.isEmpty());
        EXPECT_TRUE(panel()->P_FP->isHidden());
        EXPECT_EQ(pauses, 0);
    }
    EXPECT_TRUE(prompts.boxes.empty());
}

TEST_F(EnrolFlow, FailedSecondCaptureReusesTheFirstPicture)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // Save, then every read of the scanner fails: the second press is the first picture again.
    enrol("2", {save(), [&] { glass.failReadsAfter = 0; }});
    EXPECT_TRUE(QFile::exists(templatePath("2", 1)));
    EXPECT_TRUE(panel()->P_FP->isHidden());
    EXPECT_FALSE(link->isOpen());
}

TEST_F(EnrolFlow, TemplateFileThatCannotBeWrittenEndsWithANotice)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // A folder where the file should go.
    ASSERT_TRUE(QDir().mkpath(templatePath("2", 1)));
    enrol("2", {save(), wait()});
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].icon, Prompts::Icon::Stop);
    EXPECT_TRUE(prompts.boxes[0].text.contains(templatePath("2", 1))) << prompts.boxes[0].text.toStdString();
    EXPECT_FALSE(panel()->CB_FP1->isChecked());
    EXPECT_TRUE(panel()->P_FP->isHidden());
    EXPECT_FALSE(link->isOpen());
    EXPECT_FALSE(ctx().busy().isBusy());
}
