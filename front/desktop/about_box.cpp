/*
 * Builds the About dialog as a frameless modal window. A raised frame holds the program icon, the
 * name and version, a description, a credit, a note on which instrument formats this build reads,
 * and an OK button that accepts the dialog. The layout has a fixed size, so the box takes the size
 * of its content.
 */
#include "front/desktop/about_box.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "convert/input_formats.h"
#include "convert/xylib_profile.h"
#include "front/desktop/program_icon.h"
#include "ui/user_texts.h"
#include "ui/version.h"

namespace pellum {
namespace {

QLabel* CentredLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // Plain text, so no markup in the texts is interpreted.
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace

AboutBox::AboutBox(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("aboutBox"));
  setWindowTitle(QStringLiteral("About Pellum"));
  setModal(true);

  // Without a caption bar the window manager draws no border either: the box draws its
  // own frame so that it stands out from the chart behind it.
  auto* frame = new QFrame(this);
  frame->setFrameStyle(QFrame::Box | QFrame::Raised);
  frame->setLineWidth(2);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame);

  auto* icon = new QLabel(frame);
  icon->setObjectName(QStringLiteral("aboutIcon"));
  icon->setPixmap(ProgramIcon().pixmap(32, 32));

  ok_ = new QPushButton(QStringLiteral("OK"), frame);
  ok_->setObjectName(QStringLiteral("okButton"));
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &AboutBox::accept);

  auto* grid = new QGridLayout(frame);
  grid->setContentsMargins(12, 12, 12, 12);
  // The icon spans rows 0 and 1 beside the name and the description, and row 2 is a 16-pixel gap;
  // the credit, the formats and OK span both columns.
  grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop | Qt::AlignLeft);
  grid->addWidget(CentredLabel(QString::fromStdString(std::string(texts::kProgramName) +
                                                      "   Ver. " + std::string(kVersion)),
                               frame),
                  0, 1);
  grid->addWidget(CentredLabel(QString::fromUtf8(texts::kAboutDescription.data()), frame), 1, 1);
  grid->setRowMinimumHeight(2, 16);
  grid->addWidget(CentredLabel(QString::fromUtf8(texts::kAboutCredit.data()), frame), 3, 0, 1, 2);
  // Which of the instruments' files this build reads: through xylib, or not at all.
  const std::string missing = FormatsNotBuilt();
  auto* formats = CentredLabel(
      QString::fromStdString(missing.empty() ? std::string(texts::kAboutXylib) + XylibVersion()
                                             : std::string(texts::kAboutNoXylib) + missing),
      frame);
  formats->setObjectName(QStringLiteral("aboutFormats"));
  formats->setWordWrap(true);
  grid->addWidget(formats, 4, 0, 1, 2);
  grid->addWidget(ok_, 5, 0, 1, 2, Qt::AlignHCenter);
  // The text column is at least thirty widths of the digit zero, so it scales with the font.
  grid->setColumnMinimumWidth(1, fontMetrics().horizontalAdvance(QLatin1Char('0')) * 30);
  // With a fixed size constraint the user cannot resize the box.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  // OK is the default button and has focus, so Enter closes the box at once.
  ok_->setFocus();
}

}  // namespace pellum
