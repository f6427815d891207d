#include "front/desktop/job_progress.h"

#include <QEvent>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <thread>

#include "ui/user_texts.h"

namespace pellum {
namespace {

constexpr int kSteps = 100;  // the bar's resolution: a step a per cent

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A progress dialog that a cancel leaves up: Escape and the close button ask for the stop as
// Cancel does, and the dialog goes only when the job has ended, so that the window below
// takes no command while the job still runs.
class StoppingProgressDialog : public QProgressDialog {
 public:
  using QProgressDialog::QProgressDialog;
  void reject() override { Q_EMIT canceled(); }
};

// Keeps a window open while the job runs, before the dialog blocks it: the program would
// otherwise end under a job that still runs.
class HeldOpen : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Close)
      return false;
    event->ignore();
    return true;
  }
};

}  // namespace

bool RunJobWithProgress(QWidget* owner, std::string_view caption, std::string_view text,
                        const std::function<bool(const Platform::JobProgress&)>& job,
                        int showAfterMs) {
  StoppingProgressDialog dialog(owner);
  dialog.setWindowTitle(Text(caption));
  dialog.setLabelText(Text(text));
  dialog.setRange(0, kSteps);
  dialog.setWindowModality(Qt::WindowModal);
  dialog.setAutoReset(false);
  dialog.setAutoClose(false);
  // Cancel would hide the dialog at once; here it only asks the job to stop.
  QObject::disconnect(&dialog, SIGNAL(canceled()), nullptr, nullptr);
  std::atomic<bool> stop = false;
  QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
    if (!stop.exchange(true))
      dialog.setLabelText(Text(texts::kStopping));
  });

  // What the worker and the window share: the flags, the last step told, and the loop it
  // quits. Every other thing the worker touches is the job's own.
  std::atomic<int> told = 0;
  std::atomic<bool> done = false;
  QEventLoop loop;
  const auto showTold = [&dialog, &told] {
    if (dialog.isVisible())
      dialog.setValue(told.load());
  };
  const Platform::JobProgress progress = [&](double share) {
    const int step =
        std::isfinite(share) ? static_cast<int>(std::clamp(share, 0.0, 1.0) * kSteps) : 0;
    // Told the window only when the bar moves: a job may tell thousands of shares.
    if (told.exchange(step) != step)
      QMetaObject::invokeMethod(&dialog, showTold, Qt::QueuedConnection);
    return !stop.load();
  };
  bool answer = false;
  std::exception_ptr thrown;
  std::thread worker([&] {
    try {
      answer = job(progress);
    } catch (...) {
      thrown = std::current_exception();
    }
    done = true;
    QMetaObject::invokeMethod(
        &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });

  HeldOpen heldOpen;
  if (owner != nullptr)
    owner->window()->installEventFilter(&heldOpen);
  // A quick job ends here, with the window's input held back until it has.
  QTimer::singleShot(showAfterMs, &loop, [&loop] { loop.quit(); });
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (!done) {
    dialog.show();
    showTold();
    loop.exec();
  }
  worker.join();
  dialog.hide();
  if (thrown)
    std::rethrow_exception(thrown);
  return answer;
}

}  // namespace pellum
