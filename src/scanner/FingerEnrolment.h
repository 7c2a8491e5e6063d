#pragma once

#include "ScannerFeature.h"

#include <QString>

#include <cstdint>
#include <functional>

class TemplateLibrary;

// What an enrolment attempt came to. Every failure sends the user back to the preview with a
// prompt; none is a message box.
enum class EnrolmentOutcome {
    Accepted,
    NoFeature,     // a press gave no usable feature: FrmMain/L_FP.Caption2
    NotConfirmed,  // the two presses do not match: FrmMain/L_FP.Caption2
    Repeated,      // another existing employee owns the finger: FrmMain/L_FP.Caption4
};

struct EnrolmentResult
{
    EnrolmentOutcome outcome = EnrolmentOutcome::NoFeature;
    QString conflictingOwner;   // for Repeated
    QString fileName;           // for Accepted: the template file written
    bool fileWritten = false;
    bool addedToLibrary = false; // false when the library is full
    fpengine::ScannerFeature feature;
};

// The checks of an enrolment once the two presses are taken: a usable feature from each, the
// two presses matching each other, no other existing employee owning the finger; then the
// template file "Template/<ID>_<finger - 1>.vtp" and, while there is room, the library entry.
class FingerEnrolment
{
public:
    using EmployeeExists = std::function<bool(const QString& employeeId)>;

    FingerEnrolment(TemplateLibrary& library, QString appDir, EmployeeExists employeeExists);

    // Both presses at once: the first, then the second.
    EnrolmentResult enrol(const std::uint8_t* firstImage, std::int16_t firstQuality, const std::uint8_t* secondImage,
                          std::int16_t secondQuality, const QString& employeeId, int finger);

    // The first press alone, checked before the second one is taken: false when it gives no
    // usable feature (the user goes back to the preview at once).
    bool firstPress(const std::uint8_t* image, std::int16_t quality);
    // The second press against the first one kept by firstPress(), then the owner check, the
    // template file and the library entry.
    EnrolmentResult secondPress(const std::uint8_t* image, std::int16_t quality, const QString& employeeId, int finger);

    // The language key and built-in text of the prompt for an outcome (section FrmMain).
    static QString promptKey(EnrolmentOutcome outcome);
    static QString promptDefault(EnrolmentOutcome outcome);

private:
    TemplateLibrary& m_library;
    QString m_appDir;
    EmployeeExists m_employeeExists;
    fpengine::ScannerFeature m_first;
    bool m_firstUsable = false;
};
