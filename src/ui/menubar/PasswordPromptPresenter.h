#pragma once

#include "installer/Secret.h"
#include "ui/menubar/SecureField.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace quillmoss {

// The administrator-password window's rules: its heading, whether it shows the refusal line,
// when "Continue" may be pressed, and its two answers. The answer (a Secret, or null for a
// cancel) goes to `finish` once; the field is wiped either way.
class PasswordPromptPresenter final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the password prompt")
    Q_PROPERTY(QString appName READ appName CONSTANT)
    Q_PROPERTY(QString heading READ heading NOTIFY headingChanged)
    Q_PROPERTY(bool retry READ retry CONSTANT)
    // The window's field, set by the view.
    Q_PROPERTY(quillmoss::SecureField *field READ field WRITE setField NOTIFY fieldChanged)
    Q_PROPERTY(bool canContinue READ canContinue NOTIFY canContinueChanged)
public:
    using Finish = std::function<void(SecretPointer)>;

    PasswordPromptPresenter(QString appName, bool retry, Finish finish, QObject *parent = nullptr);
    ~PasswordPromptPresenter() override;

    QString appName() const { return m_appName; }
    QString heading() const;
    bool retry() const { return m_retry; }
    SecureField *field() const;
    void setField(SecureField *field);
    bool canContinue() const;

    // Hands the typed password on and wipes the field; nothing while the field is empty.
    Q_INVOKABLE void submit();
    // Wipes the field and answers nothing.
    Q_INVOKABLE void cancel();
    // The texts follow the app language.
    void retranslate();

Q_SIGNALS:
    void headingChanged();
    void fieldChanged();
    void canContinueChanged();

private:
    void answer(SecretPointer secret);

    QString m_appName;
    bool m_retry;
    Finish m_finish;
    QPointer<SecureField> m_field;
};

} // namespace quillmoss
