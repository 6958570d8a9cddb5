#pragma once

#include "model/QuillmossModel.h"

#include <QString>

namespace quillmoss {

class UserDefaults;

// The Apps page's categories: which setting shows each, and the names the page and the list
// give them. Ignored apps are no category of the page.
namespace InventoryCategories {

using Status = QuillmossModel::AppStatus;

// The key of the Settings switch that shows the category; empty for `ignored`.
QString filterKey(Status status);
// Whether the page shows the category now: its switch, on unless set off; never `ignored`.
bool isShown(const UserDefaults &defaults, Status status);
// The category's title, localized in the app language.
QString title(Status status);
// The sentence under the section's header, localized; empty when it has none.
QString note(Status status);
bool isCollapsible(Status status);

} // namespace InventoryCategories

} // namespace quillmoss
