#include "support/InMemoryUserDefaults.h"

namespace quillmoss::test {

InMemoryUserDefaults::InMemoryUserDefaults(PropertyValue::Dictionary contents, Access access)
    : m_contents(std::move(contents))
    , m_access(access)
{}

InMemoryUserDefaults::InMemoryUserDefaults(const InMemoryUserDefaults &other)
    : UserDefaults()
    , m_contents(other.m_contents)
    , m_access(other.m_access)
{}

InMemoryUserDefaults &InMemoryUserDefaults::operator=(const InMemoryUserDefaults &other)
{
    m_contents = other.m_contents;
    m_access = other.m_access;
    return *this;
}

std::optional<PropertyValue> InMemoryUserDefaults::value(const QString &key) const
{
    const auto it = m_contents.constFind(key);
    if (it == m_contents.constEnd())
        return std::nullopt;
    return *it;
}

QStringList InMemoryUserDefaults::keys() const
{
    return m_contents.keys();
}

bool InMemoryUserDefaults::storeValue(const QString &key, const PropertyValue &value)
{
    if (isReadOnly())
        return false;
    m_contents.insert(key, value);
    return true;
}

bool InMemoryUserDefaults::removeValue(const QString &key)
{
    if (isReadOnly())
        return false;
    m_contents.remove(key);
    return true;
}

} // namespace quillmoss::test
