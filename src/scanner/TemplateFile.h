#pragma once

#include "ScannerFeature.h"
#include "TemplateFrames.h"

#include <QByteArray>
#include <QString>

// Template files ("Template/<ID>_<finger - 1>.vtp" in the program folder): two escaped frames of
// 169 data bytes each. Fingers enrolled with the desk scanner carry bytes 0..168 of their
// feature in both frames; fingers copied from terminals carry the two halves of their 338-byte
// template.
class TemplateFile
{
public:
    static constexpr int kTerminalTemplateSize = 2 * int(fpengine::TemplateFrames::kDataSize); // 338

    // Program folder + "Template/" + ID + "_" + (finger - 1) + ".vtp"; fingers count from 1.
    static QString path(const QString& appDir, const QString& employeeId, int finger);
    // The employee a file belongs to: its name without the last six characters ("7_9.vtp" -> "7").
    static QString ownerOf(const QString& fileName);

    // The file's bytes for two frames of data.
    static QByteArray build(const fpengine::TemplateFrames::Data& first, const fpengine::TemplateFrames::Data& second);
    // Reads a whole file if it is no larger than a well-formed one can be; empty otherwise.
    static QByteArray readBounded(const QString& fileName, bool* opened = nullptr);

    // Writes a scanner feature (its bytes 0..168 in both frames), replacing any earlier file at
    // once so a failed write never leaves half a file.
    static bool writeFeature(const QString& fileName, const fpengine::ScannerFeature& feature);
    // Unpacks a file as features (first and second frame). False for a missing or malformed file;
    // *malformed tells the two apart. Foreign templates unpack to features that never match.
    static bool readFeature(const QString& fileName, fpengine::ScannerFeature& first, fpengine::ScannerFeature& second,
                            bool* malformed = nullptr);

    // The terminal side: a 338-byte template as the two frames' data, and back.
    static bool writeTemplate(const QString& fileName, const QByteArray& terminalTemplate);
    static bool readTemplate(const QString& fileName, QByteArray& terminalTemplate);

    static bool writeBytes(const QString& fileName, const QByteArray& bytes);
};
