#pragma once

#include "platform/Platform.h"
#include "platform/UserDefaults.h"

namespace quillmoss::test {

// A defaults store without files, for tests that set and inspect settings. A read-only one
// (another app's domain) refuses changes like the file-backed store does.
class InMemoryUserDefaults final : public UserDefaults
{
public:
    explicit InMemoryUserDefaults(PropertyValue::Dictionary contents = {}, Access access = Access::ReadWrite);

    std::optional<PropertyValue> value(const QString &key) const override;
    QStringList keys() const override;
    bool setValue(const QString &key, const PropertyValue &value) override;
    bool remove(const QString &key) override;
    bool isReadOnly() const override { return m_access == Access::ReadOnly; }

    const PropertyValue::Dictionary &contents() const { return m_contents; }

private:
    PropertyValue::Dictionary m_contents;
    Access m_access;
};

// A platform for tests: paths, folders and facts from the per-test environment, in-memory
// defaults (the global domain and every other domain empty and read-only until the test
// replaces them), and `clock`, which must outlive the platform.
Platform makeTestPlatform(Clock &clock);

} // namespace quillmoss::test
