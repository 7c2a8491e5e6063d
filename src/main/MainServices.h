#pragma once

#include <QString>

class Clock;
class Desktop;
class Prompts;

// What the main window reaches outside itself; tests pass fakes.
struct MainServices {
    QString appDir;               // the program folder, ending in "/"
    Prompts* prompts = nullptr;   // message boxes
    Clock* clock = nullptr;       // wall clock
    Desktop* desktop = nullptr;   // browser, other programs
};
