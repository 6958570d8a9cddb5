#include "support/FakeRestoreFallbacks.h"

#include "core/FileTree.h"
#include "platform/BundleCopy.h"
#include "platform/PropertyList.h"

namespace quillmoss::test {

QStringList FakeAppManagementCheck::asked() const
{
    std::lock_guard guard(m_mutex);
    return m_asked;
}

AppManagementCheck::Verdict FakeAppManagementCheck::check(const SystemError &error, const QString &app) const
{
    Q_UNUSED(error)
    std::lock_guard guard(m_mutex);
    m_asked.append(app);
    return verdict;
}

QCoro::Task<Result<void, QString>> FakeHelperBundleReplace::replaceBundle(QString destination, QString source)
{
    const std::optional<PropertyValue> info = PropertyList::readFile(source + QStringLiteral("/Contents/Info.plist"));
    const std::optional<PropertyValue::Dictionary> dictionary = info ? info->asDictionary() : std::nullopt;
    QString identifier;
    if (dictionary) {
        if (const auto found = dictionary->find(QStringLiteral("CFBundleIdentifier")); found != dictionary->end())
            identifier = found->asString().value_or(QString());
    }
    m_calls.append(QStringList{destination, source, identifier});
    if (refuseWith)
        co_return fail(*refuseWith);
    FileTree::removeItem(destination);
    if (const auto copied = BundleCopy::copy(source, destination); !copied)
        co_return fail(copied.error().message());
    co_return Result<void, QString>();
}

} // namespace quillmoss::test
