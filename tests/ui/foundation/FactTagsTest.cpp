/*
 * Checks how an app record becomes fact tags, how a pair of versions splits into an unchanged and
 * a changed part, and how ChangedVersion and TagCapsule show them. The tag tests go from
 * RecordFacts through recordWith() to appFactTags() and need no QML engine. The item tests build
 * QML in a FoundationHarness, find items by objectName and end by requiring that the harness
 * recorded no warning.
 */
#include "FoundationHarness.h"
#include "records/AppRecord.h"
#include "ui/foundation/AppFactTags.h"
#include "ui/foundation/ChangedVersionPresenter.h"

#include <QQuickItem>

#include <gtest/gtest.h>

using namespace quillmoss;

namespace {

QQuickItem *child(QObject &root, const char *name)
{
    return root.findChild<QQuickItem *>(QString::fromLatin1(name));
}

// The defaults make a plain update from 1.4 to 1.5 that earns no tag, so a case names only what
// differs. Designated initializers must follow the order of these members, so moving one breaks
// the cases that use it.
struct RecordFacts {
    bool update = true;
    bool unsignedDownload = false;
    bool prerelease = false;
    bool newMajorApp = false;
    bool setapp = false;
    bool rosetta = false;
    QString retirement = {};
    QString installed = QStringLiteral("1.4");
    QString offered = QStringLiteral("1.5");
};

// Facts about the download, Rosetta and the retirement sit on the record itself and are set with
// or without an update.
AppRecord recordWith(const RecordFacts &facts)
{
    AppRecord record;
    record.app.bundleIdentifier = QStringLiteral("com.example.notes");
    record.app.name = QStringLiteral("Notes");
    record.app.path = QUrl::fromLocalFile(QStringLiteral("/Applications/Notes.app"));
    record.app.shortVersion = facts.installed;
    if (facts.setapp)
        record.app.updatedBy = QStringLiteral("Setapp");
    // The offered version, the pre-release mark and the new major app live on the update, so with
    // update false they are dropped even when a case sets them.
    if (facts.update) {
        AvailableUpdate update;
        update.shortVersion = facts.offered;
        if (facts.prerelease)
            update.prerelease = true;
        if (facts.newMajorApp)
            update.manualReason = ManualReason::newMajorApp;
        record.update = update;
    }
    if (facts.unsignedDownload)
        record.unsignedDownload = true;
    if (facts.rosetta)
        record.needsRosetta = true;
    // An empty reason leaves the record without a retirement at all, rather than with one whose
    // reason is blank.
    if (!facts.retirement.isEmpty())
        record.retirement = HomebrewRetirement{QStringLiteral("notes"), facts.retirement};
    return record;
}

// Keeps the order of the tags, so comparing the result checks their order as well as their words.
QStringList textsOf(const QList<AppFactTag> &tags)
{
    QStringList texts;
    for (const AppFactTag &tag : tags)
        texts.append(tag.text);
    return texts;
}

} // namespace

