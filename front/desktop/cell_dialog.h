#pragma once

// "Refine Cell": the trial cell, the space group, the index tolerance, the lines' su and the
// lines left out.

#include <QDialog>
#include <QLineEdit>
#include <array>

#include "app/cell_setting.h"

namespace pellum {

// Six fields for a, b, c (angstrom) and alpha, beta, gamma (degrees), one for the space group
// ("F d -3 m", "R -3 c:H" or a number), one for the tolerance and one for the lines' su in
// degrees, and one for the lines left out ("3,1,1/38.4712"), each starting on the entries'
// text. OK stores the texts back (Accepted); Cancel, Escape and the close button
// leave the entries as they were. The texts are judged by the command, which says why one is
// refused.
class CellDialog : public QDialog {
 public:
  CellDialog(CellEntries& entries, QWidget* owner);

  QLineEdit* CellField(std::size_t i) const { return cell_.at(i); }
  QLineEdit* GroupField() const { return group_; }
  QLineEdit* ToleranceField() const { return tolerance_; }
  QLineEdit* LineSuField() const { return lineSu_; }
  QLineEdit* ExcludeField() const { return exclude_; }

 private:
  void Store();

  CellEntries& entries_;
  std::array<QLineEdit*, 6> cell_{};
  QLineEdit* group_ = nullptr;
  QLineEdit* tolerance_ = nullptr;
  QLineEdit* lineSu_ = nullptr;
  QLineEdit* exclude_ = nullptr;
};

}  // namespace pellum
