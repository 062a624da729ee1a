// Start-up choices that differ by target but not by game: which platform runs by default, where
// the content tree is, and which persistent stores (preferences) and audio output to open. The
// executable calls these once; each build links the implementation for its target.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/Platform.h"

namespace engine {

// Desktop builds: a window. The web build: the browser canvas.
PlatformKind DefaultPlatformKind();

// The content tree when neither --content nor $TINTWELL_CONTENT_DIR names one: next to an
// installed executable (<prefix>/share/tintwell/content), else the source tree's content/ of
// the build; the web build's packed /content.
std::string DefaultContentDir(const std::string& buildTreeContent);

// Preferences: a file in the data dir on desktop (--data-dir, else the usual places), the
// browser's local storage on the web. Headless runs given neither --data-dir nor
// $TINTWELL_DATA_DIR keep them in memory, so tests and bots never touch a player's progress.
// BeginOpeningPreferences, when called first (before the platform opens), starts the file
// store's open on a thread of its own (the database library, the file and its layout cost
// milliseconds), and OpenPreferences then waits for it and installs the store.
void BeginOpeningPreferences(const std::string& dataDirOption, bool headless);
void OpenPreferences(const std::string& dataDirOption, bool headless);

// Where files that outlive the run (analytics, remote settings) live: the preferences' data dir
// on desktop when the preferences are kept on disk, else none (empty). The browser has none.
std::string PersistentDataDir(const std::string& dataDirOption);

// Where the GL driver's builds of the shader programs are kept, so a later start loads them
// instead of compiling: programs/ in the cache dir (ResolveCacheDir). None (empty) for a run
// that keeps no files (headless without a data dir), and in the browser, whose WebGL has no
// program binaries.
std::string ProgramCacheDir(const std::string& dataDirOption, bool headless);

// Start-up work the first frame will need but that needs nothing from the platform (decoding a
// table): on desktop it runs on a thread of its own while the window and GPU context open; the
// browser runs it at once. JoinStartupWork waits for it and for a preferences open still under
// way (before shutting down).
void RunStartupWork(void (*job)());
void JoinStartupWork();

// The audio output of a windowed run: BeginOpeningAudio looks for the device on a thread of its
// own (even finding none takes milliseconds), OpenAudio waits for it and puts it in use, or says
// once that the game runs without sound. OpenAudio alone opens it at once. The browser opens
// it in a task of its own right after the animation frame that calls OpenAudio.
void BeginOpeningAudio();
void OpenAudio();

// The languages the device's user prefers, most wanted first, as BCP 47 tags ("zh-CN", "en"):
// the operating system's locale settings on desktop, navigator.languages in the browser.
// Empty when the device names none.
std::vector<std::string> PreferredLanguages();

// How long the process has run, in milliseconds: since the exec on desktop (to the kernel's clock
// tick, 10 ms on most systems), since the page began loading in the browser. For --trace-start.
double MillisecondsSinceProcessStart();

// SIGTERM and SIGINT end the run like closing the window: the loop stops after the frame it is
// in and the game shuts down in order (scenes, stores, audio). Desktop builds only; the browser
// sends no signals.
void InstallStopSignals();
// True once a stop signal has arrived.
bool StopSignalled();

}  // namespace engine
