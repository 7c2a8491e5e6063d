#pragma once

#include "AppSettings.h"

#include <QString>

// The main program being replaced.
struct TMainProgInfo {
    QString Name;     // UpdateClient.ini Server/MainProgName: its file in the program folder
    QString Version;  // its file version text, empty when it has none or is missing
    QString Language; // Chronex.ini SYSCONTROL/Language
};

// What the updater reads at start: "UpdateClient.ini" (section Server: URL, the base address
// that file names are appended to, and MainProgName), the main program's settings file and the
// font of its language file.
struct UpdateSettings {
    QString serverUrl;
    TMainProgInfo mainProg;
    TFontSet fontSet;
};

inline constexpr const char* kUpdateClientFileName = "UpdateClient.ini";

UpdateSettings LoadUpdateSettings(const QString& appDir);
