#pragma once
#include <windows.h>

#include <string>

// Saves what the screen shows inside the window's rectangle as a PNG file.
bool SaveWindowPng(HWND window, const std::string& path);
// The same for a rectangle of the screen.
bool SaveScreenPng(const RECT& r, const std::string& path);
