#pragma once

#include "ScannedSampleMac.h"

#include "app/ApplicationBeep.h"
#include "ui/window/QuestionPresenter.h"
#include "ui/window/ShortcutCenter.h"

#include <QObject>
#include <QVariantList>

#include <memory>

// The shortcuts sheet of the gallery: a row for every keyboard action over a shortcut store of
// its own, one of them recording and one naming the holder of a refused combination; the toast
// of an accepted one; and both questions of the main window about apps of the sample Mac after
// one scan.
class GalleryShortcuts final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList rows READ rows CONSTANT)
    Q_PROPERTY(QObject *shortcuts READ shortcuts CONSTANT)
    Q_PROPERTY(QObject *questions READ questions CONSTANT)
public:
    GalleryShortcuts();
    ~GalleryShortcuts() override;

    // False when the sample could not be made (the reason is on stderr).
    bool isReady() const { return m_questions != nullptr; }
    QVariantList rows() const { return m_rows; }
    QObject *shortcuts() const { return m_shortcuts.get(); }
    QObject *questions() const { return m_questions; }

    // The toast leaves after a while; each picture shows it afresh.
    Q_INVOKABLE void showToast();

private:
    void makeRows();
    void askQuestions();

    ScannedSampleMac m_mac;
    std::unique_ptr<quillmoss::ShortcutCenter> m_shortcuts;
    quillmoss::ApplicationBeep m_beep;
    QVariantList m_rows;
    QString m_toast;
    quillmoss::QuestionPresenter *m_questions = nullptr;
};