TEST(AppFactTags, TheFactsOfARecordInTheirOrder)
{
    // Tags are expected in the order signature, pre-release, major, Intel, retirement. New major
    // version takes the place of Major: 1.0 to 2.0 as a new major app gives only the former.
    // Setapp silences Not signed and New major version, after which 3.2 to 4.0 falls back to Major
    // where majors are shown.
    const struct {
        const char *what;
        RecordFacts facts;
        // Governs the Major tag alone; New major version is expected with this false as well.
        bool showsMajor;
        QStringList tags;
    } cases[] = {
        {"nothing to say", {}, true, {}},
        {"without an update only Intel and the retirement",
         {.update = false,
          .unsignedDownload = true,
          .prerelease = true,
          .newMajorApp = true,
          .rosetta = true,
          .retirement = "discontinued",
          .installed = "1.0",
          .offered = "2.0"},
         true,
         {"Intel", "Discontinued"}},
        {"an unsigned download", {.unsignedDownload = true}, false, {"Not signed"}},
        {"an unsigned download Setapp manages", {.unsignedDownload = true, .setapp = true}, false, {}},
        {"a pre-release that is a new major app",
         {.prerelease = true, .newMajorApp = true},
         false,
         {"Beta", "New major version"}},
        {"a new major app Setapp manages, shown as a major change",
         {.newMajorApp = true, .setapp = true, .installed = "3.2", .offered = "4.0"},
         true,
         {"Major"}},
        {"a new major app Setapp manages, majors not shown",
         {.newMajorApp = true, .setapp = true, .installed = "3.2", .offered = "4.0"},
         false,
         {}},
        {"a major change", {.installed = "3.2", .offered = "4.0"}, true, {"Major"}},
        {"a major change where majors are not shown", {.installed = "3.2", .offered = "4.0"}, false, {}},
        {"a new major app where majors are not shown", {.newMajorApp = true}, false, {"New major version"}},
        {"a step onto this year's number is no major", {.installed = "25.3", .offered = "26.0"}, true, {}},
        {"everything, a new major app",
         {.unsignedDownload = true,
          .prerelease = true,
          .newMajorApp = true,
          .rosetta = true,
          .retirement = "unmaintained",
          .installed = "1.0",
          .offered = "2.0"},
         true,
         {"Not signed", "Beta", "New major version", "Intel", "Unmaintained"}},
        {"everything, a major change",
         {.unsignedDownload = true,
          .prerelease = true,
          .rosetta = true,
          .retirement = "moved_to_mas",
          .installed = "1.0",
          .offered = "2.0"},
         true,
         {"Not signed", "Beta", "Major", "Intel", "App Store only"}},
        {"a retirement of a reason nobody knows", {.retirement = "gone_fishing"}, true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The year is passed in, so the result does not hang on the day the test runs. With 2026,
        // the step from 25.3 to 26.0 gives no Major, while 3.2 to 4.0 does.
        EXPECT_EQ(textsOf(appFactTags(recordWith(c.facts), c.showsMajor, 2026)), c.tags);
    }
}

TEST(AppFactTags, EachTagCarriesTheSentenceThatExplainsIt)
{
    const QList<AppFactTag> tags =
        appFactTags(recordWith({.prerelease = true, .retirement = "fails_gatekeeper_check"}), false, 2026);
    // Stops the test here on a wrong count, as the lines below index both tags.
    ASSERT_EQ(tags.size(), 2);
    EXPECT_EQ(tags[0].help, "A test version. It installs only when you choose.");
    EXPECT_EQ(tags[1].text, "Not notarized");
    EXPECT_EQ(tags[1].help, "Homebrew no longer installs this app because its download doesn’t pass macOS’s security "
                            "check. Get new versions from the developer’s website.");
    // Comparing whole maps also fails on a key too many, not just on a missing or different one.
    EXPECT_EQ(tags[0].toVariant(), (QVariantMap{{"text", "Beta"}, {"help", tags[0].help}}));
}

TEST(ChangedVersion, TheChangedPartOfTheOfferedVersionIsInTheAccent)
{
    // The split falls between version parts, not characters: 2.0 to 2.0.1 leaves the dot with the
    // unchanged part and marks only the 1. Equal versions mark nothing, and abc to xyz, which
    // share no start, marks the whole.
    const struct {
        QString installed, offered, unchanged, changed;
    } cases[] = {
        {"1.2.3", "1.2.4", "1.2.", "4"}, {"1.9", "1.10", "1.", "10"}, {"2.0", "2.0.1", "2.0.", "1"},
        {"3.1", "3.1", "3.1", ""},       {"abc", "xyz", "", "xyz"},
    };
    // One presenter serves all the cases, so each also checks that the parts follow a new pair of
    // versions and keep nothing of the last.
    ChangedVersionPresenter presenter;
    presenter.setAccent(QColor(0x12, 0x34, 0x56));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.offered.toStdString());
        presenter.setInstalled(c.installed);
        presenter.setOffered(c.offered);
        EXPECT_EQ(presenter.unchangedPart(), c.unchanged);
        EXPECT_EQ(presenter.changedPart(), c.changed);
        // The colour is written with its alpha first, hence ff before 123456 for an opaque accent.
        // With nothing changed no font element is expected, not even an empty one.
        const QString accented = c.changed.isEmpty() ? QString() : "<font color=\"#ff123456\">" + c.changed + "</font>";
        EXPECT_EQ(presenter.styledText(), c.unchanged + accented);
    }
}

