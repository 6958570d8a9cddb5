#pragma once

#include "ui/settings/SelfUpdateControls.h"

namespace quillmoss {

class AppUpdater;

// The program's updater and its framework as the Settings window reaches them.
class AppUpdaterControls final : public quillmoss::SelfUpdateControls
{
    Q_OBJECT
public:
    // `updater` must outlive it.
    explicit AppUpdaterControls(AppUpdater &updater, QObject *parent = nullptr);

    bool canCheck() const override;
    bool automaticallyChecks() const override;
    void setAutomaticallyChecks(bool on) override;
    std::optional<QDateTime> lastCheckDate() const override;
    void checkNow() override;

private:
    AppUpdater &m_updater;
};

} // namespace quillmoss
