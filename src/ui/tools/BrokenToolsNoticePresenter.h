#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

class QuillmossModel;
class ToolCenter;

// The notice over the tool cards while Homebrew tools have lost a library: the Fix button's
// title and state and the sentence that names the tools.
class BrokenToolsNoticePresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the page's presenter")
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString detail READ detail NOTIFY detailChanged)
    Q_PROPERTY(bool fixEnabled READ fixEnabled NOTIFY fixEnabledChanged)

public:
    // Both must outlive it; the model gives the app locale of the list of names.
    BrokenToolsNoticePresenter(ToolCenter &center, const QuillmossModel &model, QObject *parent = nullptr);

    QString title() const;
    QString detail() const;
    bool fixEnabled() const;

    Q_INVOKABLE void fix();

Q_SIGNALS:
    void titleChanged();
    void detailChanged();
    void fixEnabledChanged();

private:
    ToolCenter &m_center;
    const QuillmossModel &m_model;
};

} // namespace quillmoss
