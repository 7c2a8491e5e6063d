#pragma once

#include <QString>

#include <functional>

class Desktop;
class DriveList;
class Prompts;
class QWidget;
class SpecialFolders;

// What the installer window reaches outside itself; tests pass fakes.
struct SetupServices {
    QString appDir;                         // the installer's folder (the media), ending in "/"
    Prompts* prompts = nullptr;             // message boxes
    Desktop* desktop = nullptr;             // starts the installed program, opens the web link
    const SpecialFolders* folders = nullptr; // desktop and menu folders for the shortcuts
    const DriveList* drives = nullptr;      // where an install folder may go
    // The folder dialog of the "..." button: the chosen folder, empty when cancelled. Empty
    // function: the program's folder dialog.
    std::function<QString(QWidget* parent, const QString& current)> chooseFolder;
};
