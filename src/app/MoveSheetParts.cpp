/*
 * Builds the move sheet's and the progress pill's presenters from the app's stores, passing what
 * can change as functions.
 */
#include "app/MoveSheetParts.h"

#include "app/AppDelegate.h"
#include "model/QuillmossModel.h"
#include "ui/move/MoveImportPresenter.h"
#include "ui/move/MoveProgressPillPresenter.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace quillmoss {

namespace {

// Leaves out the space taken by panels and docks; none without a screen.
std::optional<int> mainScreenVisibleHeight()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return screen->availableGeometry().height();
}

} // namespace

MoveImportPresenter *makeMoveImport(QObject &view, const SheetHost::Stores &stores)
{
    // Weak, because the locale function may be called after the model is gone; it then answers
    // with the default locale.
    const QPointer<QuillmossModel> model(&stores.model);
    return new MoveImportPresenter(
        {.move = stores.move,
         .appStore = {.session = stores.feeds, .settings = stores.appStore, .urls = stores.urls},
         .applications = stores.applications,
         .locale = [model] { return model ? model->appLocale() : QLocale(); },
         .screenHeight = mainScreenVisibleHeight},
        &view);
}

MoveProgressPillPresenter *makeMovePill(QObject &view, const SheetHost::Stores &stores)
{
    return new MoveProgressPillPresenter(
        stores.move,
        [] {
            // Looked up at the click, so the pill can be built before the delegate.
            if (AppDelegate *delegate = AppDelegate::shared())
                delegate->showSheet();
        },
        &view);
}

} // namespace quillmoss
