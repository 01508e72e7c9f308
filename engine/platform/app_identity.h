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

// The one quit request of the process: the game's (a back key on the main page, a dialog's
// button), the window's close and the frame loop's own all end the loop here. `exitCode` is
// what the process ends with; a failure code is kept over a later 0.
void RequestQuit(int exitCode = 0);
bool QuitRequested();
// The exit code the run ends with, whatever ends it: the last failure code asked for (by a
// quit request or by SetFailureExitCode), else 0.
int ExitCode();
// A fatal error the run cannot recover from: the process ends with `exitCode` (not 0) even when
// it is stopped another way (a frame limit, a closed window) before anyone quits.
void SetFailureExitCode(int exitCode);
// A new run: no quit asked for, exit code 0.
void ClearQuitRequest();

// Sends the app to the background while it keeps running: the window is minimised; headless,
// the focus-lost and paused reports are given directly.
void MoveTaskToBack();

}  // namespace engine::platform
