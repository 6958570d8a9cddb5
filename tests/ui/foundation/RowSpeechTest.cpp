/*
 * Checks how the parts of a row, or two versions, are joined into one text to be spoken.
 */
#include "ui/foundation/RowSpeech.h"

#include <gtest/gtest.h>

using namespace quillmoss;

namespace {

TEST(RowSpeech, APartThatShowsNothingLeavesNoPause)
{
    // Blank parts drop out before the joining, so no doubled comma is left. Inside a part, a run
    // of white space becomes one space.
    struct Case {
        QStringList parts;
        QString spoken;
    };
    const QList<Case> cases = {
        {{"Mapmaker", "3.1 → 3.3", "Download"}, "Mapmaker, 3.1 → 3.3, Download"},
        {{"Mapmaker", "", "Download"}, "Mapmaker, Download"},
        {{"", "  ", "Mapmaker"}, "Mapmaker"},
        // A message that wraps is read as one line.
        {{"Notes", "Disk\n  full "}, "Notes, Disk full"},
        {{}, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RowSpeech::spoken(c.parts), c.spoken) << c.parts.join('|').toStdString();
}

TEST(RowSpeech, TwoVersionsReadAsOneChange)
{
    struct Case {
        QString from, to, spoken;
    };
    // The arrow appears only when both versions are there and differ; otherwise the one that is
    // there stands alone. Spaces around a version do not count.
    const QList<Case> cases = {
        {"2.1", "2.2", "2.1 → 2.2"},    {"", "2.2", "2.2"}, {"2.1", "", "2.1"}, {"2.2", "2.2", "2.2"},
        {" 2.1 ", "2.2 ", "2.1 → 2.2"}, {"", "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RowSpeech::versionChange(c.from, c.to), c.spoken)
            << c.from.toStdString() << " / " << c.to.toStdString();
}

} // namespace
