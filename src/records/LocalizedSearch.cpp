#include "records/LocalizedSearch.h"

#include <unicode/ucol.h>
#include <unicode/usearch.h>

namespace quillmoss {

struct LocalizedSearch::Engine {
    UCollator *collator = nullptr;
    UStringSearch *search = nullptr;

    ~Engine()
    {
        if (search)
            usearch_close(search);
        if (collator)
            ucol_close(collator);
    }
};

namespace {

const UChar *utf16(const QString &text)
{
    return reinterpret_cast<const UChar *>(text.utf16());
}

// ICU names locales with underscores and takes the script from the name as Qt writes it.
QByteArray icuName(const QLocale &locale)
{
    return locale.name().toUtf8();
}

} // namespace

LocalizedSearch::LocalizedSearch(const QString &query, const QLocale &locale, SearchStrength strength)
    : m_query(query)
    , m_engine(std::make_unique<Engine>())
{
    if (m_query.isEmpty())
        return;
    UErrorCode status = U_ZERO_ERROR;
    m_engine->collator = ucol_open(icuName(locale).constData(), &status);
    if (U_FAILURE(status))
        return;
    ucol_setStrength(m_engine->collator, strength == SearchStrength::primary ? UCOL_PRIMARY : UCOL_SECONDARY);
    // The text is set before each search; a placeholder keeps ICU from refusing an empty one.
    static const UChar placeholder[] = {u' '};
    m_engine->search = usearch_openFromCollator(utf16(m_query), int32_t(m_query.size()), placeholder, 1,
                                                m_engine->collator, nullptr, &status);
    if (U_FAILURE(status))
        m_engine->search = nullptr;
}

LocalizedSearch::~LocalizedSearch() = default;

bool LocalizedSearch::isIn(const QString &text) const
{
    if (!m_engine->search || text.isEmpty())
        return false;
    UErrorCode status = U_ZERO_ERROR;
    usearch_setText(m_engine->search, utf16(text), int32_t(text.size()), &status);
    if (U_FAILURE(status))
        return false;
    const int32_t found = usearch_first(m_engine->search, &status);
    return U_SUCCESS(status) && found != USEARCH_DONE;
}

bool localizedContains(const QString &text, const QString &query, const QLocale &locale, SearchStrength strength)
{
    return LocalizedSearch(query, locale, strength).isIn(text);
}

} // namespace quillmoss
