/*
 * Enrols fingers from pairs of generated pictures and checks the three places where the outcome
 * shows: the returned result, the template file on disk and the library in memory. The fixture
 * gives each test its own temporary folder, library and employee list. Tests change the employee
 * list or fill the library between enrolments to reach the later outcomes.
 */
#include "FingerEnrolment.h"
#include "GeneratedFingers.h"
#include "TemplateFile.h"
#include "TemplateLibrary.h"
#include "TempAppDir.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// The press number must stay below kGeneratedPresses, otherwise the index runs into the next
// finger.
const std::vector<std::uint8_t>& picture(int finger, int press)
{
    return GeneratedPresses()[std::size_t(finger * kGeneratedPresses + press)].impression.pixels;
}

} // namespace

class Enrolment : public ::testing::Test
{
protected:
    TempAppDir dir;
    TemplateLibrary library;
    QStringList employees{"1", "2", "3", "9"};
    // Declared last because it is built from the members above. The callback looks at employees
    // when it is called, so a test can delete an employee between two enrolments.
    FingerEnrolment enrolment{library, dir.path(), [this](const QString& id) { return employees.contains(id); }};

    EnrolmentResult enrol(int finger1, int press1, int finger2, int press2, const QString& id, int finger = 1)
    {
        return enrolment.enrol(picture(finger1, press1).data(), 110, picture(finger2, press2).data(), 110, id, finger);
    }
};

TEST_F(Enrolment, TwoPressesOfTheSameFingerAreStoredAndAdded)
{
    const EnrolmentResult r = enrol(0, 0, 0, 1, "9", 2);
    ASSERT_EQ(r.outcome, EnrolmentOutcome::Accepted);
    EXPECT_TRUE(r.fileWritten);
    EXPECT_TRUE(r.addedToLibrary);
    // Finger numbers count from 1 and file suffixes from 0, so finger 2 ends in _1.
    EXPECT_EQ(r.fileName, dir.path() + "Template/9_1.vtp");
    EXPECT_TRUE(QFile::exists(r.fileName));
    ASSERT_EQ(library.count(), 1);
    EXPECT_EQ(library.owner(0), "9");
    fpengine::ScannerFeature a, b;
    ASSERT_TRUE(TemplateFile::readFeature(r.fileName, a, b));
    EXPECT_EQ(a, r.feature);
}

TEST_F(Enrolment, FailuresChangeNothing)
{
    // 52000 is 200 * 260 pixels, all of one light value, so there are no ridges to extract.
    const std::vector<std::uint8_t> glass(52000, 0xF0);
    EXPECT_EQ(enrolment.enrol(glass.data(), 110, picture(0, 1).data(), 110, "9", 1).outcome, EnrolmentOutcome::NoFeature);
    EXPECT_EQ(enrol(0, 0, 1, 0, "9").outcome, EnrolmentOutcome::NotConfirmed);
    EXPECT_EQ(library.count(), 0);
    EXPECT_FALSE(QFile::exists(dir.file("Template/9_0.vtp")));
    EXPECT_EQ(FingerEnrolment::promptKey(EnrolmentOutcome::NotConfirmed), "L_FP.Caption2");
    EXPECT_EQ(FingerEnrolment::promptKey(EnrolmentOutcome::Repeated), "L_FP.Caption4");
}

TEST_F(Enrolment, FingerOfAnotherExistingEmployeeIsRefused)
{
    ASSERT_EQ(enrol(3, 0, 3, 1, "1").outcome, EnrolmentOutcome::Accepted);
    const EnrolmentResult r = enrol(3, 2, 3, 3, "9");
    EXPECT_EQ(r.outcome, EnrolmentOutcome::Repeated);
    EXPECT_EQ(r.conflictingOwner, "1");
    EXPECT_EQ(library.count(), 1);
    // The same employee again, or the owner deleted meanwhile: accepted.
    EXPECT_EQ(enrol(3, 2, 3, 3, "1").outcome, EnrolmentOutcome::Accepted);
    employees.removeAll("1");
    EXPECT_EQ(enrol(3, 2, 3, 3, "9").outcome, EnrolmentOutcome::Accepted);
    // One entry from the first enrolment and one from each of the two accepted later: enrolling
    // again appends and does not replace the older entry.
    EXPECT_EQ(library.count(), 3);
}

TEST_F(Enrolment, FullLibraryStillWritesTheFile)
{
    fpengine::ScannerFeature foreign;
    // Fills the library until add() refuses. The owner "0" is not in the employee list, so these
    // entries cannot count as another employee's finger.
    while (library.add(foreign, "0")) {
    }
    const EnrolmentResult r = enrol(2, 0, 2, 1, "3");
    ASSERT_EQ(r.outcome, EnrolmentOutcome::Accepted);
    EXPECT_TRUE(r.fileWritten);
    EXPECT_FALSE(r.addedToLibrary);
    EXPECT_EQ(library.count(), TemplateLibrary::kCapacity);
}
