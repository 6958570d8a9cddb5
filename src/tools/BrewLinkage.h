#pragma once

#include <QStringList>
#include <QStringView>

namespace quillmoss {

// The formulae whose links Homebrew's linkage test (`brew linkage --test`) finds broken: each
// formula under whose "==> Checking NAME linkage" heading a "Broken dependencies" section
// appears, once, in the order they first appear.
QStringList brokenLinkageFormulae(QStringView text);

} // namespace quillmoss
