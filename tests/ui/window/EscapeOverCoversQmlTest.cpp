#include "PageWindowFixture.h"

#include "model/QuillmossModel.h"
#include "support/Eventually.h"
#include "ui/window/QuestionPresenter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <functional>
#include <memory>

namespace quillmoss::test {
namespace {

// What a cover is opened over and looked for in.
struct Scene {
    QuillmossModel &model;
    MoveCenter &move;
    SheetViewPresenter &window;
    QQuickItem &view;
};

// One kind of cover over the page, which may lie over another: how many layers it opens.
struct Cover {
    const char *name;
    std::function<void(Scene &)> open;
    // How many of its layers still show.
    std::function<int(Scene &)> showing;
    // Puts away what Escape did not, so the next cover starts on a bare page.
    std::function<void(Scene &)> close;
};

// Whatever lies over the Updates page with updates ticked: Escape is first the topmost cover's,
// which goes, the ones below and the ticks staying; only then is it the page's, which lets go
// of the ticks.
class EscapeOverCoversQml : public PageWindowFixture
{
protected:
    static MoveFile oneApp()
    {
        MoveFile file;
        file.macName = QStringLiteral("Old Mac");
        MoveFile::App app;
        app.bundleID = QStringLiteral("com.example.moved");
        app.name = app.bundleID;
        app.fileName = app.bundleID + QStringLiteral(".app");
        app.homebrewToken = QStringLiteral("tok");
        file.apps.append(app);
        return file;
    }

    // Loaders made inactive delete their items later.
    static void follow()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The shown item named `name` under `root`, through shown items only.
    static QQuickItem *shown(QQuickItem &root, const QString &name)
    {
        for (QQuickItem *item : root.childItems()) {
            if (!item->isVisible())
                continue;
            if (item->objectName() == name)
                return item;
            if (QQuickItem *found = shown(*item, name))
                return found;
        }
        return nullptr;
    }
};

TEST_F(EscapeOverCoversQml, EscapeIsTheTopmostCoversBeforeThePages)
{
    const QString alpha = QStringLiteral("com.example.alpha");
    const QString beta = QStringLiteral("com.example.beta");
    const auto record = [](QuillmossModel &model, const QString &id) {
        for (const AppRecord &each : model.records()) {
            if (each.id() == id)
                return each;
        }
        return AppRecord{};
    };
    const auto detailShows = [](Scene &scene) { return scene.window.detail().has_value() ? 1 : 0; };
    const Cover covers[] = {
        {"detail sheet", [&](Scene &scene) { scene.window.showDetailOfId(alpha); }, detailShows,
         [](Scene &scene) { scene.window.closeDetail(); }},
        {"problem report", [&](Scene &scene) { scene.model.setReportingRecord(record(scene.model, alpha)); },
         [](Scene &scene) { return scene.window.showsReport() ? 1 : 0; },
         [](Scene &scene) { scene.window.closeReport(); }},
        {"move import",
         [](Scene &scene) {
             scene.move.setPending(oneApp());
             scene.move.setIsPresented(true);
         },
         [](Scene &scene) { return scene.window.isMoveImportPresented() ? 1 : 0; },
         [](Scene &scene) { scene.move.setIsPresented(false); }},
        {"quit question", [&](Scene &scene) { scene.model.setQuitQuestion({record(scene.model, alpha)}); },
         [](Scene &scene) { return scene.window.questions().showsQuitQuestion() ? 1 : 0; },
         [](Scene &scene) { scene.model.setQuitQuestion({}); }},
        {"take-over question", [&](Scene &scene) { scene.model.setTakeOverQuestion(record(scene.model, beta)); },
         [](Scene &scene) { return scene.window.questions().showsTakeOver() ? 1 : 0; },
         [](Scene &scene) { scene.model.setTakeOverQuestion(std::nullopt); }},
        {"rollback question over the detail sheet",
         [&](Scene &scene) {
             scene.window.showDetailOfId(alpha);
             follow();
             QQuickItem *rollBack = shown(scene.view, QStringLiteral("action_rollBack"));
             ASSERT_TRUE(rollBack);
             QMetaObject::invokeMethod(rollBack, "clicked");
             // The kept data's summary loads before the question opens.
             ASSERT_TRUE(eventually([&] { return shown(scene.view, QStringLiteral("rollbackAlert")) != nullptr; }));
         },
         [&](Scene &scene) {
             return detailShows(scene) + (shown(scene.view, QStringLiteral("rollbackAlert")) != nullptr ? 1 : 0);
         },
         [](Scene &scene) { scene.window.closeDetail(); }},
    };

    setPending({alpha, beta});
    backupFacts.keepsEarlierVersions = true;
    model->setPhase(QuillmossModel::Phase::ready);
    const auto view = sheetView();
    ASSERT_TRUE(view);
    view->setSize({1100, 800});
    harness.render(*view);
    SheetViewPresenter &window = windowOf(*view);
    Scene scene{*model, move, window, *view};
    window.setTab(SheetTab::Updates);
    // Drawn once: Escape is a key of the active window, which a new drawing replaces.
    view->window()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view->window()));
    const auto escape = [&] {
        QTest::keyClick(view->window(), Qt::Key_Escape);
        follow();
    };

    for (const Cover &cover : covers) {
        SCOPED_TRACE(cover.name);
        window.setSelection({alpha, beta});
        cover.open(scene);
        follow();
        const int layers = cover.showing(scene);
        ASSERT_GT(layers, 0);

        for (int left = layers - 1; left >= 0; --left) {
            escape();
            EXPECT_EQ(cover.showing(scene), left) << "Escape did not take away the topmost alone";
            EXPECT_EQ(window.selection(), (IdSet{alpha, beta})) << "Escape went past a cover to the page";
        }
        if (cover.showing(scene) > 0) {
            cover.close(scene);
            follow();
        }
        escape();
        EXPECT_TRUE(window.selection().isEmpty()) << "the page's Escape no longer works";
    }
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

} // namespace
} // namespace quillmoss::test
