#include "FoundationHarness.h"

#include <QImage>
#include <QQmlComponent>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <memory>

using namespace quillmoss;

TEST(MoveModule, EveryFileLoadsWithoutAWarning)
{
    const QString module = QStringLiteral(":/qt/qml/Quillmoss/Move");
    const QStringList known = {"MoveAppIcon.qml",    "MoveAppRow.qml",       "MoveChoiceRow.qml",
                               "MoveImportView.qml", "MoveProgressPill.qml", "MoveStateMark.qml"};
    test::expectEveryFileLoadsClean(module, known);
}

// The icon a move file carries reaches the view as an image and is drawn over the whole icon.
TEST(MoveModule, StoredIconIsDrawn)
{
    test::FoundationHarness harness;
    QImage red(8, 8, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QQmlComponent component(&harness.engine);
    component.setData("import Quillmoss.Move\nimport QtQuick\nMoveAppIcon { size: 24 }", QUrl());
    const std::unique_ptr<QQuickItem> icon =
        test::FoundationHarness::createItem(component, {{QStringLiteral("image"), QVariant(red)}});
    ASSERT_TRUE(icon);
    const QImage drawn = harness.render(*icon);
    ASSERT_FALSE(drawn.isNull());
    EXPECT_EQ(QColor(drawn.pixel(drawn.width() / 2, drawn.height() / 2)), QColor(Qt::red));
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}
