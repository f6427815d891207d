#include "front/desktop/profile_readings.h"

#include <QKeySequence>
#include <QString>
#include <algorithm>

#include "app/input_file_step.h"
#include "app/profile_radiation.h"
#include "app/reference_line_set.h"
#include "calib/hkl_text.h"
#include "front/desktop/message_box.h"
#include "front/desktop/open_file_dialog.h"
#include "peaks/line_finder.h"
#include "peaks/line_readings.h"
#include "ui/user_texts.h"

namespace pellum {
namespace {

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The finder's messages, each in a box over the dialog.
class BoxMessages : public MessageSink {
 public:
  explicit BoxMessages(QWidget* owner) : owner_(owner) {}
  void ShowMessage(std::string_view text, std::string_view caption, MessageKind kind) override {
    ShowMessageBox(owner_, text, caption, kind);
  }

 private:
  QWidget* owner_;
};

// An hkl as the note names it: its indices joined by no-break spaces (U+00A0 in UTF-8), so
// that the wrapped note never parts "1 2 5" into "1 2" and "5".
std::string UnbrokenHkl(const FinderLine& line) {
  return HklText(line.h, line.k, line.l, "\xC2\xA0");
}

// Appends item to a list that reads "a, b, c".
void AppendListed(std::string& list, std::string_view item) {
  if (!list.empty())
    list += ", ";
  list += item;
}

// The lines not found, "2 2 2, 3 2 0, 3 2 1": the first eight, then how many more (never
// reached with the six of the built-in table).
std::string NotFoundList(const LineSearch& search, const LineSet& set) {
  constexpr std::size_t kMostNamed = 8;
  std::string missing;
  std::size_t missingCount = 0;
  for (std::size_t k = 0; k < search.lines.size() && k < set.lines.size(); ++k) {
    if (search.lines[k].Found())
      continue;
    if (++missingCount <= kMostNamed)
      AppendListed(missing, UnbrokenHkl(set.lines[k]));
  }
  if (missingCount > kMostNamed)
    missing.append(" and ").append(std::to_string(missingCount - kMostNamed)).append(" more");
  return missing;
}

// The note under the fields. The six fields of the built-in table have it say the lines not
// found ("Not found in the profile: 4 0 0, 3 3 1." or that all six were found) and each
// reading found with its standard uncertainty, "28.3650 ± 0.0004, 47.2097 ± 0.0006, ...";
// another reference's, how many were found ("Found in the profile: 12 of 15 lines. Not
// found: 2 2 2, 3 2 0, 3 2 1.") and where the uncertainties are. Then, when the profile
// showed K-alpha2, that the readings are K-alpha1's.
std::string NoteText(const LineSearch& search, const LineSet& set, bool sixFields) {
  const std::string missing = NotFoundList(search, set);
  std::string note;
  if (sixFields) {
    std::string found;
    for (const ReflectionSearch& r : search.lines) {
      if (r.Found())
        AppendListed(found, ReadingWithUncertaintyText(r));
    }
    note = missing.empty() ? std::string(texts::kAllFoundNote)
                           : std::string(texts::kNotFoundNote) + missing + ".";
    note.append("\n").append(found);
  } else {
    note = std::string(texts::kLinesFoundNote) + std::to_string(search.FoundCount()) + " of " +
           std::to_string(set.lines.size()) + " lines.";
    if (!missing.empty())
      note.append(" ").append(texts::kLinesNotFoundNote).append(missing).append(".");
    note.append("\n").append(texts::kLinesSuNote);
  }
  if (search.kAlpha2)
    note.append("\n").append(texts::kDoubletNote);
  return note;
}

}  // namespace

void ProfileReadings::AddTo(QGridLayout& grid, int row, const std::array<QLineEdit*, 6>& fields,
                            QWidget* dialog) {
  fields_.assign(fields.begin(), fields.end());
  dialog_ = dialog;
  button_ = new QPushButton(Text(texts::kFromProfileButton), dialog);
  button_->setObjectName(QStringLiteral("fromProfileButton"));
  button_->setAutoDefault(false);
  button_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_P));
  note_ = new QLabel(dialog);
  note_->setObjectName(QStringLiteral("profileNote"));
  note_->setTextFormat(Qt::PlainText);
  note_->setWordWrap(true);
  grid.addWidget(note_, row, 0, 1, 2);
  grid.addWidget(button_, row, 2);
  QObject::connect(button_, &QPushButton::clicked, dialog, [this] { Take(); });
}

