/*
 * Writes three small QML files to a temporary folder and drives a ReadyLoader through the root's
 * ready and file properties, looking at the loaded item after each change.
 */
#include "FoundationHarness.h"

#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillmoss;

namespace {

// Returns nothing because ASSERT_TRUE needs a void function; a failure leaves this helper but not
// the calling test. The file is closed on return, before QML reads it.
void write(const QString &path, const QByteArray &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

// A view is made only once its presenter has started, from the file named beside the one that
// names it, with its first properties; a new view replaces it, and a gate shut again keeps it.
TEST(ReadyLoader, MakesTheNamedViewOnceReadyAndReplacesItWhenTheViewChanges)
{
    test::FoundationHarness harness;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The required property makes creation fail unless word is handed over; the object name tells
    // the two views apart.
    const QByteArray body = "import QtQuick\nItem { required property string word; objectName: \"%1\" }\n";
    write(folder.filePath("First.qml"), QByteArray(body).replace("%1", "first"));
    write(folder.filePath("Second.qml"), QByteArray(body).replace("%1", "second"));
    write(folder.filePath("Main.qml"), R"(import Quillmoss.Foundation
import QtQuick
Item {
    property bool ready: false
    property string file: "First.qml"
    ReadyLoader {
        objectName: "gate"
        width: 120
        ready: parent.ready
        view: Qt.resolvedUrl(parent.file)
        properties: ({"word": "handed"})
    }
})");
    // Loaded from its file so that "First.qml" resolves beside Main.qml.
    const auto root = harness.createFrom(QUrl::fromLocalFile(folder.filePath("Main.qml")));
    ASSERT_TRUE(root) << test::describe(harness.warnings).toStdString();
    auto *gate = root->findChild<QObject *>("gate");
    ASSERT_TRUE(gate);
    // Read afresh each time, because a change of view replaces the item.
    const auto item = [&] { return gate->property("item").value<QQuickItem *>(); };
    EXPECT_EQ(item(), nullptr);

    root->setProperty("ready", true);
    ASSERT_TRUE(item());
    EXPECT_EQ(item()->objectName(), "first");
    EXPECT_EQ(item()->property("word").toString(), "handed");
    // The view sets no width, so 120 is the loader's.
    EXPECT_EQ(item()->width(), 120);

    root->setProperty("file", "Second.qml");
    ASSERT_TRUE(item());
    EXPECT_EQ(item()->objectName(), "second");
    EXPECT_EQ(item()->property("word").toString(), "handed");

    root->setProperty("ready", false);
    EXPECT_EQ(item()->objectName(), "second");
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}
