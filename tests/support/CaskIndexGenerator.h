#pragma once

#include <QByteArray>
#include <QString>

namespace quillmoss::test {

// A synthetic cask index shaped like Homebrew's published one: by default about 7,500 casks
// and 19 MB, with macOS and processor variations, renamed and relative app paths, package
// and script installers, deprecated and disabled casks with their reason codes, "@" variant
// tokens, "latest" versions and uninstall/zap stanzas of every shape. The same arguments
// always give the same bytes.
class CaskIndexGenerator
{
public:
    static constexpr int defaultCaskCount = 7'500;

    explicit CaskIndexGenerator(int caskCount = defaultCaskCount, unsigned seed = 1);

    QByteArray document() const;

    // The token of cask `index` (0-based), so a test can look one up.
    static QString token(int index);

private:
    int m_caskCount;
    unsigned m_seed;
};

} // namespace quillmoss::test
