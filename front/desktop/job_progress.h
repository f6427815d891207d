#pragma once

// A long job (a film's peak search) run on a thread of its own while the window goes on
// painting, its progress in a dialog over the window, with Cancel.

#include <QWidget>
#include <functional>
#include <string_view>

#include "app/platform.h"

namespace pellum {

// Runs job on a worker thread and returns its answer once it has ended; meanwhile the event
// loop runs, so the window paints. For the first showAfterMs the window takes no input and
// nothing is shown, so a quick job does not flash a dialog; then a progress dialog modal to
// owner shows caption, text and the share the job last told, with Cancel. Cancel (its
// button, Escape or closing the dialog) makes the job's next progress call, and every one
// after, answer false; the dialog says "Stopping..." and stays up, the window blocked, until
// the job has ended. Owner's window stays open meanwhile. An exception thrown by the job
// comes out here, on the caller's thread.
//   RunJobWithProgress(window, "Peak Search", "Finding the peaks of /d/film.txt", search)
bool RunJobWithProgress(QWidget* owner, std::string_view caption, std::string_view text,
                        const std::function<bool(const Platform::JobProgress&)>& job,
                        int showAfterMs = 400);

}  // namespace pellum
