#pragma once

#include "move/MoveCenter.h"

#include "catalogs/CaskIndexLoader.h"
#include "feeds/SourcesList.h"
#include "platform/SystemPaths.h"
#include "support/Await.h"
#include "support/Eventually.h"
#include "support/FakeFileChooser.h"
#include "support/FakeHttpClient.h"
#include "support/FakeToolManagers.h"
#include "support/ModelFixture.h"
#include "support/RecordingFileViewer.h"
#include "support/ScopedEnv.h"
#include "support/SigningKey.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "tools/ToolShell.h"

#include <QDir>
#include <gtest/gtest.h>

namespace quillmoss::test {

using App = MoveFile::App;
using ItemState = MoveCenter::ItemState;

struct AppSpec {
    const char *id;
    const char *fileName;
    const char *token = nullptr;
    bool fromAppStore = false;
    const char *feed = nullptr;
};

inline App makeApp(const AppSpec &spec)
{
    App app;
    app.bundleID = QString::fromUtf8(spec.id);
    app.name = app.bundleID;
    app.fileName = QString::fromUtf8(spec.fileName);
    app.version = QStringLiteral("1.0");
    if (spec.token)
        app.homebrewToken = QString::fromUtf8(spec.token);
    app.fromAppStore = spec.fromAppStore;
    if (spec.feed)
        app.feedURL = QUrl(QString::fromUtf8(spec.feed));
    return app;
}

inline MoveFile makeFile(std::initializer_list<AppSpec> apps, MoveFile::Tools tools = {})
{
    MoveFile file;
    file.macName = QStringLiteral("Old Mac");
    for (const AppSpec &spec : apps)
        file.apps.append(makeApp(spec));
    file.tools = std::move(tools);
    return file;
}

inline QSet<QString> ids(std::initializer_list<const char *> list)
{
    QSet<QString> set;
    for (const char *id : list)
        set.insert(QString::fromUtf8(id));
    return set;
}

inline void makeBundle(const QString &folder, const char *fileName)
{
    ASSERT_TRUE(QDir().mkpath(folder + QLatin1Char('/') + QString::fromUtf8(fileName) + QStringLiteral("/Contents")));
}

// A center over a real model and the stand-in package managers of the test's system root.
class MoveCenterTest : public ModelFixture
{
protected:
    static constexpr MoveToolTimeouts timeouts{
        .listing = 10, .brewInstall = 10, .packageInstall = 10, .uvInstall = 10, .caskQuery = 3, .caskInstall = 5};

    void SetUp() override
    {
        center.setModel(model.get());
        center.setShowSheet([this] { ++sheetsShown; });
    }

    QString applications() const { return systemRoot() + QStringLiteral("/Applications"); }

    // Waits for the missing-tools check a presentation started.
    bool checkEnds()
    {
        return bool(eventually([this] { return !center.isCheckingTools(); }));
    }

    FakeFileChooser chooser;
    FakeToolManagers managers{systemRoot()};
    ScopedEnv loginShell{"SHELL", managers.loginShell()};
    ToolShell shell{SystemPaths(systemRoot())};
    RecordingFileViewer viewer;
    // Made here, as the center records into the model's history store.
    std::unique_ptr<QuillmossModel> model = makeModel();
    FakeHttpClient http;
    SigningKey sourcesKey;
    CaskIndexLoader caskLoader{http, clock, folders};
    SourcesList sources{http, clock, folders, sourcesKey.publicKeyBase64()};
    // What every center of the test works with.
    MoveCenter::Services services()
    {
        return {chooser,
                viewer,
                *history,
                clock,
                defaults,
                caskLoader,
                sources,
                SystemFacts(),
                SystemPaths(systemRoot()),
                testHome(),
                {&shell, SystemPaths(systemRoot()), {}},
                timeouts};
    }

    MoveCenter center{services()};
    int sheetsShown = 0;
};

} // namespace quillmoss::test
