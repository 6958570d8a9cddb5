#pragma once

#include "records/AppTranslator.h"
#include "support/FakeClock.h"
#include "support/FakeDesktopAppearance.h"
#include "support/InMemoryUserDefaults.h"
#include "ui/foundation/Foundation.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMap>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>

class QQmlComponent;

namespace quillmoss::test {

// The foundation as the app builds it, over in-memory defaults, a desktop the test sets and an
// installed translator, with a QML engine attached that records every warning.
class FoundationHarness
{
public:
    explicit FoundationHarness(PropertyValue::Dictionary settings = {});
    ~FoundationHarness();
    FoundationHarness(const FoundationHarness &) = delete;
    FoundationHarness &operator=(const FoundationHarness &) = delete;

    InMemoryUserDefaults defaults;
    InMemoryUserDefaults globalDefaults{{}, UserDefaults::Access::ReadOnly};
    FakeDesktopAppearance desktop;
    AppTranslator translator{defaults, globalDefaults};
    Foundation foundation{defaults, translator, &desktop};
    QQmlEngine engine;
    QList<QQmlError> warnings;

    // An object made from QML that imports Quillmoss.Foundation and QtQuick, in the order views
    // do; none, with the errors among the warnings, when it cannot be made.
    std::unique_ptr<QObject> create(const QByteArray &qml);
    std::unique_ptr<QObject> createFrom(const QUrl &url);
    // An item made from `component` with its initial `properties`; none, failing the test with
    // the component's errors, when it cannot be made.
    static std::unique_ptr<QQuickItem> createItem(QQmlComponent &component, const QVariantMap &properties = {});

    // Shows `item` alone in a window of its size and renders it.
    QImage render(QQuickItem &item);

    // From here on the views' animations and timers run on `clock` and move only as the test
    // moves it, by passFrames() or by advancing the clock itself.
    void runMotionOn(FakeClock &clock);
    // Moves that clock on by `span` a frame at a time, as a display would: each frame turns the
    // event loop, so what the last one started is running, moves the clock and draws every
    // window shown.
    void passFrames(std::chrono::milliseconds span);
    // Passes frames until `done` holds after one, for no longer than `limit`; whether it came.
    bool passFramesUntil(const std::function<bool()> &done, std::chrono::milliseconds limit);

    static constexpr std::chrono::milliseconds frame{16};

private:
    void passFrame(std::chrono::milliseconds length);

    std::unique_ptr<QQuickWindow> m_window;
    FakeClock *m_motionClock = nullptr;
    FakeClock::Subscription m_frames;
};

QString describe(const QList<QQmlError> &errors);

// Every file of the QML module under the resource folder `module` (":/qt/qml/Quillmoss/Backups")
// is one of `needs`' keys and loads without a warning, except a view made over a presenter or a
// row, which declares each part its entry names required and typed, so that none loads without it.
void expectModuleFilesLoadCleanOrRequire(const QString &module, const QMap<QString, QStringList> &needs);

// The first item under `root` named `name`, by the visual tree, which reaches into loaders and
// repeaters (their items are children only as items); with `visibleOnly`, among shown items.
QQuickItem *findNamedItem(QQuickItem &root, const QString &name, bool visibleOnly = false);

// Draws the window `item` already shows again, after what is pending, without moving it to
// another window: overlays that live over the window's content stay where they are.
QImage redrawWindowOf(QQuickItem &item);

// Every QML file of the module under `resourceFolder` (":/qt/qml/...") loads on its own, as an
// item (as something else when `animations` names it), without a warning; a file `known` does not
// list fails until it is added. A file `delegates` names is a repeater's, which hands it the
// properties it requires: it is only compiled.
void expectEveryFileLoadsClean(const QString &resourceFolder, const QStringList &known,
                               const QStringList &animations = {}, const QStringList &delegates = {});

} // namespace quillmoss::test