bool ProfileReadings::AskForProfile(std::string& path) {
  OpenFileSettings settings;
  InitOpenFileSettings(settings);
  settings.title = std::string(texts::kOpenProfileTitle);
  // The profiles alone: a listing proposed here would be read as a profile and hold no line.
  // The .txt first, then the instruments' profiles, which follow the first three filters.
  std::vector<FileFilter> profiles = {settings.filters.at(1)};
  profiles.insert(profiles.end(), settings.filters.begin() + 3, settings.filters.end());
  settings.filters = std::move(profiles);
  settings.filterIndex = 0;
  settings.defaultExtension = "txt";
  settings.flags = kOpenFileHideReadOnly | kOpenFileMustExist;
  path = path_;
  std::string title;
  return RunOpenFileDialog(dialog_, settings, path, title);
}

bool ProfileReadings::Find(const std::string& path, LineSet& set, LineSearch& search) {
  Reference reference = otherReference_.value_or(Reference{});
  std::string error;
  const bool chosen = otherReference_ || ChooseReference(ReferenceRequest{}, reference, error);
  const std::string material = reference.material;
  if (!chosen || !LineSetOf(reference, set, error)) {
    ShowMessageBox(dialog_, path + ": " + error, CaptionOf(texts::kNotLinesOf, material),
                   MessageKind::Error);
    return false;
  }
  BoxMessages messages(dialog_);
  // A file that states another radiation than the reference's is searched all the same,
  // but the user is told first: the lines would then be looked for in the wrong places.
  const ProfileRadiation radiation = CheckProfileRadiation(path, {}, reference);
  if (!radiation.question.empty()) {
    ShowMessageBox(dialog_, path + ": " + radiation.question, texts::kOtherRadiation,
                   MessageKind::Warning);
  }
  if (!FindLinesInProfile(path, set, {}, search, messages)) {
    return false;
  }
  if (search.Refused()) {
    ShowMessageBox(dialog_, path + ": " + RefusalText(search, set),
                   CaptionOf(texts::kNotLinesOf, material), MessageKind::Warning);
    return false;
  }
  if (search.FoundCount() == 0) {
    const std::string why = FewLinesText(search, set);
    ShowMessageBox(dialog_, why.empty() ? path : path + ": " + why,
                   CaptionOf(texts::kNoLineFoundOf, material), MessageKind::Warning);
    return false;
  }
  return true;
}

void ProfileReadings::Take() {
  std::string path;
  LineSet set;
  LineSearch search;
  if (!AskForProfile(path) || !Find(path, set, search)) {
    return;
  }
  // The six fields' note holds the uncertainties; another reference's, too many for it,
  // are each in its field's tip.
  const bool sixFields = !otherReference_;
  const std::vector<QLineEdit*>& fields = sixFields ? fields_ : otherFields_;
  const std::size_t count = std::min(fields.size(), search.lines.size());
  for (std::size_t k = 0; k < count; ++k) {
    const ReflectionSearch& line = search.lines[k];
    fields[k]->setText(QString::fromStdString(ReadingText(line)));
    if (!sixFields)
      fields[k]->setToolTip(line.Found() ? QString::fromUtf8(ReadingWithUncertaintyText(line))
                                         : QString());
  }
  note_->setText(QString::fromUtf8(NoteText(search, set, sixFields)));
  path_ = path;
  taken_ = true;
}

}  // namespace pellum
