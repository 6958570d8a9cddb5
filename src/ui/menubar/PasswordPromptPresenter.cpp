/*
 * Carries the typed password from the view's field to the single callback that waits for it. The
 * view hands its field over through setField(), the field's length changes keep canContinue()
 * current, and submit() and cancel() both empty the field and end in answer().
 */
#include "ui/menubar/PasswordPromptPresenter.h"

#include "ui/menubar/SecureField.h"

#include <QCoreApplication>

#include <utility>

namespace quillmoss {

PasswordPromptPresenter::PasswordPromptPresenter(QString appName, bool retry, Finish finish, QObject *parent)
    : QObject(parent)
    , m_appName(std::move(appName))
    , m_retry(retry)
    , m_finish(std::move(finish))
{}

// A window closed without an answer leaves nothing typed behind.
PasswordPromptPresenter::~PasswordPromptPresenter()
{
    if (m_field)
        m_field->clear();
}

QString PasswordPromptPresenter::heading() const
{
    return QCoreApplication::translate("Quillmoss", "%1’s installer needs your Mac password.").arg(m_appName);
}

SecureField *PasswordPromptPresenter::field() const
{
    return m_field.data();
}

void PasswordPromptPresenter::setField(SecureField *field)
{
    if (m_field == field)
        return;
    // Once another field, or none, takes its place, edits in the old one must not signal here any
    // more.
    if (m_field)
        disconnect(m_field, nullptr, this, nullptr);
    m_field = field;
    if (field)
        connect(field, &SecureField::lengthChanged, this, &PasswordPromptPresenter::canContinueChanged);
    Q_EMIT fieldChanged();
    Q_EMIT canContinueChanged();
}

bool PasswordPromptPresenter::canContinue() const
{
    // The field is held weakly, so one already destroyed counts as no field.
    return m_field && !m_field->empty();
}

void PasswordPromptPresenter::submit()
{
    if (!canContinue())
        return;
    answer(m_field->takeSecret());
}

void PasswordPromptPresenter::cancel()
{
    if (m_field)
        m_field->clear();
    answer(nullptr);
}

void PasswordPromptPresenter::retranslate()
{
    // heading() translates on each read, so the signal alone makes a bound view fetch it in the
    // new language.
    Q_EMIT headingChanged();
}

void PasswordPromptPresenter::answer(SecretPointer secret)
{
    // Once only: a second press after the answer went finds nobody to hand it to.
    Finish finish = std::exchange(m_finish, nullptr);
    // Running it from a local keeps a cancel that arrives meanwhile from answering again.
    if (finish)
        finish(std::move(secret));
    else if (secret)
        secret->wipe();
}

} // namespace quillmoss
