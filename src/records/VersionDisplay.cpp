#include "records/VersionDisplay.h"

#include "core/VersionComparator.h"

#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <vector>

namespace quillmoss {

namespace {

// The user-perceived characters of a text, each also in its composed form for comparing.
struct Grapheme {
    QString text;
    QString composed;
};

std::vector<Grapheme> graphemes(const QString &text)
{
    std::vector<Grapheme> out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (end <= start)
            continue;
        const QString piece = text.mid(start, end - start);
        out.push_back({piece, piece.normalized(QString::NormalizationForm_C)});
        start = end;
    }
    return out;
}

bool isSeparator(const Grapheme &character)
{
    return character.composed.size() == 1
           && std::ranges::find(versionSeparators, character.composed.front().unicode()) != versionSeparators.end();
}

} // namespace

QString displayVersion(const QString &shortVersion, const std::optional<QString> &buildVersion)
{
    QString shown = VersionComparator::normalized(shortVersion);
    if (shown.isEmpty())
        shown = shortVersion;
    if (buildVersion && !buildVersion->isEmpty() && *buildVersion != shortVersion && *buildVersion != shown)
        return shown + QStringLiteral(" (") + *buildVersion + u')';
    return shown;
}

QString dropTrailingZeros(const QString &version)
{
    QStringList pieces = version.split(u'.', Qt::SkipEmptyParts);
    while (pieces.size() > 1 && pieces.last() == QStringLiteral("0"))
        pieces.removeLast();
    return pieces.join(u'.');
}

VersionChange splitVersionChange(const QString &reference, const QString &shown)
{
    if (reference.normalized(QString::NormalizationForm_C) == shown.normalized(QString::NormalizationForm_C))
        return {shown, QString()};

    const std::vector<Grapheme> old = graphemes(reference);
    const std::vector<Grapheme> now = graphemes(shown);
    std::size_t common = 0;
    while (common < old.size() && common < now.size() && old[common].composed == now[common].composed)
        ++common;

    std::size_t cut = 0;
    if (common == old.size() && common < now.size() && isSeparator(now[common])) {
        cut = common + 1;
    } else {
        for (std::size_t i = common; i > 0; --i) {
            if (isSeparator(now[i - 1])) {
                cut = i;
                break;
            }
        }
    }

    VersionChange change;
    for (std::size_t i = 0; i < now.size(); ++i)
        (i < cut ? change.unchanged : change.changed) += now[i].text;
    return change;
}

} // namespace quillmoss
