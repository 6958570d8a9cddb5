#pragma once

#include "ScannedSampleMac.h"

#include "core/HttpClient.h"
#include "platform/FileChooser.h"
#include "ui/menubar/RandomSource.h"
#include "ui/menubar/ReportSheetPresenter.h"
#include "ui/settings/SupportFeedbackPresenter.h"

#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>
#include <vector>

// The report and support sheets' parts: the problem report for an app of the scanned sample
// Mac as a fresh form, with its facts open, after a refused send and after a sent one; the
// support form fresh and with attachments after a send. Their requests go to a server in
// this process that answers at once; nothing leaves the machine.
class GalleryReport
{
public:
    GalleryReport();
    GalleryReport(const GalleryReport &) = delete;
    GalleryReport &operator=(const GalleryReport &) = delete;
    ~GalleryReport();

    // False when the sample could not be made (the reason is on stderr).
    bool isReady() const { return !m_sheets.empty(); }
    QVariantMap reportInitial() const;
    QVariantMap supportInitial() const;

    // Answers every request with the status it is set to.
    class Answering;

private:
    quillmoss::ReportSheetPresenter *makeSheet(int status);

    ScannedSampleMac m_mac;
    std::unique_ptr<Answering> m_refusing;
    std::unique_ptr<Answering> m_accepting;
    std::unique_ptr<quillmoss::RandomSource> m_random;
    std::unique_ptr<quillmoss::FileChooser> m_chooser;
    QTemporaryDir m_files;
    std::vector<std::unique_ptr<quillmoss::ReportSheetPresenter>> m_sheets;
    std::unique_ptr<quillmoss::SupportFeedbackPresenter> m_freshForm;
    std::unique_ptr<quillmoss::SupportFeedbackPresenter> m_sentForm;
    std::unique_ptr<quillmoss::SupportFeedbackPresenter> m_attachingForm;
};