TEST(ChangedVersion, MarkupInAVersionShowsAsTheCharactersItIs)
{
    test::FoundationHarness harness;
    // Covers tags, entities, a whole font element and a double space, which rich text would fold
    // into one.
    const QStringList versions = {"1.0<b>", "2.0 &amp; <i>3</i>", "<font color=\"red\">9</font>", "1&lt;2",
                                  "1.0  beta"};
    for (const QString &offered : versions) {
        SCOPED_TRACE(offered.toStdString());
        ChangedVersionPresenter presenter;
        presenter.setInstalled("1.0");
        presenter.setOffered(offered);
        // Wherever the split falls, the two parts joined must give back the offered version
        // unescaped; escaping belongs to the styled text alone.
        EXPECT_EQ(presenter.unchangedPart() + presenter.changedPart(), offered);

        // The alias lets each version be set as a property later, so its quotes and brackets need
        // no escaping in the QML source. The plain Text borrows the label's font, which makes the
        // two widths comparable.
        const auto root = harness.create(R"(
            Column {
                property alias offered: version.offered
                ChangedVersion { id: version; objectName: "version"; installed: "1.0" }
                Text { objectName: "plain"; text: version.offered; textFormat: Text.PlainText
                       font: version.label.font }
            })");
        ASSERT_TRUE(root) << test::describe(harness.warnings).toStdString();
        root->setProperty("offered", offered);
        auto *label = child(*root, "version")->property("label").value<QQuickItem *>();
        // Drawn as plain text would draw it: no character taken as markup.
        EXPECT_DOUBLE_EQ(label->implicitWidth(), child(*root, "plain")->implicitWidth());
    }
    // The harness outlives the loop, so this one check covers the warnings of every version above.
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

TEST(ChangedVersion, ANarrowColumnShrinksItTo78PercentBeforeCuttingItShort)
{
    test::FoundationHarness harness;
    const auto root = harness.create(R"(
        Column {
            ChangedVersion { objectName: "natural"; installed: "14.2.1"; offered: "14.3.0-beta.2" }
            ChangedVersion { objectName: "fitting"; installed: "14.2.1"; offered: "14.3.0-beta.2" }
            ChangedVersion { objectName: "cut"; installed: "14.2.1"; offered: "14.3.0-beta.2" }
        })");
    ASSERT_TRUE(root) << test::describe(harness.warnings).toStdString();
    QQuickItem *natural = child(*root, "natural");
    // No width is set on this one, so its implicit width is the measure from which the other two
    // are narrowed.
    const double full = natural->implicitWidth();
    // Guards the ratios below, which would mean nothing if the text had hardly any width.
    ASSERT_GT(full, 50);
    const auto labelOf = [&](const char *name) { return child(*root, name)->property("label").value<QQuickItem *>(); };
    EXPECT_EQ(natural->property("shrink").toDouble(), 1);
    EXPECT_FALSE(labelOf("natural")->property("truncated").toBool());

    // 0.85 lies above the floor of 0.78, so shrinking alone makes the text fit: the factor follows
    // the width and nothing is cut.
    child(*root, "fitting")->setWidth(0.85 * full);
    EXPECT_NEAR(child(*root, "fitting")->property("shrink").toDouble(), 0.85, 0.01);
    EXPECT_FALSE(labelOf("fitting")->property("truncated").toBool());
    EXPECT_EQ(labelOf("fitting")->property("lineCount"), 1);

    // Half the width would need a factor of 0.5, below the floor. Shrinking stops at 0.78, and
    // what still does not fit is cut on the same single line.
    child(*root, "cut")->setWidth(0.5 * full);
    EXPECT_DOUBLE_EQ(child(*root, "cut")->property("shrink").toDouble(), 0.78);
    EXPECT_TRUE(labelOf("cut")->property("truncated").toBool());
    EXPECT_EQ(labelOf("cut")->property("lineCount"), 1);
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

TEST(TagCapsule, ShowsTheTagInCapitalsAtItsFullSize)
{
    test::FoundationHarness harness;
    // The row's width of 10 is less than the capsule's 12 of side padding alone, so a capsule that
    // gave way to its row would fail the width check.
    const auto root = harness.create(R"(
        Row {
            width: 10
            TagCapsule { objectName: "tag"; text: "Beta"; help: "A test version. It installs only when you choose." }
        })");
    ASSERT_TRUE(root) << test::describe(harness.warnings).toStdString();
    QQuickItem *tag = child(*root, "tag");
    QQuickItem *label = nullptr;
    // The label is found by its class, QQuickText being the C++ type behind Text. A child of
    // another class leaves the label found so far in place.
    for (QQuickItem *item : tag->childItems())
        label = item->inherits("QQuickText") ? item : label;
    ASSERT_TRUE(label);
    EXPECT_EQ(label->property("text"), "BETA");
    EXPECT_EQ(label->property("font").value<QFont>().pixelSize(), 10);
    // Padded 6 and 2, however narrow its row.
    EXPECT_EQ(tag->width(), label->implicitWidth() + 12);
    // Two above and two below make the 4, as six on each side make the 12 of the width.
    EXPECT_EQ(tag->height(), label->implicitHeight() + 4);
    // Half the height rounds the ends fully: a capsule 16 high has a radius of 8.
    EXPECT_EQ(tag->property("radius").toDouble(), tag->height() / 2);
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}
