#include "download/DownloadLedger.h"
#include "support/Printers.h"

#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace quillmoss;
using namespace Qt::StringLiterals;

TEST(DownloadLedger, TakeRemovesOnlyThatAppsEntry)
{
    DownloadLedger ledger;
    const DownloadLedger::Record foo{QUrl(u"https://example.com/Foo.zip"_s), QString(64, u'f')};
    const DownloadLedger::Record bar{QUrl(u"https://example.com/Bar.zip"_s), std::nullopt};
    ledger.store(u"com.example.Foo"_s, {QUrl(u"https://example.com/Foo-old.zip"_s), std::nullopt});
    ledger.store(u"com.example.Foo"_s, foo);
    ledger.store(u"com.example.Bar"_s, bar);

    EXPECT_EQ(ledger.take(u"com.example.Baz"_s), std::nullopt);
    EXPECT_EQ(ledger.take(u"com.example.Foo"_s), foo);
    EXPECT_EQ(ledger.take(u"com.example.Foo"_s), std::nullopt);
    EXPECT_EQ(ledger.take(u"com.example.Bar"_s), bar);
}

TEST(DownloadLedger, ConcurrentJobsKeepTheirOwnEntries)
{
    DownloadLedger ledger;
    constexpr int jobs = 8;
    constexpr int rounds = 2000;
    std::vector<std::unique_ptr<QThread>> threads;
    std::vector<int> found(jobs, 0);
    for (int job = 0; job < jobs; ++job) {
        threads.emplace_back(QThread::create([&ledger, &found, job] {
            const QString id = u"com.example.App"_s + QString::number(job);
            for (int round = 0; round < rounds; ++round) {
                const DownloadLedger::Record record{QUrl(u"https://example.com/%1/%2"_s.arg(job).arg(round)), id};
                ledger.store(id, record);
                if (ledger.take(id) == record)
                    ++found[static_cast<std::size_t>(job)];
            }
        }));
        threads.back()->start();
    }
    for (auto &thread : threads)
        thread->wait();
    for (int job = 0; job < jobs; ++job)
        EXPECT_EQ(found[static_cast<std::size_t>(job)], rounds) << job;
}
