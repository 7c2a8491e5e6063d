#pragma once

#include <QString>

#include <functional>

class Clock;
class Desktop;
class FrmLogin;
class Prompts;

// What the main window reaches outside itself; tests pass fakes.
struct MainServices {
    QString appDir;               // the program folder, ending in "/"
    Prompts* prompts = nullptr;   // message boxes
    Clock* clock = nullptr;       // wall clock
    Desktop* desktop = nullptr;   // browser, other programs
    // Runs the login window to its end; empty: shown modally (tests drive it without blocking).
    std::function<void(FrmLogin&)> runLogin;
};
