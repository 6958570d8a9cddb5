#include "ToolsViewsFixture.h"
#include "ui/tools/ToolRowPresenter.h"
#include "ui/tools/ToolsPagePresenter.h"

#include <QDir>
#include <QQmlComponent>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <memory>

using namespace quillmoss;
using test::toolRow;

namespace {

class ToolsModule : public test::ToolsViewsFixture
{};

// Every view loads clean over what it requires, the way the page hands it over.
TEST_F(ToolsModule, EveryFileLoadsWithoutAWarning)
{
    ToolsPagePresenter page{center(), *model, tools.defaults, &ui.foundation};
    ToolRowPresenter row{center(), *model, toolRow(ToolManagerID::homebrew, "wget", "1.21", "1.24")};
    auto object = [](QObject *object) { return QVariant::fromValue(object); };
    const QHash<QString, QVariantMap> required{
        {QStringLiteral("BrokenToolsNotice.qml"), {{"notice", object(&page.notice())}}},
        {QStringLiteral("ToolEnableConfirmation.qml"), {{"confirmation", object(&page.confirmation())}}},
        {QStringLiteral("ToolManagerCard.qml"), {{"pagePresenter", object(&page)}}},
        {QStringLiteral("ToolRow.qml"), {{"presenter", object(&row)}}},
        {QStringLiteral("ToolsPage.qml"), {{"presenter", object(&page)}}}};

    const QString module = QStringLiteral(":/qt/qml/Quillmoss/Tools");
    const QStringList files = QDir(module).entryList({QStringLiteral("*.qml")}, QDir::Files, QDir::Name);
    EXPECT_EQ(files, (QStringList{"BrokenToolsNotice.qml", "ManualCommandLine.qml", "SmallSpinner.qml",
                                  "ToolCardReorderMenu.qml", "ToolEnableConfirmation.qml", "ToolManagerCard.qml",
                                  "ToolRow.qml", "ToolRowStatus.qml", "ToolsPage.qml"}));
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        ui.warnings.clear();
        QQmlComponent component(&ui.engine, QUrl(QStringLiteral("qrc") + module + u'/' + file));
        const std::unique_ptr<QQuickItem> item = test::FoundationHarness::createItem(component, required.value(file));
        EXPECT_TRUE(item);
        EXPECT_TRUE(ui.warnings.isEmpty()) << test::describe(ui.warnings).toStdString();
    }
}

} // namespace
