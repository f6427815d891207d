#include "front/desktop/entry_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QString>
#include <QStyle>
#include <algorithm>

#include "calib/fixed_notation.h"
#include "calib/reference_table.h"
#include "front/desktop/dialog_frame.h"
#include "front/desktop/reading_field.h"
#include "refs/reference_choice.h"
#include "refs/reference_readings.h"
#include "ui/user_texts.h"

namespace pellum {
namespace {

QLabel* Label(std::string_view text, QWidget* parent) {
  auto* label =
      new QLabel(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), parent);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return label;
}

// A reading's field, as wide as fourteen digits and holding at most what a slot keeps.
ReadingField* MakeField(const QString& name, const std::string& text, QWidget* parent) {
  auto* field = new ReadingField(parent);
  field->setObjectName(name);
  field->setMaxLength(static_cast<int>(EntryTexts::kMaxSlotLength));
  field->setText(QString::fromStdString(text));
  field->setMinimumWidth(parent->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 14);
  return field;
}

// The list shows this many lines before it scrolls: a film below 100 degrees shows up to
// twenty of corundum's or LaB6's, more than a screen should hold at once.
constexpr int kVisibleLines = 10;

}  // namespace

EntryDialog::EntryDialog(EntryTexts& entries, QWidget* owner)
    : QDialog(owner, kDialogFrame), entries_(entries) {
  reference_ = &ownReference_;
  Build();
}

EntryDialog::EntryDialog(EntryTexts& entries, ReferenceEntries& reference, QWidget* owner)
    : QDialog(owner, kDialogFrame), entries_(entries) {
  reference_ = &reference;
  Build();
}

void EntryDialog::Build() {
  working_ = *reference_;
  setObjectName(QStringLiteral("entryDialog"));
  setWindowTitle(QString::fromUtf8(texts::kEntryDialogTitle.data(),
                                   static_cast<qsizetype>(texts::kEntryDialogTitle.size())));
  setModal(true);

  // A grid in the dialog's own font keeps the three columns lined up at any font size.
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(12);
  tableWidgets_ = {Label("h k l", this), Label("Actual 2 theta", this),
                   Label("Experimental 2 theta*", this)};
  for (int column = 0; column < 3; ++column)
    grid->addWidget(tableWidgets_[static_cast<std::size_t>(column)], 0, column);

  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setObjectName(QStringLiteral("okButton"));
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &EntryDialog::accept);

  for (std::size_t row = 0; row < EntryTexts::kSlotCount; ++row) {
    const int gridRow = static_cast<int>(row) + 1;
    QLabel* hkl = Label(ReferenceTable[row].hkl, this);
    QLabel* actual = Label(ReferenceTable[row].displayText, this);
    ReadingField* field = MakeField(QStringLiteral("entry%1").arg(row), entries_.Slot(row), this);
    grid->addWidget(hkl, gridRow, 0);
    grid->addWidget(actual, gridRow, 1);
    grid->addWidget(field, gridRow, 2);
    fields_[row] = field;
    tableWidgets_.insert(tableWidgets_.end(), {hkl, actual, field});
  }
  grid->addWidget(Label("* If not available, enter negative number.", this), 7, 0, 1, 3);
  profile_.AddTo(*grid, 8, fields_, this);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addStretch();

  QFormLayout* choice =
      row_.Make(this, working_.standard, working_.radiation, [this] { ShowReference(); });
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(choice);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // Made after the dialog's own grid, which stays the first a search of the dialog finds.
  // The list's column heading stays above it while the lines scroll.
  linesHeading_ = new QWidget(this);
  linesHeading_->setObjectName(QStringLiteral("linesHeading"));
  auto* heading = new QGridLayout(linesHeading_);
  heading->setHorizontalSpacing(12);
  heading->addWidget(Label("h k l", linesHeading_), 0, 0);
  heading->addWidget(Label("Actual 2 theta", linesHeading_), 0, 1);
  heading->addWidget(Label("Experimental 2 theta*", linesHeading_), 0, 2);
  // The dialog's width beyond the list's goes to the right of the heading's columns.
  heading->setColumnStretch(3, 1);
  linesHeading_->hide();
  linesArea_ = new QScrollArea(this);
  linesArea_->setObjectName(QStringLiteral("linesArea"));
  linesArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The fields take the focus, not the list around them.
  linesArea_->setFocusPolicy(Qt::NoFocus);
  linesArea_->hide();
  layout->insertWidget(1, linesHeading_);
  layout->insertWidget(2, linesArea_);
  // The list scrolls by whole lines, so that no line is ever cut at either edge.
  QObject::connect(linesArea_->verticalScrollBar(), &QScrollBar::valueChanged, this,
                   [this](int value) {
                     const int step = linesArea_->verticalScrollBar()->singleStep();
                     if (step > 1 && value % step != 0)
                       linesArea_->verticalScrollBar()->setValue((value + step / 2) / step * step);
                   });

  ShowReference();
  ok_->setFocus();
}

