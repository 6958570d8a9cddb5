#pragma once

#include "platform/UserDefaults.h"

// The settings of a fresh install: nothing is stored and nothing can be, so every reader falls
// back to its own default.
class FreshDefaults final : public quillmoss::UserDefaults
{
public:
    std::optional<quillmoss::PropertyValue> value(const QString &key) const override;
    QStringList keys() const override;
    bool isReadOnly() const override;

private:
    bool storeValue(const QString &key, const quillmoss::PropertyValue &value) override;
    bool removeValue(const QString &key) override;
};
