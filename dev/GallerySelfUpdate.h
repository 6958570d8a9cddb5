#pragma once

#include "app/AppcastUpdateFramework.h"
#include "app/SelfUpdateWindow.h"
#include "core/NetworkHttpClient.h"
#include "feeds/FeedSession.h"
#include "platform/SystemFacts.h"
#include "platform/UserDefaults.h"
#include "support/SampleFeeds.h"

#include <QString>
#include <QVariantList>

#include <memory>
#include <vector>

// The states of the program's own update window for the gallery, as checks of the sample
// Mac's own Quillmoss against its served feed leave them: an offer, no update, a feed that
// cannot be read; and what the window shows before and while it acts.
class GallerySelfUpdate
{
public:
    // The sample is written under `folder`.
    explicit GallerySelfUpdate(const QString &folder);
    GallerySelfUpdate(const GallerySelfUpdate &) = delete;
    GallerySelfUpdate &operator=(const GallerySelfUpdate &) = delete;
    ~GallerySelfUpdate();

    // The windows, as objects for the sheet; empty when the sample could not be made.
    QVariantList windows() const;

private:
    quillmoss::SelfUpdateWindow &check(quillmoss::OwnBundle own);

    quillmoss::test::SampleFeeds m_feeds;
    quillmoss::NetworkHttpClient m_http;
    quillmoss::SystemFacts m_facts;
    quillmoss::FeedSession m_session;
    std::unique_ptr<quillmoss::UserDefaults> m_defaults;
    std::vector<std::unique_ptr<quillmoss::AppcastUpdateFramework>> m_frameworks;
    std::vector<std::unique_ptr<quillmoss::SelfUpdateWindow>> m_drawn;
    QVariantList m_windows;
};
