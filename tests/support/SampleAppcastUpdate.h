#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace quillmoss::test {

struct SampleMac;

// A download the sample's feed server hands out in full.
struct SampleDownload {
    // Its path on the feed server.
    QString path;
    QByteArray body;
};

// The update the appcast of the sample's Notekeeper (1.0 in /Applications) offers: a zip of
// "Notekeeper.app" 2.1, sealed by the same developer and team as the installed copy, at the
// path the appcast names. The seal needs the trust store of the written `mac`; `feedOrigin` is
// the one the Mac was written with. Nothing when it cannot be built. With `otherTeam`, the
// release is sealed by that team instead, as a download an update must refuse.
std::optional<SampleDownload> sampleAppcastUpdate(const SampleMac &mac, const QUrl &feedOrigin,
                                                  const std::optional<QString> &otherTeam = std::nullopt);

// An appcast of this program with one release, `version` (build `build`), downloaded from
// `download` of `length` bytes and signed with `edSignature` when given.
QByteArray quillmossAppcast(const QString &version, const QString &build, const QUrl &download,
                            const std::optional<QString> &edSignature, qint64 length);

// The feed of the sample's own Quillmoss (1.5.2) and what it offers: 1.5.3, a zip of a
// Quillmoss.app sealed by the same developer and team, signed with the key the installed copy
// names. The feed first, then the zip, at the paths the feed and the installed copy name.
// Nothing when it cannot be built.
std::optional<QList<SampleDownload>> sampleQuillmossUpdate(const SampleMac &mac, const QUrl &feedOrigin);

} // namespace quillmoss::test
