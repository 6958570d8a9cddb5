#pragma once

#include "platform/LoginItem.h"
#include "platform/UrlOpener.h"

#include <QList>
#include <QSet>
#include <QStringList>

namespace quillmoss::test {

// A login item whose status the test sets; it counts the calls made to it.
class FakeLoginItem final : public LoginItem
{
public:
    Status current = Status::notRegistered;
    bool refuses = false;
    int registerCalls = 0;
    int unregisterCalls = 0;

    Status status() const override { return current; }
    bool registerItem() override;
    bool unregisterItem() override;
};

// Records the URLs it is asked to open; opens those whose text is in `opens`.
class RecordingUrlOpener final : public UrlOpener
{
public:
    QSet<QString> opens;
    QStringList asked;

    QCoro::Task<bool> open(QUrl url) override;
};

} // namespace quillmoss::test
