#include "FingerEnrolment.h"

#include "ScannerLibrary.h"
#include "TemplateFile.h"
#include "TemplateLibrary.h"

FingerEnrolment::FingerEnrolment(TemplateLibrary& library, QString appDir, EmployeeExists employeeExists)
    : m_library(library)
    , m_appDir(std::move(appDir))
    , m_employeeExists(std::move(employeeExists))
{
}

namespace {

bool makeFeature(const std::uint8_t* image, std::int16_t quality, fpengine::ScannerFeature& feature)
{
    // Cleared first so that a null image leaves no earlier data behind. The quality is read only
    // after extraction has succeeded.
    feature.clear();
    return image && fpengine::VmrProcess(image, feature, nullptr, 1, 1, quality) == fpengine::ScannerOk
           && feature.quality() >= fpengine::kUsableQuality;
}

} // namespace

EnrolmentResult FingerEnrolment::enrol(const std::uint8_t* firstImage, std::int16_t firstQuality,
                                       const std::uint8_t* secondImage, std::int16_t secondQuality,
                                       const QString& employeeId, int finger)
{
    if (!firstPress(firstImage, firstQuality))
        return EnrolmentResult{};
    return secondPress(secondImage, secondQuality, employeeId, finger);
}

bool FingerEnrolment::firstPress(const std::uint8_t* image, std::int16_t quality)
{
    m_firstUsable = makeFeature(image, quality, m_first);
    return m_firstUsable;
}

EnrolmentResult FingerEnrolment::secondPress(const std::uint8_t* image, std::int16_t quality,
                                             const QString& employeeId, int finger)
{
    EnrolmentResult result;
    fpengine::ScannerFeature second;
    if (!m_firstUsable || !makeFeature(image, quality, second)) {
        result.outcome = EnrolmentOutcome::NoFeature;
        return result;
    }
    result.feature = m_first;
    if (fpengine::VmrMatch(result.feature, second, TemplateLibrary::kMatchLevel) != fpengine::ScannerOk) {
        result.outcome = EnrolmentOutcome::NotConfirmed;
        return result;
    }
    result.conflictingOwner = m_library.conflictingOwner(result.feature, employeeId, m_employeeExists);
    if (!result.conflictingOwner.isEmpty()) {
        result.outcome = EnrolmentOutcome::Repeated;
        return result;
    }
    result.outcome = EnrolmentOutcome::Accepted;
    result.addedToLibrary = m_library.add(result.feature, employeeId);
    result.fileName = TemplateFile::path(m_appDir, employeeId, finger);
    result.fileWritten = TemplateFile::writeFeature(result.fileName, result.feature);
    return result;
}

QString FingerEnrolment::promptKey(EnrolmentOutcome outcome)
{
    // The cases are grouped as in promptDefault(); a new outcome needs an entry in both, or it
    // falls through to the normal prompt.
    switch (outcome) {
    case EnrolmentOutcome::Repeated:
        return QStringLiteral("L_FP.Caption4");
    case EnrolmentOutcome::NoFeature:
    case EnrolmentOutcome::NotConfirmed:
        return QStringLiteral("L_FP.Caption2");
    case EnrolmentOutcome::Accepted:
        break;
    }
    return QStringLiteral("L_FP.Caption");
}

QString FingerEnrolment::promptDefault(EnrolmentOutcome outcome)
{
    switch (outcome) {
    case EnrolmentOutcome::Repeated:
        return QStringLiteral("Fingerprint repeated,\r\n\r\nPress your finger again ...");
    // A missing feature and two images that do not match share one text, so the user cannot tell
    // them apart.
    case EnrolmentOutcome::NoFeature:
    case EnrolmentOutcome::NotConfirmed:
        return QStringLiteral("Failure to obtain the features,\r\n\r\nPress your finger again ...");
    case EnrolmentOutcome::Accepted:
        break;
    }
    return QStringLiteral("Press your finger ...\r\n\r\nClick [Save] After seeing clear picture.");
}
