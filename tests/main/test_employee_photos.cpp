/*
 * Takes, adds and deletes an employee's photo and compares the bytes that end up in the database.
 * A fake camera stands behind the page, and the file and camera dialogs are answered by callbacks.
 * The preview runs inside the click on P_Take, which returns when the preview is over, so whatever
 * has to happen during it is done from the camera's frame callback. That callback also has to
 * press P_OK or P_Back to end the preview.
 */
#include "CameraPhoto.h"
#include "FileDialogs.h"
#include "MainWindowFixture.h"
#include "dialogs/FrmCameraSet.h"
#include "pages/EmployeePage.h"
#include "pages/employee/CameraSource.h"
#include "pages/employee/EnrollPanel.h"

#include <QBuffer>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A camera that shows one picture and lets the test act on each frame.
class FakeCamera final : public CameraSource
{
public:
    QStringList devices() const override { return names; }
    QList<QSize> frameSizes(int) const override { return sizes; }
    // Records what the page asked for and succeeds if there is at least one device name, so
    // clearing the names plays a computer without a camera.
    bool start(int device, const QSize& size) override
    {
        startedDevice = device;
        startedSize = size;
        running = !names.isEmpty();
        return running;
    }
    // The callback runs before the picture is handed over, so a button it presses has been handled
    // by the time the caller gets this frame.
    QImage frame() override
    {
        ++frames;
        if (onFrame)
            onFrame(frames);
        return image;
    }
    void stop() override { running = false; }

    QStringList names{QStringLiteral("Front camera"), QStringLiteral("Desk camera")};
    QList<QSize> sizes{QSize(320, 240), QSize(640, 480)};
    QImage image;
    // Receives the number of the frame, counted from 1.
    std::function<void(int)> onFrame;
    int frames = 0;
    // Stays -2 until start() is called, which lets a test prove that no capture began.
    int startedDevice = -2;
    QSize startedSize;
    bool running = false;
};

// Red across, green down: a pixel's colour tells where in the frame it was.
QImage positionFrame(const QSize& size)
{
    QImage frame(size, QImage::Format_RGB32);
    // Dividing by the size less one lets the last pixel reach 255. In a frame 320 wide, x = 160
    // gives 160 * 255 / 319 = 127. Both sides must be at least 2 pixels, or the division is by
    // zero.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            frame.setPixel(x, y, qRgb(x * 255 / (size.width() - 1), y * 255 / (size.height() - 1), 0));
    return frame;
}

// Returns a complete JPEG file in one colour, for tests that compare stored bytes.
QByteArray jpegFile(const QSize& size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 75);
    return bytes;
}

class EmployeePhotos : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(create()) << prompts.texts().join(" | ").toStdString();
        addSalesAndWorks();
        show();
        window->S_EmployeeClick();
        // The page owns the camera it gets from here. The fixture keeps a plain pointer to it,
        // which is null until the page first asks for a camera.
        page()->makeCamera = [this] {
            auto c = std::make_unique<FakeCamera>();
            camera = c.get();
            return c;
        };
        // The preview runs through its frames without waiting.
        page()->pause = [](int) {};
        // Employee 1 in the editor.
        find<QLineEdit>("L_ID")->setText(QStringLiteral("1"));
    }
    void TearDown() override
    {
        // A runner may refer to local variables of the test body, which are gone by now, so it
        // must not stay installed.
        FileDialogs::setRunner({});
        MainWindowFixture::TearDown();
    }
    EmployeePage* page() { return window->employeePage(); }
    // Gives "?" when the query fails or the employee is missing, so that neither can be taken for
    // an empty photo.
    QByteArray picture(int id)
    {
        QSqlQuery q(db());
        q.prepare("SELECT Picture FROM Userinfo WHERE Userid=?");
        q.addBindValue(id);
        return q.exec() && q.next() ? q.value(0).toByteArray() : QByteArray("?");
    }
    // Starts the camera; on the third frame the test's button ends the preview.
    void take(const QImage& image, const char* button)
    {
        page()->camera(); // made on first use
        camera->image = image;
        // A test may call this more than once with the same camera, and the third frame has to be
        // counted from each start.
        camera->frames = 0;
        camera->onFrame = [this, button](int n) {
            if (n != 3)
                return;
            // These states exist just while the preview runs, so they are noted here and checked
            // after the click has returned.
            busyDuringPreview = window->FBusy;
            panelShown = find<QWidget>("P_Photo")->isVisible();
            previewShown = !find<QLabel>("Img_P2")->pixmap().isNull();
            find<QPushButton>(button)->click();
        };
        find<QPushButton>("P_Take")->click();
    }
    FakeCamera* camera = nullptr;
    bool busyDuringPreview = false, panelShown = false, previewShown = false;
};

