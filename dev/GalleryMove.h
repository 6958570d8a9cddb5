#pragma once

#include "app/AppWiring.h"
#include "move/MoveCenter.h"
#include "support/RecordingNotificationCenter.h"
#include "support/SampleFeeds.h"
#include "support/SampleMac.h"

#include <QObject>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

// The move import's sheet and pill over the sample Mac's own export: the file under review on
// a Mac that has only some of its apps, an import running, one ended with a failure, and the
// pill of a running and of a failed import. Each state has a move centre of its own.
class GalleryMove
{
public:
    GalleryMove();
    GalleryMove(const GalleryMove &) = delete;
    GalleryMove &operator=(const GalleryMove &) = delete;
    ~GalleryMove();

    // False when the sample could not be made or exported (the reason is on stderr).
    bool isReady() const { return !m_presenters.empty(); }
    QVariantMap initial() const;

private:
    quillmoss::MoveCenter &newCenter(const quillmoss::MoveFile &file);

    QTemporaryDir m_folder;
    quillmoss::test::SampleFeeds m_feeds;
    std::optional<quillmoss::test::SampleMac> m_sample;
    quillmoss::test::RecordingNotificationCenter m_notifications;
    std::unique_ptr<quillmoss::AppWiring> m_wiring;
    std::vector<std::unique_ptr<quillmoss::MoveCenter>> m_centers;
    std::vector<std::unique_ptr<QObject>> m_presenters;
};
