#include "platform/PlistUserDefaults.h"

#include "core/AtomicFile.h"
#include "platform/PlatformLog.h"
#include "platform/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QRegularExpression>

namespace quillmoss {

namespace {

// Leaves room in a 255-byte file name for ".plist" and the moved-aside suffix.
constexpr qsizetype kMaxDomainBytes = 200;
constexpr int kMaxMovedAside = 100;

const QString kAppleLanguages = QStringLiteral("AppleLanguages");

// "de_DE.UTF-8@euro" -> "de-DE"; empty for the C locale and for anything that is no tag.
QString languageTag(QStringView locale)
{
    const qsizetype end = [&] {
        const qsizetype dot = locale.indexOf(u'.');
        const qsizetype at = locale.indexOf(u'@');
        if (dot < 0)
            return at;
        return at < 0 ? dot : std::min(dot, at);
    }();
    QString tag = (end < 0 ? locale : locale.left(end)).toString();
    if (tag == QLatin1String("C") || tag == QLatin1String("POSIX"))
        return {};
    tag.replace(u'_', u'-');
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z]{2,8}(-[A-Za-z0-9]{1,8})*$"));
    return valid.match(tag).hasMatch() ? tag : QString();
}

// The languages the locale environment asks for, most preferred first.
QStringList languagesFromEnvironment()
{
    QStringList languages;
    const QString languageList = qEnvironmentVariable("LANGUAGE");
    for (const QStringView entry : QStringView(languageList).split(u':')) {
        const QString tag = languageTag(entry);
        if (!tag.isEmpty() && !languages.contains(tag))
            languages.append(tag);
    }
    if (!languages.isEmpty())
        return languages;
    // The first one set decides, as for the C library: LC_ALL=C means no language even when LANG names one.
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (value.isEmpty())
            continue;
        const QString tag = languageTag(value);
        return tag.isEmpty() ? QStringList() : QStringList{tag};
    }
    return {};
}

bool existsOnDisk(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Keeps an unreadable file for whoever wants to look at it; never replaces an earlier one.
bool moveAside(const QString &path)
{
    for (int attempt = 1; attempt <= kMaxMovedAside; ++attempt) {
        QString target = path + QStringLiteral(".unreadable");
        if (attempt > 1)
            target += u'-' + QString::number(attempt);
        if (existsOnDisk(target))
            continue;
        if (QFile::rename(path, target)) {
            qCWarning(lcPlatform) << "moved the unreadable" << path << "aside to" << target;
            return true;
        }
        break;
    }
    qCWarning(lcPlatform) << "could not move the unreadable" << path << "aside; its domain stays read-only";
    return false;
}

} // namespace

bool PlistUserDefaults::isValidDomain(const QString &domain)
{
    return !domain.isEmpty() && !domain.startsWith(u'.') && !domain.contains(u'/') && !domain.contains(QChar(0))
           && domain.toUtf8().size() <= kMaxDomainBytes;
}

PlistUserDefaults::PlistUserDefaults(QString domain, QString filePath, bool writable)
    : m_domain(std::move(domain))
    , m_filePath(std::move(filePath))
    , m_writable(writable)
{}

std::unique_ptr<PlistUserDefaults> PlistUserDefaults::open(const QString &folder, const QString &domain, Access access,
                                                           SerialFileWriter::WriteFile writeFile)
{
    if (!isValidDomain(domain) || folder.isEmpty()) {
        qCWarning(lcPlatform) << "refused the defaults domain" << domain << "in" << folder;
        return std::unique_ptr<PlistUserDefaults>(new PlistUserDefaults(domain, QString(), false));
    }
    const QString path = QDir(folder).filePath(domain + QStringLiteral(".plist"));
    std::unique_ptr<PlistUserDefaults> store(new PlistUserDefaults(domain, path, access == Access::ReadWrite));
    store->load(access);
    if (store->m_writable)
        store->startWriter(std::move(writeFile));
    return store;
}

PlistUserDefaults::~PlistUserDefaults()
{
    // Nothing handed over is lost, and the store can still hear of a failure while it waits.
    flush();
    m_writer.reset();
}

