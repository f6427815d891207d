#include "app/cell_setting.h"

#include <vector>

#include "app/setting_file.h"
#include "convert/token.h"

namespace pellum {
namespace {

// The kept line is short: ten fields of a few characters each (the excluded lines a few dozen);
// a longer file is no setting.
constexpr std::size_t kMostSettingBytes = 1024;

}  // namespace

std::string CellText(const CellEntries& entries) {
  std::string text;
  for (const std::string& value : entries.cell)
    text += (text.empty() ? "" : ",") + value;
  return text;
}

void ReadCellSetting(const std::string& settingPath, CellEntries& entries) {
  const std::string text = ReadSettingLine(settingPath, kMostSettingBytes);
  if (text.size() >= kMostSettingBytes)
    return;
  const std::vector<std::string_view> fields = SplitAt(text, '|');
  // Three fields: a setting of a run before the line su and the excluded lines were kept.
  if (fields.size() != 3 && fields.size() != 5)
    return;
  const std::vector<std::string_view> cell = SplitAt(fields[0], ',');
  if (cell.size() != 6)
    return;
  for (std::size_t i = 0; i < 6; ++i)
    entries.cell[i] = cell[i];
  entries.spaceGroup = fields[1];
  entries.tolerance = fields[2];
  if (fields.size() == 5) {
    entries.lineSu = fields[3];
    entries.exclude = fields[4];
  }
}

bool WriteCellSetting(const std::string& settingPath, const CellEntries& entries) {
  const std::string line = CellText(entries) + '|' + entries.spaceGroup + '|' + entries.tolerance +
                           '|' + entries.lineSu + '|' + entries.exclude;
  if (line.find_first_of("\n\r") != std::string::npos)
    return false;
  for (const std::string& value : entries.cell)
    if (value.find_first_of("|,") != std::string::npos)
      return false;
  for (const std::string* value :
       {&entries.spaceGroup, &entries.tolerance, &entries.lineSu, &entries.exclude})
    if (value->find('|') != std::string::npos)
      return false;
  return WriteSettingLine(settingPath, line);
}

}  // namespace pellum
