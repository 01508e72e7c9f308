#pragma once
// Who this app is: identity and version as the build stamps them.
#include <string>

namespace engine::platform {

// Package-style identifier ("com.kp.solitaire"); the same as AppId() of paths.h.
const std::string& ApplicationIdentifier();
// The build's version name (the CMake project version, e.g. "1.0.0").
const std::string& VersionName();
// Monotonic version number derived from the name: major * 10000 + minor * 100 + patch.
int VersionCode();
const std::string& ProductName();
const std::string& CompanyName();
// Store that installed the app; empty for a locally built desktop copy.
const std::string& InstallerName();

// Parses "a.b.c" (missing parts are 0; each part is capped at 99 below the major).
int VersionCodeFromName(const std::string& name);

// Headless runs (tests, --headless) answer dialogs through a stub instead of a window.
// Unset, it follows SDL: headless unless a real video driver is running.
void SetHeadless(bool headless);
bool IsHeadless();

// A quit asked for by the game (a back key on the main page, a dialog); the frame loop polls it.
void RequestQuit();
bool QuitRequested();
void ClearQuitRequest();

// Sends the app to the background while it keeps running: the window is minimised; headless,
// the focus-lost and paused reports are given directly.
void MoveTaskToBack();

}  // namespace engine::platform
