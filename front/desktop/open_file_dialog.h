#pragma once

#include <QFileDialog>
#include <QStringList>
#include <string>

#include "app/open_file_settings.h"

namespace pellum {

// A type filter as a file dialog shows it: the description, with its pattern added in
// parentheses unless the description already names it (in any letter case).
//
//   {"Listing Files (*.PID)", "*.pid"}                    -> "Listing Files (*.PID)"
//   {"Listings", "*.pid"}                                 -> "Listings (*.pid)"
//   {"Listings and Profiles (*.pid *.txt)", "*.pid *.txt"} -> as it is
QString FilterText(const FileFilter& filter);
QStringList FilterTexts(const OpenFileSettings& settings);

// The filter the dialog starts on: settings.filterIndex when it shows startPath (or there is
// none), else the first filter that shows it, else settings.filterIndex. So a profile is
// proposed under "Profile Files (*.TXT)", never under the listings' filter.
//
//   filters *.pid, *.txt, "*.pid *.txt"; filterIndex 0: "/d/film.txt" -> 1, "/d/a.PID" -> 0
//   filters *.txt alone; filterIndex 0:                 "/d/film.pid" -> 0
int StartFilterIndex(const OpenFileSettings& settings, const std::string& startPath);

// Prepares dialog from settings, captioned with settings.title, starting on startPath (its
// folder, with the file selected when the starting filter shows it: a file of another kind
// is never proposed) or, when it is empty, in settings.initialFolder if that is a folder,
// else in the current folder. The toolkit's own dialog is used
// rather than the desktop's, so it looks and behaves the same on every desktop, in tests
// and offscreen; its patterns match without regard to letter case.
void SetUpOpenFileDialog(QFileDialog& dialog, const OpenFileSettings& settings,
                         const std::string& startPath);

// Runs the dialog modally over owner. On a choice stores the file's absolute path and its
// name without folders, in the file system's encoding, and returns true; on cancel
// returns false and leaves both untouched.
bool RunOpenFileDialog(QWidget* owner, const OpenFileSettings& settings, std::string& inputPath,
                       std::string& inputTitle);

}  // namespace pellum
