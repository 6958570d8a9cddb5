#include "platform/CodeRequirement.h"

#include <QList>

namespace quillmoss {

namespace {

struct Token {
    enum class Kind { word, string, symbol };
    Kind kind;
    QString text;
};

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'.' || c == u'_' || c == u'-';
}

std::optional<QList<Token>> tokenize(const QString &text)
{
    QList<Token> tokens;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
            ++i;
        } else if (c == u'"') {
            QString value;
            for (++i;; ++i) {
                if (i >= text.size())
                    return std::nullopt; // unterminated string
                if (text[i] == u'"')
                    break;
                if (text[i] == u'\\' && ++i >= text.size())
                    return std::nullopt;
                value += text[i];
            }
            ++i;
            tokens.append({Token::Kind::string, value});
        } else if (QStringLiteral("()[]=!").contains(c)) {
            tokens.append({Token::Kind::symbol, QString(c)});
            ++i;
        } else if (isWordChar(c)) {
            const qsizetype start = i;
            while (i < text.size() && isWordChar(text[i]))
                ++i;
            tokens.append({Token::Kind::word, text.mid(start, i - start)});
        } else {
            return std::nullopt;
        }
    }
    return tokens;
}

using Predicate = CodeRequirement::Predicate;

class Parser
{
public:
    explicit Parser(QList<Token> tokens)
        : m_tokens(std::move(tokens))
    {}

    std::optional<Predicate> parseAll()
    {
        auto predicate = parseOr();
        if (!predicate || m_next != m_tokens.size())
            return std::nullopt;
        return predicate;
    }

private:
    bool accept(Token::Kind kind, const QString &text)
    {
        if (m_next < m_tokens.size() && m_tokens[m_next].kind == kind && m_tokens[m_next].text == text) {
            ++m_next;
            return true;
        }
        return false;
    }
    bool acceptWord(const QString &text) { return accept(Token::Kind::word, text); }
    bool acceptSymbol(const QString &text) { return accept(Token::Kind::symbol, text); }

    // A quoted string or a bare word (bare identifiers are allowed, keywords are not values).
    std::optional<QString> value()
    {
        if (m_next >= m_tokens.size() || m_tokens[m_next].kind == Token::Kind::symbol)
            return std::nullopt;
        const Token &token = m_tokens[m_next];
        if (token.kind == Token::Kind::word && (token.text == u"and" || token.text == u"or"))
            return std::nullopt;
        ++m_next;
        return token.text;
    }

    std::optional<Predicate> parseOr()
    {
        auto left = parseAnd();
        while (left && acceptWord(QStringLiteral("or"))) {
            auto right = parseAnd();
            if (!right)
                return std::nullopt;
            left = [a = *left, b = *right](const SigningInformation &info) { return a(info) || b(info); };
        }
        return left;
    }

    std::optional<Predicate> parseAnd()
    {
        auto left = parseUnary();
        while (left && acceptWord(QStringLiteral("and"))) {
            auto right = parseUnary();
            if (!right)
                return std::nullopt;
            left = [a = *left, b = *right](const SigningInformation &info) { return a(info) && b(info); };
        }
        return left;
    }

    std::optional<Predicate> parseUnary()
    {
        if (++m_depth > maxDepth)
            return std::nullopt;
        std::optional<Predicate> result;
        if (acceptSymbol(QStringLiteral("!"))) {
            if (auto inner = parseUnary())
                result = [a = *inner](const SigningInformation &info) { return !a(info); };
        } else if (acceptSymbol(QStringLiteral("("))) {
            result = parseOr();
            if (result && !acceptSymbol(QStringLiteral(")")))
                result.reset();
        } else {
            result = parsePrimary();
        }
        --m_depth;
        return result;
    }

    std::optional<Predicate> parsePrimary()
    {
        if (acceptWord(QStringLiteral("anchor"))) {
            if (!acceptWord(QStringLiteral("apple")))
                return std::nullopt;
            if (acceptWord(QStringLiteral("generic")))
                return [](const SigningInformation &info) { return info.anchor != SealAnchor::adHoc; };
            return [](const SigningInformation &info) { return info.anchor == SealAnchor::apple; };
        }
        if (acceptWord(QStringLiteral("identifier"))) {
            acceptSymbol(QStringLiteral("="));
            const auto wanted = value();
            if (!wanted)
                return std::nullopt;
            return [wanted = *wanted](const SigningInformation &info) { return info.identifier == wanted; };
        }
        if (acceptWord(QStringLiteral("certificate")) || acceptWord(QStringLiteral("cert"))) {
            if (!acceptWord(QStringLiteral("leaf")) || !acceptSymbol(QStringLiteral("["))
                || !acceptWord(QStringLiteral("subject.OU")) || !acceptSymbol(QStringLiteral("]")))
                return std::nullopt;
            acceptSymbol(QStringLiteral("="));
            const auto wanted = value();
            if (!wanted)
                return std::nullopt;
            // The team is the leaf certificate's organisational unit; ad-hoc code has no leaf.
            return [wanted = *wanted](const SigningInformation &info) {
                return info.anchor != SealAnchor::adHoc && info.teamIdentifier == wanted;
            };
        }
        return std::nullopt;
    }

    static constexpr int maxDepth = 64;
    QList<Token> m_tokens;
    qsizetype m_next = 0;
    int m_depth = 0;
};

} // namespace

CodeRequirement::CodeRequirement(QString text, Predicate predicate)
    : m_text(std::move(text))
    , m_predicate(std::move(predicate))
{}

std::optional<CodeRequirement> CodeRequirement::parse(const QString &text)
{
    auto tokens = tokenize(text);
    if (!tokens || tokens->isEmpty())
        return std::nullopt;
    auto predicate = Parser(std::move(*tokens)).parseAll();
    if (!predicate)
        return std::nullopt;
    return CodeRequirement(text, std::move(*predicate));
}

bool CodeRequirement::isSatisfiedBy(const SigningInformation &information) const
{
    return m_predicate(information);
}

} // namespace quillmoss
