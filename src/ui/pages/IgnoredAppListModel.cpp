/*
 * Serves a flat list of app rows to QML, with one role for each field of a row. The owner replaces
 * the whole list through setApps(), and views read it back through roleNames() and data().
 */
#include "ui/pages/IgnoredAppListModel.h"

namespace quillmoss {

int IgnoredAppListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_apps.size());
}

QHash<int, QByteArray> IgnoredAppListModel::roleNames() const
{
    return {{AppIdRole, "appId"},
            {NameRole, "name"},
            {BundleIdRole, "bundleId"},
            {IconPathRole, "iconPath"},
            {InstalledVersionRole, "installedVersion"},
            {SkippedTextRole, "skippedText"}};
}

QVariant IgnoredAppListModel::data(const QModelIndex &index, int role) const
{
    // Turns away invalid indexes, rows past the end and indexes with a parent, so at() below is
    // only given a row the list has.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const App &app = m_apps.at(index.row());
    switch (role) {
    case AppIdRole:
        return app.id;
    case NameRole:
        return app.name;
    case BundleIdRole:
        return app.bundleId;
    case IconPathRole:
        return app.iconPath;
    case InstalledVersionRole:
        return app.installedVersion;
    case SkippedTextRole:
        return app.skippedText;
    default:
        return {};
    }
}

void IgnoredAppListModel::setApps(const QList<App> &apps)
{
    follow(m_apps, apps);
}

} // namespace quillmoss
