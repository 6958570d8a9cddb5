#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace quillmoss {

// The developer's name in a certificate's subject summary: "Developer ID Application:
// Jane Doe (ABCDE12345)" gives "Jane Doe". The kind before the first ": " and a trailing
// parenthesised group are dropped, spaces and tabs trimmed; a summary with neither stays
// whole. Absent when nothing is left.
std::optional<QString> signerNameFromSummary(const QString &summary);

// Spaces and tabs trimmed at both ends; line breaks are kept.
QString trimmedSpacesAndTabs(QStringView text);

} // namespace quillmoss