TEST_F(EmployeePhotos, TakeStoresTheCentreOfTheFrame)
{
    // Both sizes must give the same photo, so the larger frame has to be brought to 320 x 240
    // terms before the middle is cut out.
    for (const QSize size : {QSize(640, 480), QSize(320, 240)}) {
        SCOPED_TRACE(size.width());
        take(positionFrame(size), "P_OK");
        EXPECT_TRUE(busyDuringPreview);
        EXPECT_TRUE(panelShown);
        EXPECT_TRUE(previewShown);
        EXPECT_FALSE(window->FBusy);
        EXPECT_FALSE(find<QWidget>("P_Photo")->isVisible());
        EXPECT_FALSE(camera->running);
        // The result is 1 after P_OK and -1 after P_Back.
        EXPECT_EQ(page()->FPhotoResult, 1);
        const QImage stored = QImage::fromData(picture(1), "JPEG");
        ASSERT_EQ(stored.size(), QSize(140, 186));
        // The photo's middle is the frame's middle; its corner is (90, 27) of 320 x 240.
        EXPECT_NEAR(stored.pixelColor(70, 93).red(), 127, 8);
        EXPECT_NEAR(stored.pixelColor(70, 93).green(), 127, 8);
        // Pixel (1, 1) of the photo lies at (91, 28) of the frame, and the half added is its
        // centre. That gives about 73 for red and 30 for green; the tolerance of 8 absorbs scaling
        // and JPEG loss.
        EXPECT_NEAR(stored.pixelColor(1, 1).red(), 91.5 * 255 / 320, 8);
        EXPECT_NEAR(stored.pixelColor(1, 1).green(), 28.5 * 255 / 240, 8);
        EXPECT_TRUE(find<QPushButton>("P_Del")->isEnabled());
        EXPECT_FALSE(find<QLabel>("Img_P")->pixmap().isNull());
    }
}

TEST_F(EmployeePhotos, BackLeavesTheStoredPhoto)
{
    const QByteArray before = jpegFile(QSize(50, 60), Qt::blue);
    exec("UPDATE Userinfo SET Picture=? WHERE Userid=1", {before});
    take(positionFrame(QSize(320, 240)), "P_Back");
    // The bytes are compared, so even storing the same picture again after a new compression would
    // be noticed.
    EXPECT_EQ(picture(1), before);
    EXPECT_EQ(page()->FPhotoResult, -1);
    EXPECT_FALSE(window->FBusy);
    EXPECT_FALSE(find<QWidget>("P_Photo")->isVisible());
}

TEST_F(EmployeePhotos, WithoutACameraANotice)
{
    // Makes the camera now, since the pointer is null before and its names could not be cleared.
    page()->camera();
    camera->names.clear();
    find<QPushButton>("P_Take")->click();
    ASSERT_FALSE(prompts.boxes.empty());
    EXPECT_EQ(prompts.boxes.back().text, "Not find camera.");
    EXPECT_FALSE(window->FBusy);
    EXPECT_FALSE(find<QWidget>("P_Photo")->isVisible());
    EXPECT_EQ(camera->frames, 0);
}

