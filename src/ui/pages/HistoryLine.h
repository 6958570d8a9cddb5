#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// A small symbol of a History row's status line and the words of its bubble. Colours name
// palette entries ("accent", "inkSecondary" …); no fill draws it bare, no symbol draws nothing.
struct HistoryGlyph {
    Q_GADGET
    QML_VALUE_TYPE(historyGlyph)
    Q_PROPERTY(QString symbol MEMBER symbol)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString tint MEMBER tint)
    Q_PROPERTY(QString fill MEMBER fill)

public:
    QString symbol;
    QString label;
    QString tint;
    QString fill;

    friend bool operator==(const HistoryGlyph &, const HistoryGlyph &) = default;
};

// The outcome's words after its glyph: a version change, a value, or a sentence, with the accent
// pointer after it where the row has one ("See why", "See which weren’t").
struct HistoryOutcome {
    Q_GADGET
    QML_VALUE_TYPE(historyOutcome)
    Q_PROPERTY(bool versionChange READ versionChange)
    Q_PROPERTY(bool value READ value)
    Q_PROPERTY(bool sentence READ sentence)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString from MEMBER from)
    Q_PROPERTY(QString color MEMBER color)
    Q_PROPERTY(QString pointer MEMBER pointer)

public:
    enum class Form { versionChange, value, sentence };
    Form form = Form::sentence;
    QString text; // the value or the sentence; the new version of a change
    QString from; // the old version of a change
    QString color = QStringLiteral("ink");
    QString pointer;

    bool versionChange() const { return form == Form::versionChange; }
    bool value() const { return form == Form::value; }
    bool sentence() const { return form == Form::sentence; }

    friend bool operator==(const HistoryOutcome &, const HistoryOutcome &) = default;
};

// What one History row draws of its entry.
struct HistoryLine {
    Q_GADGET
    QML_VALUE_TYPE(historyLine)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(bool removed MEMBER removed)
    Q_PROPERTY(QString iconPath MEMBER iconPath)
    Q_PROPERTY(QString placeholderSymbol MEMBER placeholderSymbol)
    Q_PROPERTY(quillmoss::HistoryGlyph glyph MEMBER glyph)
    Q_PROPERTY(quillmoss::HistoryOutcome outcome MEMBER outcome)
    Q_PROPERTY(quillmoss::HistoryGlyph verification MEMBER verification)
    Q_PROPERTY(quillmoss::HistoryGlyph trigger MEMBER trigger)
    Q_PROPERTY(quillmoss::HistoryGlyph note MEMBER note)
    Q_PROPERTY(QString detail MEMBER detail)
    Q_PROPERTY(QString time MEMBER time)
    Q_PROPERTY(QString hint MEMBER hint)
    Q_PROPERTY(bool expanded MEMBER expanded)
    Q_PROPERTY(bool hasMenu MEMBER hasMenu)

public:
    // The history entry's id.
    QString id;
    QString title;
    // An app or data entry whose app is found nowhere.
    bool removed = false;
    // The app where it is now; empty when it is not found.
    QString iconPath;
    // What stands for the app when it is not found.
    QString placeholderSymbol;
    HistoryGlyph glyph;
    HistoryOutcome outcome;
    // The marks after the outcome; those without a symbol are not drawn.
    HistoryGlyph verification;
    HistoryGlyph trigger;
    HistoryGlyph note;
    QString detail;
    QString time;
    QString hint;
    bool expanded = false;
    bool hasMenu = false;

    friend bool operator==(const HistoryLine &, const HistoryLine &) = default;
};

} // namespace quillmoss
