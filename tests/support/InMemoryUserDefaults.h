#pragma once

#include "platform/UserDefaults.h"

namespace quillmoss::test {

// A defaults store without files, for tests that set and inspect settings. A read-only one
// (another app's domain) refuses changes like the file-backed store does.
class InMemoryUserDefaults final : public UserDefaults
{
public:
    explicit InMemoryUserDefaults(PropertyValue::Dictionary contents = {}, Access access = Access::ReadWrite);
    // A copy holds the same settings; it is a store of its own, heard by nobody yet. Assigning
    // replaces the settings without a change notice, as a fresh start of a test would.
    InMemoryUserDefaults(const InMemoryUserDefaults &other);
    InMemoryUserDefaults &operator=(const InMemoryUserDefaults &other);

    std::optional<PropertyValue> value(const QString &key) const override;
    QStringList keys() const override;
    bool isReadOnly() const override { return m_access == Access::ReadOnly; }

    const PropertyValue::Dictionary &contents() const { return m_contents; }

private:
    bool storeValue(const QString &key, const PropertyValue &value) override;
    bool removeValue(const QString &key) override;

    PropertyValue::Dictionary m_contents;
    Access m_access;
};

} // namespace quillmoss::test