void PlistUserDefaults::startWriter(SerialFileWriter::WriteFile writeFile)
{
    m_writer = writeFile ? std::make_unique<SerialFileWriter>(m_filePath, std::move(writeFile))
                         : std::make_unique<SerialFileWriter>(m_filePath, AtomicFile::Folder::Create);
    // Logged on the writer's thread, so that a failure while the store closes is still told.
    QObject::connect(
        m_writer.get(), &SerialFileWriter::writeFailed, m_writer.get(),
        [this](const FileError &error) {
            // Names the domain and the file, never a value: settings can hold secrets.
            qCWarning(lcPlatform) << "could not save the settings of" << m_domain << "-" << error.message();
            // Heard on the store's thread; dropped if the store is gone by then.
            QMetaObject::invokeMethod(
                this, [this] { Q_EMIT writeFailed(m_filePath); }, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

void PlistUserDefaults::submitContents()
{
    // Qt's containers share their data; the copy costs nothing until the next change.
    m_writer->submit([contents = m_contents, path = m_filePath]() -> Result<QByteArray, FileError> {
        auto bytes = PropertyList::write(PropertyValue(contents), PropertyList::Format::Binary);
        if (!bytes)
            return fail(FileError{path, QStringLiteral("the settings cannot be written as a property list")});
        return std::move(*bytes);
    });
}

std::unique_ptr<PlistUserDefaults> PlistUserDefaults::openGlobal(const QString &folder)
{
    const QString path =
        folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral(".GlobalPreferences.plist"));
    std::unique_ptr<PlistUserDefaults> store(new PlistUserDefaults(QStringLiteral("NSGlobalDomain"), path, false));
    if (!path.isEmpty())
        store->load(Access::ReadOnly);
    const QStringList languages = languagesFromEnvironment();
    if (!languages.isEmpty()) {
        PropertyValue::Array array;
        for (const QString &language : languages)
            array.append(language);
        store->m_fallbacks.insert(kAppleLanguages, array);
    }
    return store;
}

void PlistUserDefaults::load(Access access)
{
    if (!existsOnDisk(m_filePath))
        return;
    const auto document = PropertyList::readFile(m_filePath);
    if (document) {
        if (auto contents = document->asDictionary()) {
            m_contents = std::move(*contents);
            return;
        }
    }
    qCWarning(lcPlatform) << m_filePath << "is no readable property list of settings";
    // Someone else's file is theirs to repair; ours is kept aside so a change cannot destroy it.
    if (access == Access::ReadWrite && !moveAside(m_filePath))
        m_writable = false;
}

std::optional<PropertyValue> PlistUserDefaults::value(const QString &key) const
{
    if (const auto it = m_contents.constFind(key); it != m_contents.constEnd())
        return *it;
    if (const auto it = m_fallbacks.constFind(key); it != m_fallbacks.constEnd())
        return *it;
    return std::nullopt;
}

QStringList PlistUserDefaults::keys() const
{
    QStringList keys = m_contents.keys();
    for (const QString &key : m_fallbacks.keys()) {
        if (!m_contents.contains(key))
            keys.append(key);
    }
    keys.sort();
    return keys;
}

bool PlistUserDefaults::storeValue(const QString &key, const PropertyValue &value)
{
    return storeValues({{key, value}});
}

bool PlistUserDefaults::storeValues(const PropertyValue::Dictionary &values)
{
    if (!m_writable)
        return false;
    PropertyValue::Dictionary changed = m_contents;
    bool differs = false;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // The store already holds it: writing it again would only cost the flush.
        const auto stored = changed.constFind(it.key());
        if (stored != changed.cend() && *stored == it.value())
            continue;
        changed.insert(it.key(), it.value());
        differs = true;
    }
    if (!differs)
        return true;
    if (!canHold(values))
        return false;
    keep(std::move(changed));
    return true;
}

bool PlistUserDefaults::removeValue(const QString &key)
{
    if (!m_writable)
        return false;
    if (!m_contents.contains(key))
        return true;
    PropertyValue::Dictionary changed = m_contents;
    changed.remove(key);
    keep(std::move(changed));
    return true;
}

bool PlistUserDefaults::flush()
{
    if (!m_writer || m_writer->flush())
        return true;
    // The last write failed: a flush is the last chance before the program ends.
    submitContents();
    return bool(m_writer->flush());
}

bool PlistUserDefaults::canHold(const PropertyValue::Dictionary &values) const
{
    // Only the change is encoded here: the whole domain is encoded by the writer.
    if (PropertyList::write(PropertyValue(values), PropertyList::Format::Binary))
        return true;
    qCWarning(lcPlatform) << "a setting of" << m_domain << "cannot be written as a property list";
    return false;
}

void PlistUserDefaults::keep(PropertyValue::Dictionary contents)
{
    m_contents = std::move(contents);
    submitContents();
}

} // namespace quillmoss
