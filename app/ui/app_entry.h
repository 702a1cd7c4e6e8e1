#pragma once

class QMainWindow;

// The library's entry point, called by the host once the application object and the platform
// services exist: reads the language setting, starts loading the language, opens the main
// window and arms the start-up watchdog. Runs inside the global error guard; gives the window
// (alive until the program ends) or nullptr when start-up failed.
QMainWindow* startApp();

// Registers every page of the window and the file menu's actions. Called before the main window
// is built, by the program and by whatever else builds the window (tests, screenshots).
void registerWindowParts();
