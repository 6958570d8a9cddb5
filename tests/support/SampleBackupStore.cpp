#include "support/SampleBackupStore.h"

#include "support/BackupStoreBuilder.h"
#include "support/TestFiles.h"

#include <QColor>

namespace quillmoss::test {

bool writeSampleBackupStore(const QString &root, const QDateTime &now)
{
    using std::chrono::hours;
    using std::chrono::minutes;
    constexpr hours day{24};
    BackupStoreBuilder store(root, now);
    const auto at = [&store](minutes age) { return Timestamp::fromDateTime(store.ago(age)); };

    const QString notekeeper = QStringLiteral("com.example.notekeeper");
    const QString kept = store.kept(notekeeper, QStringLiteral("0.9"), hours(5), QStringLiteral("notes.db"));
    bool ok = writeFile(kept.chopped(4) + QStringLiteral(".settings/com.example.notekeeper.plist"), "<plist/>");
    store.kept(notekeeper, QStringLiteral("0.8"), 9 * day);
    store.forward(notekeeper, QStringLiteral("1.1"), 2 * day);

    const QString clipper = QStringLiteral("com.example.clipper");
    store.kept(clipper, QStringLiteral("1.9 (190)"), 3 * day, QStringLiteral("clips.sqlite"));

    const QString kitchen = QStringLiteral("com.example.kitchen");
    store.kept(kitchen, QStringLiteral("1.0"), 12 * day, QStringLiteral("recipes.db"));
    store.sidecar(kitchen,
                  {QStringLiteral("Kitchen"), QStringLiteral("Kitchen.app"), at(10 * day), at(day), std::nullopt});

    const QString oldpaint = QStringLiteral("com.example.oldpaint");
    store.kept(oldpaint, QStringLiteral("4.2"), 20 * day);
    store.sidecar(oldpaint, {QStringLiteral("Oldpaint"), QStringLiteral("Oldpaint.app"), at(6 * day), std::nullopt,
                             std::nullopt});
    store.keptIcon(oldpaint, qRgb(214, 92, 60));

    store.snapshot(QStringLiteral("com.example.podcaster"), QStringLiteral("3.9"), 4 * day,
                   QStringLiteral("episodes.db"));
    return ok && store.ok();
}

} // namespace quillmoss::test
