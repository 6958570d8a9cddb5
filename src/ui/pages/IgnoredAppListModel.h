#pragma once

#include "ui/foundation/KeyedListModel.h"

#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// Apps the Ignored page lists, set aside or with a skipped version, one row per app.
class IgnoredAppListModel : public quillmoss::KeyedListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its page")

public:
    enum Role {
        AppIdRole = Qt::UserRole + 1,
        NameRole,
        BundleIdRole,
        IconPathRole,
        InstalledVersionRole,
        SkippedTextRole,
    };

    struct App {
        // The record's id.
        QString id;
        QString name;
        QString bundleId;
        QString iconPath;
        QString installedVersion;
        // "skipped 2.0"; empty for an app set aside.
        QString skippedText;

        friend bool operator==(const App &, const App &) = default;
    };

    using KeyedListModel::KeyedListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<App> &apps() const { return m_apps; }
    void setApps(const QList<App> &apps);

private:
    QList<App> m_apps;
};

} // namespace quillmoss
