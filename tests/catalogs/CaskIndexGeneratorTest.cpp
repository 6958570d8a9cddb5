#include "catalogs/CaskIndex.h"

#include "support/CaskIndexGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace quillmoss;
using namespace Qt::StringLiterals;

TEST(CaskIndexGenerator, WritesARealisticIndexThatDecodes)
{
    const QByteArray document = test::CaskIndexGenerator().document();
    EXPECT_GT(document.size(), 17'000'000);
    EXPECT_LT(document.size(), 21'000'000);
    EXPECT_EQ(document, test::CaskIndexGenerator().document());

    const std::optional<CaskIndex> index = CaskIndex::decode(document);
    ASSERT_TRUE(index);
    ASSERT_EQ(index->casks.size(), size_t(test::CaskIndexGenerator::defaultCaskCount));
    EXPECT_EQ(index->casks[5].token, test::CaskIndexGenerator::token(5));

    const auto count = [&](auto predicate) {
        return std::count_if(index->casks.begin(), index->casks.end(), predicate);
    };
    const auto anyArtifact = [](const CaskIndex::Cask &c, auto predicate) {
        return c.artifacts && std::any_of(c.artifacts->begin(), c.artifacts->end(), predicate);
    };
    EXPECT_GT(count([](const auto &c) { return c.variations && c.variations->contains(u"arm64_sonoma"_s); }), 500);
    EXPECT_GT(count([](const auto &c) { return c.deprecated.value_or(false); }), 100);
    EXPECT_GT(count([](const auto &c) { return c.disabled.value_or(false); }), 50);
    EXPECT_GT(count([](const auto &c) { return c.token.contains(u'@'); }), 50);
    EXPECT_GT(count([](const auto &c) { return c.version == u"latest"_s; }), 50);
    EXPECT_GT(count([](const auto &c) { return !c.version; }), 10);
    EXPECT_GT(count([&](const auto &c) {
                  return anyArtifact(c, [](const auto &a) { return a.app.size() == 1 && a.installedNames != a.app; });
              }),
              100);
    EXPECT_GT(
        count([&](const auto &c) { return anyArtifact(c, [](const auto &a) { return a.scripts.contains(true); }); }),
        50);
    EXPECT_GT(count([&](const auto &c) {
                  return anyArtifact(c, [](const auto &a) { return !a.uninstallAppPaths.isEmpty(); });
              }),
              500);
}