// One busy state: the capture does not start while a terminal operation, an enrolment or the
// timed download runs, and an enrolment does not start while the capture runs.
TEST_F(EmployeePhotos, CaptureSharesTheBusyState)
{
    page()->camera();
    // Each flag is raised alone, so either one must be enough to stop the capture.
    for (bool* flag : {&window->FBusy, &window->FAutoBusy}) {
        *flag = true;
        find<QPushButton>("P_Take")->click();
        *flag = false;
    }
    EXPECT_EQ(camera->startedDevice, -2);

    // Starts as true, so the check fails if the preview never reaches the callback.
    bool enrolShown = true;
    camera->image = positionFrame(QSize(320, 240));
    camera->onFrame = [&](int n) {
        if (n != 2)
            return;
        window->enrollPanel()->U_EnrollClick();
        // The panel pointer is tested first, because it may be null when no enrolment has started.
        enrolShown = window->enrollPanel()->P_FP && window->enrollPanel()->P_FP->isVisible();
        find<QPushButton>("P_Back")->click();
    };
    find<QPushButton>("P_Take")->click();
    EXPECT_FALSE(enrolShown);
    // Device 0 was started this time, so with both flags lowered the capture does run.
    EXPECT_EQ(camera->startedDevice, 0);
}

TEST_F(EmployeePhotos, SetImageChoosesTheCameraAndItsFrameSize)
{
    page()->camera();
    // Stands in for the user: picks the second camera, finds the size by its text and presses OK.
    page()->runCameraSetDialog = [](FrmCameraSet& d) {
        d.CB_Camera->setCurrentIndex(1);
        d.CB_Size->setCurrentIndex(d.CB_Size->findText(QStringLiteral("640 x 480")));
        d.S_OK->click();
    };
    find<QPushButton>("P_Set")->click();
    // The chosen values show up when the camera is started, so a preview is run and left without
    // storing anything.
    take(positionFrame(QSize(640, 480)), "P_Back");
    EXPECT_EQ(camera->startedDevice, 1);
    EXPECT_EQ(camera->startedSize, QSize(640, 480));
}

// A JPEG file is stored byte for byte; a file that is no JPEG is refused; Del clears the photo.
TEST_F(EmployeePhotos, AddStoresTheFileAndDelClearsIt)
{
    // At 400 x 300 this differs from the size of a taken photo, so any scaling on the way would
    // change the bytes.
    const QByteArray jpeg = jpegFile(QSize(400, 300), Qt::red);
    ASSERT_TRUE(appDir.write("me.jpg", jpeg));
    QString chosen = appDir.file("me.jpg");
    // The chosen file is captured by reference, so assigning another name later redirects the same
    // runner.
    FileDialogs::setRunner([&](QFileDialog& d) {
        d.selectFile(chosen);
        return int(QDialog::Accepted);
    });
    find<QPushButton>("P_Add")->click();
    EXPECT_EQ(picture(1), jpeg);
    EXPECT_FALSE(find<QLabel>("Img_P")->pixmap().isNull());

    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        positionFrame(QSize(20, 20)).save(&buffer, "PNG");
    }
    // A PNG under a .jpg name shows that the contents decide, not the extension.
    ASSERT_TRUE(appDir.write("renamed.jpg", png));
    chosen = appDir.file("renamed.jpg");
    find<QPushButton>("P_Add")->click();
    EXPECT_EQ(prompts.boxes.back().text, "The file is not a JPEG picture.");
    EXPECT_EQ(picture(1), jpeg);
    // Neither the database file nor its log is read as a picture.
    chosen = appDir.file("Chronex.db");
    find<QPushButton>("P_Add")->click();
    EXPECT_EQ(prompts.boxes.back().text, "The file is not a JPEG picture.");

    find<QPushButton>("P_Del")->click();
    EXPECT_TRUE(picture(1).isEmpty());
    EXPECT_FALSE(find<QPushButton>("P_Del")->isEnabled());
    // Going to employee 2 and back loads employee 1 again, which shows that the photo is gone from
    // the database and not just from the label.
    find<QLineEdit>("L_ID")->setText(QStringLiteral("2"));
    find<QLineEdit>("L_ID")->setText(QStringLiteral("1"));
    EXPECT_TRUE(find<QLabel>("Img_P")->pixmap().isNull());
}

} // namespace
