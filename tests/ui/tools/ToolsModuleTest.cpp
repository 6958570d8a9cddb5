/*
 * Loads the QML files of the Tools module from the resource system one by one, over presenters
 * built on the fixture's tool center and model. The directory listing drives the loop and is first
 * compared with a fixed list of names, so a file added or dropped fails the test until that list
 * is brought in line. A file is then either created with the properties it requires or, when a
 * list hands it its data, only compiled. Warnings gather in the shared harness and are cleared
 * before each file.
 */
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

// Every view loads clean over what it requires, the way the page hands it over; a card's parts
// over a card. A delegate, handed its row by its list, is only compiled.
TEST_F(ToolsModule, EveryFileLoadsWithoutAWarning)
{
    // The presenters come before the card, so the card, which holds a pointer to the page
    // presenter, is destroyed first.
    ToolsPagePresenter page{center(), *model, tools.defaults, &ui.foundation};
    ToolRowPresenter row{center(), *model, toolRow(ToolManagerID::homebrew, "wget", "1.21", "1.24")};
    auto object = [](QObject *object) { return QVariant::fromValue(object); };
    // QDir reads the resource path as it stands, while the engine needs the same text with "qrc"
    // in front: ToolRow.qml is loaded from qrc:/qt/qml/Quillmoss/Tools/ToolRow.qml.
    const QString module = QStringLiteral(":/qt/qml/Quillmoss/Tools");
    auto url = [&module](const QString &file) { return QUrl(QStringLiteral("qrc") + module + u'/' + file); };

    QQmlComponent cardComponent(&ui.engine, url(QStringLiteral("ToolManagerCard.qml")));
    // The parts of a card require a live card, so this one is made ahead of the loop and outlives
    // the items created there.
    const std::unique_ptr<QQuickItem> card =
        test::FoundationHarness::createItem(cardComponent, {{"pagePresenter", object(&page)}});
    ASSERT_TRUE(card);
    const QVariantMap onPage{{"presenter", object(&page)}};
    const QVariantMap onCard{{"card", object(card.get())}};
    // A file with no entry here, such as SmallSpinner.qml, gets an empty map from value() and must
    // load with no properties set at all.
    const QHash<QString, QVariantMap> required{
        {QStringLiteral("BrokenToolsNotice.qml"), {{"notice", object(&page.notice())}}},
        {QStringLiteral("ToolCardContent.qml"), onCard},
        {QStringLiteral("ToolCardEverything.qml"), onCard},
        {QStringLiteral("ToolCardFailure.qml"), onCard},
        {QStringLiteral("ToolCardList.qml"), onPage},
        {QStringLiteral("ToolCardProgress.qml"), onCard},
        {QStringLiteral("ToolCardRows.qml"), onCard},
        {QStringLiteral("ToolEnableConfirmation.qml"), {{"confirmation", object(&page.confirmation())}}},
        {QStringLiteral("ToolManagerCard.qml"), {{"pagePresenter", object(&page)}}},
        {QStringLiteral("ToolManagers.qml"), onPage},
        {QStringLiteral("ToolRow.qml"), {{"presenter", object(&row)}}},
        {QStringLiteral("ToolTurnOnRow.qml"), onPage},
        {QStringLiteral("ToolsColumn.qml"), {{"presenter", object(&page)}, {"checkControl", QVariant()}}},
        {QStringLiteral("ToolsFooter.qml"), onPage},
        {QStringLiteral("ToolsPage.qml"), onPage},
        {QStringLiteral("ToolsSetUp.qml"), onPage}};
    const QStringList delegates{"ToolCardEntry.qml", "ToolCardRowCell.qml", "ToolOffLine.qml", "ToolTurnOnButton.qml"};

    const QStringList files = QDir(module).entryList({QStringLiteral("*.qml")}, QDir::Files, QDir::Name);
    // The names are compared in order. The sort heeds case, so ToolTurnOnRow.qml comes before
    // ToolsColumn.qml. A mismatch does not stop the test; the loop still runs over the files that
    // are there.
    EXPECT_EQ(files, (QStringList{"BrokenToolsNotice.qml",
                                  "ManualCommandLine.qml",
                                  "SmallSpinner.qml",
                                  "ToolCardContent.qml",
                                  "ToolCardEntry.qml",
                                  "ToolCardEverything.qml",
                                  "ToolCardFailure.qml",
                                  "ToolCardList.qml",
                                  "ToolCardProgress.qml",
                                  "ToolCardReorderMenu.qml",
                                  "ToolCardRowCell.qml",
                                  "ToolCardRows.qml",
                                  "ToolEnableConfirmation.qml",
                                  "ToolManagerCard.qml",
                                  "ToolManagers.qml",
                                  "ToolOffLine.qml",
                                  "ToolRow.qml",
                                  "ToolRowStatus.qml",
                                  "ToolTurnOnButton.qml",
                                  "ToolTurnOnRow.qml",
                                  "ToolsColumn.qml",
                                  "ToolsFooter.qml",
                                  "ToolsPage.qml",
                                  "ToolsSetUp.qml"}));
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        // Drops what earlier files and the card left behind, so a warning is blamed on the file
        // named in the trace.
        ui.warnings.clear();
        QQmlComponent component(&ui.engine, url(file));
        if (delegates.contains(file)) {
            EXPECT_TRUE(component.isReady()) << component.errorString().toStdString();
            continue;
        }
        const std::unique_ptr<QQuickItem> item = test::FoundationHarness::createItem(component, required.value(file));
        EXPECT_TRUE(item);
        EXPECT_TRUE(ui.warnings.isEmpty()) << test::describe(ui.warnings).toStdString();
    }
}

} // namespace
