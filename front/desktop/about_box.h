#pragma once

#include <QDialog>
#include <QPushButton>

namespace pellum {

// The About box: the icon, the program's name and version, what it is for and who made
// it. It has no caption bar, only a frame: OK closes it, and so does Escape, since it
// holds nothing to lose.
class AboutBox : public QDialog {
 public:
  explicit AboutBox(QWidget* owner);

  QPushButton* OkButton() const { return ok_; }

 private:
  QPushButton* ok_ = nullptr;
};

}  // namespace pellum
