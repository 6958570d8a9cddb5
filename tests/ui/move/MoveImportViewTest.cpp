/*
 * Checks that a tool the import refuses appears in the import sheet with its name, its tool
 * manager and the reason, and that the section hides once nothing is refused. State set on the
 * fixture's center reaches a MoveImportView, built from inline QML, through a MoveImportPresenter,
 * and the test reads the texts back from the item tree.
 */
#include "FoundationHarness.h"

#include "move/MoveCenterFixture.h"
#include "ui/move/MoveImportPresenter.h"

#include <QImage>
#include <QQmlComponent>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

// The texts of the Text items shown under `root`, in the order of the visual tree.
QStringList shownTexts(QQuickItem &root)
{
    QStringList texts;
    // Declared as std::function and not auto because the lambda calls itself by name.
    const std::function<void(QQuickItem &)> collect = [&](QQuickItem &item) {
        // isVisible() takes ancestors into account, so texts under a hidden parent are left out
        // even though the walk still descends to them.
        if (item.isVisible() && item.inherits("QQuickText"))
            texts.append(item.property("text").toString());
        for (QQuickItem *child : item.childItems())
            collect(*child);
    };
    collect(root);
    return texts;
}

} // namespace

TEST_F(MoveCenterTest, ImportSheetListsRefusedToolsUnderTheToolsRow)
{
    FoundationHarness harness;
    MoveImportPresenter presenter{{.move = center, .appStore = {}, .applications = applications()}};
    // The pending file asks for both tools. Below, wget is reported missing and evil.tgz refused,
    // so only evil.tgz may show up in the refused section.
    center.setPending(makeFile({{"com.a", "A.app", "a"}}, MoveFile::Tools{{"wget"}, {"evil.tgz"}, {}, {}}));
    center.setMissingTools({{"wget"}, {}, {}, {}});
    center.setRefusedTools({{ToolManagerID::npm, "evil.tgz", MoveToolNames::Refusal::notAPackageName}});
    center.setIsPresented(true);

    QQmlComponent component(&harness.engine);
    component.setData("import Quillmoss.Move\nimport QtQuick\nMoveImportView {}", QUrl());
    const std::unique_ptr<QQuickItem> sheet =
        FoundationHarness::createItem(component, {{u"presenter"_s, QVariant::fromValue<QObject *>(&presenter)}});
    ASSERT_TRUE(sheet);
    const QImage drawn = harness.render(*sheet);
    EXPECT_FALSE(drawn.isNull());
    // Kept where QUILLMOSS_SCREENSHOTS points, for a look.
    if (const QString folder = qEnvironmentVariable("QUILLMOSS_SCREENSHOTS"); !folder.isEmpty())
        drawn.save(folder + u"/move-refused-tools.png"_s);
    QQuickItem *refused = findNamedItem(*sheet, u"refusedTools"_s, true);
    ASSERT_TRUE(refused);
    EXPECT_EQ(shownTexts(*refused), (QStringList{u"evil.tgz"_s, u"npm"_s, u"Not a package name"_s}));

    // The item found above is read again after this call, so the test relies on the section being
    // hidden and not destroyed.
    center.setRefusedTools({});
    EXPECT_FALSE(refused->isVisible());
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}
