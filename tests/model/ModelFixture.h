#pragma once

#include "history/HistoryStore.h"
#include "model/QuillmossModel.h"
#include "platform/NetworkUp.h"
#include "platform/UserFolders.h"
#include "support/FakeActivityScheduler.h"
#include "support/FakeClock.h"
#include "support/FakeDesktop.h"
#include "support/FakeNetworkPath.h"
#include "support/InMemoryUserDefaults.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace quillmoss::test {

// A model over in-memory defaults, a fake clock and recording doubles of the desktop; the
// services count the calls the model makes.
class ModelFixture : public ::testing::Test
{
protected:
    // Delivers what the model's tasks posted (cancellations among them).
    static void drainEvents()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // App `id` (named `id` unless given) at version 1.0 in /Applications; with `offered`, an
    // update to that version through `via`.
    static AppRecord makeRecord(const QString &id, std::optional<QString> offered = std::nullopt,
                                UpdateSource via = UpdateSource::sparkle, const QString &name = {})
    {
        AppRecord r;
        r.app.bundleIdentifier = id;
        r.app.name = name.isEmpty() ? id : name;
        r.app.path = QUrl::fromLocalFile(QStringLiteral("/Applications/%1.app").arg(id));
        r.app.shortVersion = QStringLiteral("1.0");
        r.app.source = via;
        if (offered) {
            AvailableUpdate update;
            update.shortVersion = *offered;
            update.via = via;
            update.downloadURL = QUrl(QStringLiteral("https://example.com/%1.zip").arg(id));
            r.update = update;
        }
        return r;
    }

    std::unique_ptr<QuillmossModel> makeModel()
    {
        history = std::make_unique<HistoryStore>(folders, defaults, clock);
        ModelServices services;
        services.scan = [this](ModelServices::ScanRequest request) -> QCoro::Task<void> {
            scans.push_back(request);
            co_return;
        };
        services.applyAppearance = [this](Appearance appearance) { appearances.push_back(appearance); };
        services.canCancel = [this](const QString &id) { return cancellable.contains(id); };
        services.cancelUpdate = [this](const QString &id) { cancelled.append(id); };
        services.isNetworkUp = [this](std::chrono::seconds wait) {
            return SparkleInstall::isUp(networkPath, clock, wait);
        };
        services.sendDeferredResult = [this](const QString &id, const QString &source) {
            deferrals.emplace_back(id, source);
        };
        services.forwardArchive = [this](const QString &id) {
            return forwardArchives.contains(id) ? std::optional(forwardArchives.value(id)) : std::nullopt;
        };
        services.rollbackSettingsFolder = [this](const QString &id) {
            return settingsFolders.contains(id) ? std::optional(settingsFolders.value(id)) : std::nullopt;
        };
        services.loadMacUpdaterSettings = [this] { return macUpdaterSettings; };
        services.planMacUpdaterImport = [this](const PropertyValue::Dictionary &settings,
                                               const QList<MacUpdaterImport::InstalledApp> &apps,
                                               const QDateTime &now) {
            plannedFor.push_back({settings, apps, now});
            return macUpdaterPlan;
        };
        return std::make_unique<QuillmossModel>(
            ModelEnvironment{defaults, clock, *history, activities, loginItem, urlOpener, &globalDefaults},
            std::move(services));
    }

    struct PlanRequest {
        PropertyValue::Dictionary settings;
        QList<MacUpdaterImport::InstalledApp> apps;
        QDateTime now;
    };

    FakeClock clock;
    UserFolders folders;
    InMemoryUserDefaults defaults;
    InMemoryUserDefaults globalDefaults;
    std::unique_ptr<HistoryStore> history;
    FakeActivityScheduler activities;
    FakeLoginItem loginItem;
    RecordingUrlOpener urlOpener;
    FakeNetworkPath networkPath;
    std::vector<ModelServices::ScanRequest> scans;
    std::vector<Appearance> appearances;
    QSet<QString> cancellable;
    QStringList cancelled;
    std::vector<std::pair<QString, QString>> deferrals;
    QMap<QString, QUrl> forwardArchives;
    QMap<QString, QUrl> settingsFolders;
    std::optional<PropertyValue::Dictionary> macUpdaterSettings;
    MacUpdaterImport::Plan macUpdaterPlan;
    std::vector<PlanRequest> plannedFor;
};

} // namespace quillmoss::test
