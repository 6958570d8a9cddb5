/*
 * Sets up the foundation and a QML engine for the view tests, makes and draws items on them, and
 * moves animations on a test clock. Engine warnings and the errors of create() and createFrom()
 * gather in one list, which tests check at the end. The passing of frames needs runMotionOn()
 * first. The two module checks at the end use a fresh harness for each QML file.
 */
#include "FoundationHarness.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QRegularExpression>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>

namespace quillmoss::test {

FoundationHarness::FoundationHarness(PropertyValue::Dictionary settings)
    : defaults(std::move(settings))
{
    QCoreApplication::installTranslator(&translator);
    foundation.attach(engine);
    QObject::connect(&engine, &QQmlEngine::warnings, [this](const QList<QQmlError> &list) { warnings += list; });
}

FoundationHarness::~FoundationHarness()
{
    // The window goes before the translator is removed, so the language change which that removal
    // announces no longer reaches it.
    m_window.reset();
    QCoreApplication::removeTranslator(&translator);
}

std::unique_ptr<QObject> FoundationHarness::create(const QByteArray &qml)
{
    QQmlComponent component(&engine);
    component.setData("import Quillmoss.Foundation\nimport QtQuick\n" + qml, QUrl(QStringLiteral("test.qml")));
    std::unique_ptr<QObject> object(component.create());
    // The component is local and takes its errors with it on return, so they are copied out first.
    if (!object)
        warnings += component.errors();
    return object;
}

std::unique_ptr<QObject> FoundationHarness::createFrom(const QUrl &url)
{
    QQmlComponent component(&engine, url);
    std::unique_ptr<QObject> object(component.create());
    if (!object)
        warnings += component.errors();
    return object;
}

// Searches depth first: all that lies under one child comes before its next sibling. The root
// itself is not compared.
QQuickItem *findNamedItem(QQuickItem &root, const QString &name, bool visibleOnly)
{
    for (QQuickItem *child : root.childItems()) {
        if (child->objectName() == name && (!visibleOnly || child->isVisible()))
            return child;
        if (QQuickItem *found = findNamedItem(*child, name, visibleOnly))
            return found;
    }
    return nullptr;
}

QImage redrawWindowOf(QQuickItem &item)
{
    QCoreApplication::processEvents();
    // The item must already be in a window, as render() leaves it; window() is null for one that
    // is not.
    return item.window()->grabWindow();
}

std::unique_ptr<QQuickItem> FoundationHarness::createItem(QQmlComponent &component, const QVariantMap &properties)
{
    // Qt 6.4 crashes making an object of a component that failed to load.
    if (!component.isReady()) {
        ADD_FAILURE() << component.errorString().toStdString();
        return nullptr;
    }
    std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem *>(component.createWithInitialProperties(properties)));
    if (!item)
        ADD_FAILURE() << component.errorString().toStdString();
    return item;
}

QImage FoundationHarness::render(QQuickItem &item)
{
    // Replaces the window of an earlier render(), so only the item rendered last stays on show.
    m_window = std::make_unique<QQuickWindow>();
    m_window->setColor(Qt::white);
    // An item without a size still gets a window of one pixel by one.
    m_window->resize(qMax(1, int(item.width())), qMax(1, int(item.height())));
    // Sets the visual parent only; the caller still owns the item.
    item.setParentItem(m_window->contentItem());
    m_window->show();
    return m_window->grabWindow();
}

void FoundationHarness::runMotionOn(FakeClock &clock)
{
    // Held by pointer and not owned, so the clock must outlive the frames passed on it.
    m_motionClock = &clock;
    foundation.motion().runOn(clock);
    m_frames = clock.whenAdvanced([this] { foundation.motion().advanceFrame(); });
}

