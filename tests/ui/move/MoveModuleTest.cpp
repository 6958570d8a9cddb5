/*
 * Loads the QML files of the Move module, each in an engine of its own, and fails on a missing
 * item or a QML warning; a second test checks that an image given to the icon component reaches
 * the rendered pixels. The file names are read from the compiled-in resources. A new view
 * therefore has to be added to the expected list and, if it requires properties, to the table of
 * required ones.
 */
#include "FoundationHarness.h"

#include "move/MoveCenterFixture.h"
#include "ui/move/MoveImportPresenter.h"
#include "ui/move/MoveProgressPillPresenter.h"

#include <QDir>
#include <QImage>
#include <QQmlComponent>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <memory>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

// Every view loads clean over what it requires, the way the window hands it over.
TEST_F(MoveCenterTest, EveryMoveFileLoadsWithoutAWarning)
{
    // The one pending app gives installRows() its first row. With no rows, value(0) below would
    // hand MoveAppRow a default-constructed one.
    center.setPending(makeFile({{"com.a", "A.app", "a"}}));
    MoveImportPresenter sheet{{.move = center, .appStore = {}, .applications = applications()}};
    MoveProgressPillPresenter pill{center, {}};
    const QVariant sheetObject = QVariant::fromValue<QObject *>(&sheet);
    const QVariant row = QVariant::fromValue(sheet.installRows().value(0));
    // A file without an entry, such as MoveStateMark.qml, gets an empty map from value(file) and
    // has to load without initial properties.
    const QHash<QString, QVariantMap> required{
        {u"MoveAppRow.qml"_s, {{u"row"_s, row}, {u"presenter"_s, sheetObject}}},
        {u"MoveImportSheet.qml"_s, {{u"presenter"_s, sheetObject}}},
        {u"MoveImportView.qml"_s, {{u"presenter"_s, sheetObject}}},
        {u"MoveProgressCapsule.qml"_s, {{u"presenter"_s, QVariant::fromValue<QObject *>(&pill)}}},
        {u"MoveProgressPill.qml"_s, {{u"presenter"_s, QVariant::fromValue<QObject *>(&pill)}}}};

    const QString module = QStringLiteral(":/qt/qml/Quillmoss/Move");
    const QStringList files = QDir(module).entryList({QStringLiteral("*.qml")}, QDir::Files, QDir::Name);
    EXPECT_EQ(files, (QStringList{"MoveAppIcon.qml", "MoveAppRow.qml", "MoveChoiceRow.qml", "MoveImportSheet.qml",
                                  "MoveImportView.qml", "MoveProgressCapsule.qml", "MoveProgressPill.qml",
                                  "MoveStateMark.qml"}));
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        // A new harness for each file keeps the warnings of one from being counted against the
        // next. It is declared before the component and the item, so its engine outlives both.
        test::FoundationHarness harness;
        QQmlComponent component(&harness.engine, QUrl(u"qrc"_s + module + u'/' + file));
        const std::unique_ptr<QQuickItem> item = test::FoundationHarness::createItem(component, required.value(file));
        EXPECT_TRUE(item);
        EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
    }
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
    // The sample point comes from the size of the rendered image and not from the 24 set in QML,
    // so it stays in the centre at any pixel ratio.
    EXPECT_EQ(QColor(drawn.pixel(drawn.width() / 2, drawn.height() / 2)), QColor(Qt::red));
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}
