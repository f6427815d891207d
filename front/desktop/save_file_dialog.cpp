/*
 * Prepares and runs Qt's own save dialog. Its filters come from FileFilter entries, and a list of
 * extensions is kept at the same indexes as the filter texts. The suggested path selects the first
 * filter whose extension it ends with, otherwise filter 0, and that extension becomes the default
 * suffix. When the user switches filters, a handler sets the new default suffix and rewrites the
 * name field's extension if it was another filter's. RunSaveFileDialog gives back the chosen file
 * as an absolute path in the local file-name encoding, or returns false on cancel.
 */
#include "front/desktop/save_file_dialog.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QStringList>
#include <vector>

#include "front/desktop/dialog_frame.h"
#include "front/desktop/open_file_dialog.h"

namespace pellum {
namespace {

// "*.svg" -> "svg": the extension a filter's pattern stands for.
QString ExtensionOf(const FileFilter& filter) {
  // rfind takes the last dot, so "*.tar.gz" gives "gz". A pattern with no dot gives an empty
  // extension, which WithExtension skips.
  const std::size_t dot = filter.pattern.rfind('.');
  return dot == std::string::npos ? QString()
                                  : QString::fromStdString(filter.pattern.substr(dot + 1));
}

// The name in the field with its extension made the selected filter's, when it had
// another filter's extension; any other name stays as the user typed it.
QString WithExtension(const QString& name, const QString& extension,
                      const std::vector<QString>& extensions) {
  for (const QString& other : extensions) {
    const QString suffix = QLatin1Char('.') + other;
    // Example: with extensions png and svg and svg selected, "chart.PNG" matches png regardless of
    // case and becomes "chart.svg". The first match in filter order wins.
    if (!other.isEmpty() && name.endsWith(suffix, Qt::CaseInsensitive))
      return name.left(name.size() - suffix.size()) + QLatin1Char('.') + extension;
  }
  return name;
}

}  // namespace

void SetUpSaveFileDialog(QFileDialog& dialog, std::string_view title,
                         std::span<const FileFilter> filters, const std::string& suggestedPath) {
  dialog.setObjectName(QStringLiteral("saveFileDialog"));
  dialog.setWindowTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // Qt's own dialog on every desktop, as the open-file dialog, so tests drive the same one.
  dialog.setOption(QFileDialog::DontUseNativeDialog);

  QStringList texts;
  std::vector<QString> extensions;
  for (const FileFilter& filter : filters) {
    texts << FilterText(filter);
    extensions.push_back(ExtensionOf(filter));
  }
  dialog.setNameFilters(texts);
  // decodeName here and encodeName in RunSaveFileDialog keep the path in the same local 8-bit
  // file-name encoding.
  const QString suggested = QFile::decodeName(QByteArray::fromStdString(suggestedPath));
  std::size_t first = 0;
  for (std::size_t i = 0; i < extensions.size(); ++i) {
    // Example: "plot.svg" with filters png then svg selects index 1; a name with no match keeps
    // index 0.
    if (suggested.endsWith(QLatin1Char('.') + extensions[i], Qt::CaseInsensitive)) {
      first = i;
      break;
    }
  }
  // With no filters both lists are empty, so the indexing below is skipped.
  if (!texts.isEmpty()) {
    dialog.selectNameFilter(texts.at(static_cast<qsizetype>(first)));
    dialog.setDefaultSuffix(extensions[first]);
  }
  dialog.selectFile(suggested);

  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog, texts, extensions](const QString& text) {
                     const qsizetype index = texts.indexOf(text);
                     // A text that is not among the filters changes nothing.
                     if (index < 0)
                       return;
                     const QString& extension = extensions[static_cast<std::size_t>(index)];
                     dialog.setDefaultSuffix(extension);
                     auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                     // If the name field is not found, only the default suffix changes.
                     if (field != nullptr)
                       field->setText(WithExtension(field->text(), extension, extensions));
                   });
}

bool RunSaveFileDialog(QWidget* owner, std::string_view title, std::span<const FileFilter> filters,
                       const std::string& suggestedPath, std::string& path) {
  QFileDialog dialog(owner, kDialogFrame);
  SetUpSaveFileDialog(dialog, title, filters, suggestedPath);
  // An accepted dialog with no selected file is treated like a cancel, and path is left as it was.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return false;
  // The first selected file is made absolute before encoding, so a relative name typed in the
  // field resolves against the dialog's current folder.
  path = QFile::encodeName(QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath())
             .toStdString();
  return true;
}

}  // namespace pellum