void FoundationHarness::passFrames(std::chrono::milliseconds span)
{
    if (!m_motionClock) {
        ADD_FAILURE() << "passFrames() before runMotionOn()";
        return;
    }
    // The last frame is cut to what is left: 40 ms pass as 16, 16 and 8. A span of zero passes
    // none.
    for (std::chrono::milliseconds left = span; left.count() > 0; left -= frame)
        passFrame(std::min(left, frame));
    // passFrame() turns the event loop before it moves the clock, so what the last frame posted is
    // handled here.
    QCoreApplication::processEvents();
}

bool FoundationHarness::passFramesUntil(const std::function<bool()> &done, std::chrono::milliseconds limit)
{
    if (!m_motionClock) {
        ADD_FAILURE() << "passFramesUntil() before runMotionOn()";
        return false;
    }
    // `done` is asked before the limit is looked at, so it may hold at once without a frame, or
    // just after the last one. The limit rounds up to whole frames: 40 ms allow three, 48 ms in
    // all.
    for (std::chrono::milliseconds passed{0}; !done(); passed += frame) {
        if (passed >= limit)
            return false;
        passFrame(frame);
        QCoreApplication::processEvents();
    }
    return true;
}

void FoundationHarness::passFrame(std::chrono::milliseconds length)
{
    QCoreApplication::processEvents();
    m_motionClock->advance(length);
    // Goes through all top-level windows, so one that a view opened itself is drawn too.
    // grabWindow() renders before it returns, without waiting for the platform to ask for a frame.
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (auto *quick = qobject_cast<QQuickWindow *>(window); quick && quick->isExposed())
            quick->grabWindow();
    }
}

QString describe(const QList<QQmlError> &errors)
{
    QStringList lines;
    for (const QQmlError &error : errors)
        lines.append(error.toString());
    return lines.join(u'\n');
}

void expectEveryFileLoadsClean(const QString &resourceFolder, const QStringList &known, const QStringList &animations,
                               const QStringList &delegates)
{
    const QStringList files = QDir(resourceFolder).entryList({QStringLiteral("*.qml")}, QDir::Files, QDir::Name);
    // The files come sorted by name, so `known` must be in that order as well.
    EXPECT_EQ(files, known);
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        FoundationHarness harness;
        const QUrl url(QStringLiteral("qrc") + resourceFolder + u'/' + file);
        if (delegates.contains(file)) {
            QQmlComponent component(&harness.engine, url);
            EXPECT_TRUE(component.isReady()) << component.errorString().toStdString();
            continue;
        }
        const auto object = harness.createFrom(url);
        EXPECT_TRUE(object);
        // Works both ways: a file listed among the animations that turns out to be an item fails
        // too.
        EXPECT_EQ(qobject_cast<QQuickItem *>(object.get()) != nullptr, !animations.contains(file));
        EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
    }
}

void expectModuleFilesLoadCleanOrRequire(const QString &module, const QMap<QString, QStringList> &needs)
{
    const QStringList files = QDir(module).entryList({QStringLiteral("*.qml")}, QDir::Files, QDir::Name);
    // QMap gives its keys in ascending order, to match the listing by name.
    EXPECT_EQ(files, needs.keys());
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        const QUrl url(QStringLiteral("qrc") + module + u'/' + file);
        const QStringList needed = needs.value(file);
        FoundationHarness harness;
        if (needed.isEmpty()) {
            EXPECT_TRUE(harness.createFrom(url));
            EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
            continue;
        }
        // Made without its parts, such a view would stop at once; it is only compiled here, as
        // what its bindings would say before it stops is no part of it.
        QQmlComponent component(&harness.engine, url);
        EXPECT_TRUE(component.isReady()) << component.errorString().toStdString();
        QFile source(module + u'/' + file);
        // A file that cannot be read ends the whole check, leaving the files after it untried.
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(source.readAll());
        for (const QString &property : needed) {
            // Matches a declaration alone on its line, indented by four spaces, with a type of
            // letters only. One nested deeper or followed by a comment does not count.
            const QRegularExpression declared(QStringLiteral("\\n    required property [A-Za-z]+ %1\\n").arg(property));
            EXPECT_TRUE(declared.match(text).hasMatch()) << property.toStdString();
        }
    }
}

} // namespace quillmoss::test
