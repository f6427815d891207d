/*
 * Builds the dialog that edits the cell entries: the six cell values, the space group, the index
 * tolerance, the line su and the excluded lines. Each is a line edit seeded from the entries the
 * dialog refers to. OK stores every field, trimmed, back into those entries and then accepts,
 * while Cancel rejects and leaves them untouched. The entries are held by reference, so they must
 * outlive the dialog.
 */
#include "front/desktop/cell_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "front/desktop/dialog_frame.h"
#include "ui/user_texts.h"

namespace pellum {
namespace {

QString Text(std::string_view text) {
  // The view's length is passed, so the text need not end in a null character.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A field of a text that a cell or a group never needs more of: a setting keeps it whole.
QLineEdit* Field(const std::string& text, const char* name, QWidget* owner, int most = 40) {
  auto* field = new QLineEdit(QString::fromStdString(text), owner);
  field->setObjectName(QString::fromLatin1(name));
  // The default cap is 40 characters; callers pass a larger one where more text is expected.
  field->setMaxLength(most);
  return field;
}

}  // namespace

CellDialog::CellDialog(CellEntries& entries, QWidget* owner)
    : QDialog(owner, kDialogFrame), entries_(entries) {
  setObjectName(QStringLiteral("cellDialog"));
  setWindowTitle(Text(texts::kCellDialogTitle));
  auto* layout = new QVBoxLayout(this);
  auto* note = new QLabel(Text(texts::kCellDialogNote), this);
  note->setWordWrap(true);
  layout->addWidget(note);
  auto* form = new QFormLayout;
  // Labels, names and cell entries are paired by index: field i edits entries.cell[i], and a, b, c
  // come before the three angles.
  static constexpr std::array<const char*, 6> kLabels = {"a (Å)",     "b (Å)",    "c (Å)",
                                                         "alpha (°)", "beta (°)", "gamma (°)"};
  static constexpr std::array<const char*, 6> kNames = {"cellA",     "cellB",    "cellC",
                                                        "cellAlpha", "cellBeta", "cellGamma"};
  for (std::size_t i = 0; i < 6; ++i) {
    cell_[i] = Field(entries.cell[i], kNames[i], this);
    form->addRow(QString::fromUtf8(kLabels[i]), cell_[i]);
  }
  group_ = Field(entries.spaceGroup, "spaceGroup", this);
  form->addRow(QStringLiteral("Space group"), group_);
  tolerance_ = Field(entries.tolerance, "indexTolerance", this);
  form->addRow(QString::fromUtf8("Index tolerance (°)"), tolerance_);
  lineSu_ = Field(entries.lineSu, "lineSu", this);
  form->addRow(Text(texts::kCellLineSuLabel), lineSu_);
  // A few dozen lines by hkl or two-theta; the setting keeps them whole.
  exclude_ = Field(entries.exclude, "excludedLines", this, 400);
  exclude_->setPlaceholderText(Text(texts::kCellExcludePlaceholder));
  form->addRow(Text(texts::kCellExcludeLabel), exclude_);
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName(QStringLiteral("cellButtons"));
  layout->addWidget(buttons);
  // Store runs before accept, so the entries are already updated when the dialog reports it was
  // accepted.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    Store();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CellDialog::Store() {
  for (std::size_t i = 0; i < 6; ++i)
    entries_.cell[i] = cell_[i]->text().trimmed().toStdString();
  entries_.spaceGroup = group_->text().trimmed().toStdString();
  entries_.tolerance = tolerance_->text().trimmed().toStdString();
  entries_.lineSu = lineSu_->text().trimmed().toStdString();
  entries_.exclude = exclude_->text().trimmed().toStdString();
}

}  // namespace pellum