void EntryDialog::ChainTabOrder() {
  std::vector<QWidget*> chain = {ok_};
  if (lineFields_.empty())
    chain.insert(chain.end(), fields_.begin(), fields_.end());
  else
    chain.insert(chain.end(), lineFields_.begin(), lineFields_.end());
  chain.insert(chain.end(), {profile_.Button(), row_.StandardBox(), row_.RadiationBox()});
  for (std::size_t i = 1; i < chain.size(); ++i)
    setTabOrder(chain[i - 1], chain[i]);
}

void EntryDialog::KeepLineReadings() {
  if (lineFields_.empty())
    return;
  std::vector<std::string>& texts = working_.ReadingsOf(lineFields_.size());
  for (std::size_t i = 0; i < lineFields_.size(); ++i)
    texts[i] = lineFields_[i]->text().toStdString();
}

void EntryDialog::ShowReference() {
  KeepLineReadings();
  lineFields_.clear();
  working_.standard = row_.Standard();
  working_.radiation = row_.Radiation();
  const bool table = working_.IsDefault();
  for (QWidget* widget : tableWidgets_)
    widget->setVisible(table);
  // What From Profile found was of the lines shown until now.
  profile_.Note()->clear();
  profile_.SetOtherReference(std::nullopt, {});
  pellum::Reference reference;
  std::string error;
  if (table || !ChooseReference(RequestOf(working_), reference, error)) {
    linesHeading_->hide();
    linesArea_->hide();
    linesArea_->setWidget(new QWidget);
    ChainTabOrder();
    return;
  }

  auto* content = new QWidget;
  auto* grid = new QGridLayout(content);
  grid->setHorizontalSpacing(12);
  const std::vector<std::string>& texts = working_.ReadingsOf(reference.lines.size());
  for (std::size_t i = 0; i < reference.lines.size(); ++i) {
    const int gridRow = static_cast<int>(i);
    std::string actual;
    AppendFixed(actual, reference.lines[i].twoTheta, 3);
    grid->addWidget(Label(HklText(reference.lines[i]), content), gridRow, 0);
    grid->addWidget(Label(actual, content), gridRow, 1);
    ReadingField* field = MakeField(QStringLiteral("line%1").arg(i), texts[i], content);
    grid->addWidget(field, gridRow, 2);
    lineFields_.push_back(field);
  }
  FitLinesList(*grid);
  linesArea_->setWidget(content);
  content->adjustSize();
  linesHeading_->show();
  linesArea_->show();

  profile_.SetOtherReference(std::move(reference), lineFields_);
  ChainTabOrder();
}

// Every line is a row of one height, a field's, and the list shows whole rows, up to
// kVisibleLines of them, fewer where the screen is too small: the rows start at multiples of that
// pitch, the list is that many pitches tall and scrolls by one. The heading's columns are as wide
// as the list's.
void EntryDialog::FitLinesList(QGridLayout& grid) {
  const int rows = grid.rowCount();
  const int spacing = std::max(0, grid.verticalSpacing());
  int rowHeight = 0;
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < 3; ++column)
      if (QLayoutItem* item = grid.itemAtPosition(row, column))
        rowHeight = std::max(rowHeight, item->sizeHint().height());
  for (int row = 0; row < rows; ++row)
    grid.setRowMinimumHeight(row, rowHeight);
  const QMargins margins = grid.contentsMargins();
  grid.setContentsMargins(margins.left(), 0, margins.right(), spacing);
  const int pitch = rowHeight + spacing;

  auto* heading = static_cast<QGridLayout*>(linesHeading_->layout());
  int width = margins.left() + margins.right();
  for (int column = 0; column < 3; ++column) {
    int columnWidth = heading->itemAtPosition(0, column)->sizeHint().width();
    for (int row = 0; row < rows; ++row)
      columnWidth = std::max(columnWidth, grid.itemAtPosition(row, column)->sizeHint().width());
    grid.setColumnMinimumWidth(column, columnWidth);
    heading->setColumnMinimumWidth(column, columnWidth);
    width += columnWidth + (column > 0 ? grid.horizontalSpacing() : 0);
  }
  const int frame = linesArea_->frameWidth();
  // The dialog stays on the screen (a small one at twice the density holds fewer lines):
  // what the rest of the dialog takes, with a title bar, comes off the list's height.
  linesArea_->setFixedHeight(2 * frame);
  layout()->invalidate();
  const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight) + 8;
  const int room = screen()->availableGeometry().height() - titleBar - sizeHint().height();
  const int shown = std::min(rows, std::clamp(room / pitch, 3, kVisibleLines));
  const int bar = rows > shown ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
  heading->setContentsMargins(margins.left() + frame, 0, margins.right() + frame + bar, 0);

  linesArea_->verticalScrollBar()->setSingleStep(pitch);
  linesArea_->verticalScrollBar()->setPageStep(shown * pitch);
  linesArea_->setFixedHeight(shown * pitch + 2 * frame);
  linesArea_->setFixedWidth(width + 2 * frame + bar);
}

void EntryDialog::accept() {
  for (std::size_t row = 0; row < EntryTexts::kSlotCount; ++row) {
    entries_.SetSlot(row, fields_[row]->text().toStdString());
  }
  KeepLineReadings();
  *reference_ = working_;
  QDialog::accept();
}

}  // namespace pellum
