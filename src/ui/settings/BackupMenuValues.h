#pragma once

#include "records/DataBackupSettings.h"

#include <QString>

#include <optional>

namespace quillmoss {

// What the Backups block's menus show for the model's stored numbers, and the numbers each
// entry stands for, by the entries' raw texts. A stored number no entry offers shows the first
// entry and is left as it is until the user picks one.
namespace BackupMenuValues {

// "7 days", "14 days" or "30 days".
QString rollbackWindow(int days);
std::optional<int> daysOf(const QString &rollbackWindow);
// 1, 2 or 3.
int keptVersions(int keep);
std::optional<int> keepOf(int count);
// The retention option's raw text.
QString retention(DataBackup::Retention retention);
std::optional<DataBackup::Retention> retentionOf(const QString &raw);

} // namespace BackupMenuValues

} // namespace quillmoss
