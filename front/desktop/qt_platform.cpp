/*
 * Carries out the Platform calls on the Qt desktop, each one modal over the main window. Message
 * and question boxes, file dialogs, picture drawing and progress jobs go to free functions that
 * take the main window as owner. The entry, cell and about dialogs are built here, placed in
 * dialog units from the chart's top-left corner through ChartPointInDialogUnits and MoveOnScreen,
 * and run with exec. Text goes from std::string_view to QString as UTF-8 with an explicit length,
 * so no terminating zero is needed. Chart repaints go through update, which schedules a paint, and
 * CalibrationChanged then runs the follow-up set by OnCalibrationChanged, if there is one.
 */
#include "front/desktop/qt_platform.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "front/canvas/chart_picture.h"
#include "front/desktop/about_box.h"
#include "front/desktop/cell_dialog.h"
#include "front/desktop/entry_dialog.h"
#include "front/desktop/job_progress.h"
#include "front/desktop/message_box.h"
#include "front/desktop/open_file_dialog.h"
#include "front/desktop/question_box.h"
#include "front/desktop/save_file_dialog.h"

namespace pellum {

namespace {

// Shows a dialog at its place over the chart, moved up or left as far as the screen needs
// to hold it whole, its window frame (a title bar and a border) included.
void MoveOnScreen(QWidget& dialog, QPoint at) {
  // adjustSize comes first, so size() below is the laid-out size and not the size the dialog had
  // before it was shown.
  dialog.adjustSize();
  const QRect screen = dialog.screen()->availableGeometry();
  // The frame is estimated as the title bar height plus 8 pixels of top and bottom border. The
  // width gets 8 pixels for the sides.
  const int frame = dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight) + 8;
  const QSize whole = dialog.size() + QSize(8, frame);
  // The right edge is clamped first and the left edge second, so a dialog wider than the screen
  // ends at the left edge. Example: on a screen 0 to 1919 with a whole width of 600, at.x 1500
  // becomes min(1500, 1320) = 1320.
  at.setX(std::max(screen.left(), std::min(at.x(), screen.right() + 1 - whole.width())));
  at.setY(std::max(screen.top(), std::min(at.y(), screen.bottom() + 1 - whole.height())));
  dialog.move(at);
}

}  // namespace

QPoint QtPlatform::ChartPointInDialogUnits(int x, int y) const {
  const QFontMetrics metrics = mainWindow_.fontMetrics();
  // Each coordinate is multiplied before it is divided, so truncation happens only once. Example:
  // averageCharWidth 8 and height 16 turn (32, 32) into (64, 64) pixels.
  const QPoint offset(x * metrics.averageCharWidth() / 4, y * metrics.height() / 8);
  // The point is mapped to global because move() on a top-level dialog takes screen coordinates.
  return chart_.mapToGlobal(offset);
}

void QtPlatform::ShowMessage(std::string_view text, std::string_view caption, MessageKind kind) {
  ShowMessageBox(&mainWindow_, text, caption, kind);
}

void QtPlatform::ShowEntryDialog(EntryTexts& entries, ReferenceEntries& reference,
                                 std::string& inputPath) {
  EntryDialog dialog(entries, reference, &mainWindow_);
  dialog.SetProfilePath(inputPath);
  // At the top-left corner of the chart, leaving most of it in view.
  MoveOnScreen(dialog, ChartPointInDialogUnits(0, 0));
  dialog.exec();
  // The path is written back only when the dialog reports readings taken. Otherwise inputPath
  // keeps the caller's value.
  if (dialog.ReadingsTaken()) {
    inputPath = dialog.ProfilePath();
  }
}

bool QtPlatform::ShowOpenFileDialog(const OpenFileSettings& settings, std::string& inputPath,
                                    std::string& inputTitle) {
  return RunOpenFileDialog(&mainWindow_, settings, inputPath, inputTitle);
}

bool QtPlatform::ShowCellDialog(CellEntries& entries) {
  CellDialog dialog(entries, &mainWindow_);
  MoveOnScreen(dialog, ChartPointInDialogUnits(0, 0));
  // Only OK (Accepted) returns true; closing or cancelling returns false.
  return dialog.exec() == QDialog::Accepted;
}

bool QtPlatform::AskQuestion(std::string_view text, std::string_view caption,
                             std::string_view acceptText, std::string_view declineText) {
  return AskQuestionBox(&mainWindow_, text, caption, acceptText, declineText);
}

bool QtPlatform::ShowSaveFileDialog(std::string_view title, std::span<const FileFilter> filters,
                                    const std::string& suggestedPath, std::string& path) {
  return RunSaveFileDialog(&mainWindow_, title, filters, suggestedPath, path);
}

bool QtPlatform::DrawChartPicture(PictureFormat format, int width, int height,
                                  const std::function<void(Canvas&)>& paint, std::string& bytes) {
  QByteArray picture;
  // On failure bytes is left untouched.
  if (!DrawPicture(format, QSize(width, height), paint, picture))
    return false;
  // The explicit size keeps any zero bytes that a binary picture holds.
  bytes.assign(picture.constData(), static_cast<std::size_t>(picture.size()));
  return true;
}

bool QtPlatform::RunWithProgress(std::string_view caption, std::string_view text,
                                 const std::function<bool(const JobProgress&)>& job) {
  return RunJobWithProgress(&mainWindow_, caption, text, job);
}

void QtPlatform::ShowStatus(std::string_view text) {
  const QString line = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  status_.setText(line);
  // A path longer than the window is cut at the right edge; the tip holds it whole.
  status_.setToolTip(line);
}

void QtPlatform::SetClipboardText(std::string_view text) {
  QGuiApplication::clipboard()->setText(
      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void QtPlatform::ShowAboutBox() {
  AboutBox box(&mainWindow_);
  // The offset of 32 dialog units places the about box inside the chart rather than at its corner.
  MoveOnScreen(box, ChartPointInDialogUnits(32, 32));
  box.exec();
}

void QtPlatform::SetWindowTitle(std::string_view title) {
  mainWindow_.setWindowTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
}

void QtPlatform::InvalidateChart() {
  chart_.update();
}

void QtPlatform::CalibrationChanged() {
  chart_.update();
  // follow_ stays empty until OnCalibrationChanged sets it; calling an empty std::function throws,
  // hence the check.
  if (follow_)
    follow_();
}

void QtPlatform::CloseMainWindow() {
  mainWindow_.close();
}

}  // namespace pellum
