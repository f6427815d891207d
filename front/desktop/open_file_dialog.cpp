/*
 * Turns OpenFileSettings into a configured Qt file dialog and runs it. FilterTexts builds the
 * name-filter strings, and StartFilterIndex picks the filter to start on by matching the start
 * file's name against each filter's space-separated wildcards, in any letter case.
 * SetUpOpenFileDialog applies title, mode, listing flags, filters, folder and selection, in that
 * order. RunOpenFileDialog sets up and runs the dialog modally, then writes back the chosen path
 * and name.
 */
#include "front/desktop/open_file_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "front/desktop/dialog_frame.h"

namespace pellum {

QString FilterText(const FileFilter& filter) {
  const QString description = QString::fromStdString(filter.description);
  const QString pattern = QString::fromStdString(filter.pattern);
  const QString named = QLatin1Char('(') + pattern + QLatin1Char(')');
  // Only the end of the description is checked, so a description naming its pattern elsewhere gets
  // it appended again.
  return description.endsWith(named, Qt::CaseInsensitive) ? description
                                                          : description + QLatin1Char(' ') + named;
}

QStringList FilterTexts(const OpenFileSettings& settings) {
  QStringList texts;
  for (const FileFilter& filter : settings.filters) {
    texts << FilterText(filter);
  }
  return texts;
}

namespace {

// Whether name matches one of a filter's patterns ("*.pid *.txt"), in any letter case.
bool Matches(const FileFilter& filter, const QString& name) {
  const QStringList patterns = QString::fromStdString(filter.pattern).split(QLatin1Char(' '));
  for (const QString& pattern : patterns) {
    const QString wildcard = QRegularExpression::wildcardToRegularExpression(pattern);
    // Doubled spaces yield empty parts, which are skipped; the converted wildcard is anchored to
    // the whole name, so "*.pid" does not match "a.pid.bak".
    if (!pattern.isEmpty() &&
        QRegularExpression(wildcard, QRegularExpression::CaseInsensitiveOption)
            .match(name)
            .hasMatch())
      return true;
  }
  return false;
}

}  // namespace

int StartFilterIndex(const OpenFileSettings& settings, const std::string& startPath) {
  const int count = static_cast<int>(settings.filters.size());
  // An out-of-range index, such as 5 with three filters, becomes -1, and no filter is then
  // selected.
  const int chosen =
      settings.filterIndex >= 0 && settings.filterIndex < count ? settings.filterIndex : -1;
  if (startPath.empty())
    return chosen;
  const QString name =
      QFileInfo(QFile::decodeName(QByteArray::fromStdString(startPath))).fileName();
  // The requested filter wins when it shows the file; otherwise the first filter that shows it is
  // taken.
  if (chosen >= 0 && Matches(settings.filters[static_cast<std::size_t>(chosen)], name))
    return chosen;
  for (int i = 0; i < count; ++i) {
    if (Matches(settings.filters[static_cast<std::size_t>(i)], name))
      return i;
  }
  // No filter shows the file, so the requested one stands, possibly -1.
  return chosen;
}

void SetUpOpenFileDialog(QFileDialog& dialog, const OpenFileSettings& settings,
                         const std::string& startPath) {
  dialog.setObjectName(QStringLiteral("openFileDialog"));
  dialog.setWindowTitle(QString::fromStdString(settings.title));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode((settings.flags & kOpenFileMustExist) != 0 ? QFileDialog::ExistingFile
                                                                : QFileDialog::AnyFile);
  // The dialog's file list matches its patterns case-sensitively only when asked to.
  QDir::Filters listed = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::AllDirs;
  if (!settings.caseInsensitivePatterns) {
    listed |= QDir::CaseSensitive;
  }
  dialog.setFilter(listed);

  const QStringList filters = FilterTexts(settings);
  dialog.setNameFilters(filters);
  const int filter = StartFilterIndex(settings, startPath);
  if (filter >= 0) {
    // The index is valid here because the texts come from the same filters, one each, in order.
    dialog.selectNameFilter(filters.at(filter));
  }
  dialog.setDefaultSuffix(QString::fromStdString(settings.defaultExtension));

  if (startPath.empty()) {
    const QFileInfo folder(QFile::decodeName(QByteArray::fromStdString(settings.initialFolder)));
    const bool useFolder = !settings.initialFolder.empty() && folder.isDir();
    // An empty initialFolder, or one that is not a folder, falls back to the process's current
    // folder.
    dialog.setDirectory(useFolder ? QDir(folder.absoluteFilePath()) : QDir::current());
  } else {
    const QFileInfo start(QFile::decodeName(QByteArray::fromStdString(startPath)));
    // A relative startPath is resolved against the current folder.
    dialog.setDirectory(start.absoluteDir());
    // A file of another kind is not proposed: Enter would open it as one of this kind.
    if (filter >= 0 &&
        Matches(settings.filters[static_cast<std::size_t>(filter)], start.fileName()))
      dialog.selectFile(start.fileName());
  }
}

bool RunOpenFileDialog(QWidget* owner, const OpenFileSettings& settings, std::string& inputPath,
                       std::string& inputTitle) {
  QFileDialog dialog(owner, kDialogFrame);
  SetUpOpenFileDialog(dialog, settings, inputPath);
  // On cancel or an empty selection both outputs stay untouched.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return false;
  }
  const QFileInfo chosen(dialog.selectedFiles().constFirst());
  inputPath = QFile::encodeName(chosen.absoluteFilePath()).toStdString();
  inputTitle = QFile::encodeName(chosen.fileName()).toStdString();
  return true;
}

}  // namespace pellum
