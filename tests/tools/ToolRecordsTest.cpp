#include "support/Printers.h"
#include "tools/ToolManagerID.h"
#include "tools/ToolNameOrder.h"
#include "tools/ToolRisk.h"
#include "tools/ToolUpdate.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace quillmoss;

namespace {

ToolUpdate row(ToolManagerID manager, const QString &name)
{
    ToolUpdate update;
    update.manager = manager;
    update.name = name;
    update.installed = QStringLiteral("1.0");
    update.latest = QStringLiteral("2.0");
    return update;
}

ToolUpdate caskRow(ToolManagerID manager, const QString &name)
{
    ToolUpdate update = row(manager, name);
    update.cask = ToolUpdate::CaskTarget{QStringLiteral("homebrew/cask/") + name, false};
    return update;
}

} // namespace

TEST(ToolManagerID, RawValuesAreTheCaseNamesExactly)
{
    EXPECT_EQ(allCases<ToolManagerID>(),
              (std::array{ToolManagerID::homebrew, ToolManagerID::npm, ToolManagerID::pnpm, ToolManagerID::uv}));
    for (const ToolManagerID manager : allCases<ToolManagerID>())
        EXPECT_EQ(fromRawValue<ToolManagerID>(rawValue(manager)), manager);
    for (const char16_t *text : {u"Homebrew", u"NPM", u"brew", u"", u"uv "})
        EXPECT_FALSE(fromRawValue<ToolManagerID>(text)) << QString::fromUtf16(text).toStdString();
    EXPECT_EQ(displayName(ToolManagerID::homebrew), QStringLiteral("Homebrew"));
    EXPECT_EQ(displayName(ToolManagerID::pnpm), QStringLiteral("pnpm"));

    EXPECT_EQ(allCases<ToolRisk>(), (std::array{ToolRisk::major, ToolRisk::service, ToolRisk::dependency}));
    EXPECT_EQ(fromRawValue<ToolRisk>(u"dependency"), ToolRisk::dependency);
    EXPECT_FALSE(fromRawValue<ToolRisk>(u"Major"));
}

TEST(ToolUpdate, IdNamesTheManagerAndMarksCasks)
{
    struct Case {
        ToolUpdate update;
        QString id;
    };
    const Case cases[] = {
        {row(ToolManagerID::homebrew, QStringLiteral("wget")), QStringLiteral("homebrew:wget")},
        {caskRow(ToolManagerID::homebrew, QStringLiteral("wget")), QStringLiteral("homebrew:cask:wget")},
        {row(ToolManagerID::npm, QStringLiteral("x")), QStringLiteral("npm:x")},
        {row(ToolManagerID::pnpm, QStringLiteral("x")), QStringLiteral("pnpm:x")},
        {row(ToolManagerID::npm, QStringLiteral("@scope/pkg")), QStringLiteral("npm:@scope/pkg")},
        // The cask marker follows the cask, whatever the manager says.
        {caskRow(ToolManagerID::uv, QStringLiteral("x")), QStringLiteral("uv:cask:x")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.update.id(), c.id);
}

TEST(ToolUpdate, EqualOnlyWhenEveryFieldIs)
{
    ToolUpdate base = row(ToolManagerID::homebrew, QStringLiteral("openssl@3"));
    base.neededBy = {QStringLiteral("curl"), QStringLiteral("wget")};
    base.summary = QStringLiteral("TLS");
    EXPECT_EQ(base, base);

    ToolUpdate otherSummary = base;
    otherSummary.summary.reset();
    ToolUpdate otherOrder = base;
    otherOrder.neededBy = {QStringLiteral("wget"), QStringLiteral("curl")};
    ToolUpdate otherRisk = base;
    otherRisk.risk = ToolRisk::dependency;
    ToolUpdate otherCask = base;
    otherCask.cask = ToolUpdate::CaskTarget{QStringLiteral("openssl@3"), true};
    ToolUpdate otherAutoUpdates = otherCask;
    otherAutoUpdates.cask->autoUpdates = false;
    for (const ToolUpdate &other : {otherSummary, otherOrder, otherRisk, otherCask}) {
        EXPECT_NE(other, base);
        if (!other.cask) {
            EXPECT_EQ(other.id(), base.id());
        }
    }
    EXPECT_NE(otherAutoUpdates, otherCask);
}

TEST(ToolNameOrder, SortsByNameIgnoringCaseAndKeepsTiesInOrder)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QList<ToolUpdate> rows;
    for (const char *name : {"zx", "Typescript", "@angular/cli", "eslint", "ESLint", "typescript", "Deno", "10x"})
        rows.append(row(ToolManagerID::npm, QString::fromLatin1(name)));
    // Equal names in two managers keep their order too.
    rows.append(row(ToolManagerID::pnpm, QStringLiteral("eslint")));
    sortByName(rows);
    QStringList order;
    for (const ToolUpdate &update : rows)
        order.append(rawValue(update.manager) + u':' + update.name);
    EXPECT_EQ(
        order,
        (QStringList{QStringLiteral("npm:@angular/cli"), QStringLiteral("npm:10x"), QStringLiteral("npm:Deno"),
                     QStringLiteral("npm:eslint"), QStringLiteral("npm:ESLint"), QStringLiteral("pnpm:eslint"),
                     QStringLiteral("npm:Typescript"), QStringLiteral("npm:typescript"), QStringLiteral("npm:zx")}));
    QLocale::setDefault(QLocale::system());
}
