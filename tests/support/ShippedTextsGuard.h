#pragma once

#include <QString>
#include <QStringList>

#include <vector>

struct LanguageLookup;

// Watches every language lookup of a test program. A text that the code asks of a file named
// English.lng, that the file does not hold and whose built-in text is not empty, must be in the
// shipped English.lng: otherwise a translator copying that file would never see it. The same for
// the installer's own texts: what it asks of a Language.alp the shipped one must hold in the
// section asked. Installed by the test programs' main; the report is one failure naming every
// missing key.
void InstallShippedTextsGuard();

// The lookups among `lookups` that the shipped files lack, as "section/key (built-in text)".
QStringList MissingShippedTexts(const std::vector<LanguageLookup>& lookups);
