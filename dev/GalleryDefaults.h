#pragma once

#include "platform/UserDefaults.h"

#include <map>

namespace quillmoss {

// Settings of a gallery sheet: they live in memory only as long as the gallery, so a drawn
// sheet never reads or writes the user's own.
class GalleryDefaults final : public UserDefaults
{
public:
    std::optional<PropertyValue> value(const QString &key) const override
    {
        const auto found = m_values.find(key);
        return found == m_values.end() ? std::nullopt : std::optional<PropertyValue>(found->second);
    }
    QStringList keys() const override
    {
        QStringList keys;
        for (const auto &[key, value] : m_values)
            keys.append(key);
        return keys;
    }
    bool isReadOnly() const override { return false; }

private:
    bool storeValue(const QString &key, const PropertyValue &value) override
    {
        m_values.insert_or_assign(key, value);
        return true;
    }
    bool removeValue(const QString &key) override
    {
        m_values.erase(key);
        return true;
    }

    std::map<QString, PropertyValue> m_values;
};

} // namespace quillmoss
