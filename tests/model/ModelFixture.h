#pragma once

#include "history/HistoryStore.h"
#include "model/QuillmossModel.h"
#include "platform/UserFolders.h"
#include "support/FakeActivityScheduler.h"
#include "support/FakeClock.h"
#include "support/FakeDesktop.h"
#include "support/InMemoryUserDefaults.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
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
        return std::make_unique<QuillmossModel>(
            ModelEnvironment{defaults, clock, *history, activities, loginItem, urlOpener}, std::move(services));
    }

    FakeClock clock;
    UserFolders folders;
    InMemoryUserDefaults defaults;
    std::unique_ptr<HistoryStore> history;
    FakeActivityScheduler activities;
    FakeLoginItem loginItem;
    RecordingUrlOpener urlOpener;
    std::vector<ModelServices::ScanRequest> scans;
    std::vector<Appearance> appearances;
    QSet<QString> cancellable;
    QStringList cancelled;
};

} // namespace quillmoss::test
