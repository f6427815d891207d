/*
 * Builds the reference row from two combo boxes and a wavelength label, all parented to the
 * dialog, and returns an unparented layout for the caller to place. Each item's data holds the
 * short name, and Standard and Radiation read that data back, never the display text. Make fills
 * both boxes and selects the given names, falling back to item 0 when a name is unknown. It then
 * runs Follow once before it stores changed and connects the handlers, so the starting state is
 * consistent without calling changed. After that, every index change runs Follow and then changed.
 */
#include "front/desktop/reference_row.h"

#include <QSignalBlocker>
#include <array>
#include <string_view>

#include "calib/fixed_notation.h"
#include "refs/radiation.h"
#include "refs/standard.h"

namespace pellum {
namespace {

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The radiations as a user looks for them: copper, the default, first.
constexpr std::array<std::string_view, 6> kRadiationOrder = {"cu", "co", "fe", "cr", "mo", "ag"};

// setBuddy lets the & mnemonic in the label move focus to the box.
QLabel* BuddyLabel(const QString& text, QWidget* buddy, QWidget* dialog) {
  auto* label = new QLabel(text, dialog);
  label->setBuddy(buddy);
  return label;
}

}  // namespace

QFormLayout* ReferenceRow::Make(QWidget* dialog, const std::string& standard,
                                const std::string& radiation, std::function<void()> changed) {
  standard_ = new QComboBox(dialog);
  standard_->setObjectName(QStringLiteral("standardBox"));
  standard_->addItem(QStringLiteral("si: built-in silicon table"), Text(kBuiltInTableName));
  for (const pellum::Standard& s : BuiltInStandards())
    standard_->addItem(Text(s.name) + QStringLiteral(": ") + Text(s.material), Text(s.name));
  radiation_ = new QComboBox(dialog);
  radiation_->setObjectName(QStringLiteral("radiationBox"));
  for (std::string_view name : kRadiationOrder)
    radiation_->addItem(Text(FindRadiation(name)->line), Text(name));
  wavelength_ = new QLabel(dialog);
  wavelength_->setObjectName(QStringLiteral("wavelengthText"));
  wavelength_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  const int standardIndex = standard_->findData(QString::fromStdString(standard));
  // findData returns -1 for an unknown name, and that case picks item 0: the built-in table for
  // the standard, copper for the radiation.
  standard_->setCurrentIndex(standardIndex < 0 ? 0 : standardIndex);
  const int radiationIndex = radiation_->findData(QString::fromStdString(radiation));
  radiation_->setCurrentIndex(radiationIndex < 0 ? 0 : radiationIndex);
  Follow();
  changed_ = std::move(changed);
  // The dialog is the connection's context, so these lambdas end with it. They capture this, so
  // the ReferenceRow must outlive the dialog.
  QObject::connect(standard_, &QComboBox::currentIndexChanged, dialog, [this] {
    Follow();
    if (changed_)
      changed_();
  });
  QObject::connect(radiation_, &QComboBox::currentIndexChanged, dialog, [this] {
    Follow();
    if (changed_)
      changed_();
  });

  // Two short rows rather than one long one: the dialog stays as narrow as its readings.
  auto* tube = new QHBoxLayout;
  tube->addWidget(radiation_);
  tube->addSpacing(12);
  tube->addWidget(new QLabel(QStringLiteral("Wavelength:"), dialog));
  tube->addWidget(wavelength_);
  tube->addStretch();
  auto* row = new QFormLayout;
  row->addRow(BuddyLabel(QStringLiteral("&Standard:"), standard_, dialog), standard_);
  row->addRow(BuddyLabel(QStringLiteral("&Radiation:"), radiation_, dialog), tube);
  return row;
}

std::string ReferenceRow::Standard() const {
  return standard_->currentData().toString().toStdString();
}

std::string ReferenceRow::Radiation() const {
  return radiation_->currentData().toString().toStdString();
}

void ReferenceRow::Follow() {
  const bool table = Standard() == kBuiltInTableName;
  if (table) {
    // The blocker stops the forced change from running the radiation handler, which would call
    // Follow and changed again. The standard handler that called Follow runs changed once itself.
    const QSignalBlocker quiet(radiation_);
    radiation_->setCurrentIndex(radiation_->findData(Text(kDefaultRadiation)));
  }
  radiation_->setEnabled(!table);
  radiation_->setToolTip(
      table ? QStringLiteral("The built-in silicon table is for Cu K-alpha1: choose a certified "
                             "silicon standard for another tube.")
            : QString());
  std::string text;
  // Radiation() is read after the forced change above, so while the table is chosen the label
  // shows the default radiation's wavelength, to six decimals.
  AppendFixed(text, FindRadiation(Radiation())->wavelength, 6);
  wavelength_->setText(QString::fromStdString(text) + QStringLiteral(" \u00C5"));
}

}  // namespace pellum
