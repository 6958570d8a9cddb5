#pragma once

#include "catalogs/MASCatalog.h"

#include <ostream>
#include <string>

// GoogleTest finds these by argument-dependent lookup: failures show the listing, not bytes.
namespace quillmoss::MASCatalog {

inline void PrintTo(const Entry &entry, std::ostream *out)
{
    const auto number = [](const std::optional<qint64> &value) {
        return value ? std::to_string(*value) : std::string("-");
    };
    *out << "Entry{version " << entry.version.toStdString() << ", mac listing " << entry.isMacListing
         << ", supports Mac " << entry.supportsMac << ", minimumOS "
         << entry.minimumOS.value_or(QStringLiteral("-")).toStdString() << ", trackID " << number(entry.trackID)
         << ", fileSize " << number(entry.fileSize) << ", URL "
         << (entry.productURL ? entry.productURL->toString().toStdString() : "-") << '}';
}

inline void PrintTo(const NoListing &, std::ostream *out)
{
    *out << "no listing";
}

inline void PrintTo(const Failed &, std::ostream *out)
{
    *out << "failed";
}

} // namespace quillmoss::MASCatalog
