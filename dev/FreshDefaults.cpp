/*
 * Reports no value, no keys and read-only, and answers every store or removal with false without
 * looking at its arguments.
 */
#include "FreshDefaults.h"

using namespace quillmoss;

std::optional<PropertyValue> FreshDefaults::value(const QString &) const
{
    return std::nullopt;
}

QStringList FreshDefaults::keys() const
{
    return {};
}

bool FreshDefaults::isReadOnly() const
{
    return true;
}

bool FreshDefaults::storeValue(const QString &, const PropertyValue &)
{
    return false;
}

bool FreshDefaults::removeValue(const QString &)
{
    return false;
}
