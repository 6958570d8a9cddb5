#pragma once

#include <QByteArray>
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
// the one the Mac was written with. Nothing when it cannot be built.
std::optional<SampleDownload> sampleAppcastUpdate(const SampleMac &mac, const QUrl &feedOrigin);

} // namespace quillmoss::test
