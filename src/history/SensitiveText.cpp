#include "history/SensitiveText.h"

#include <array>

namespace SensitiveText {

namespace {

// Every matcher looks at a bounded stretch of text, so a 50 MB copy costs one pass.
constexpr qsizetype longestToken = 4096;
constexpr qsizetype longestKeyBlock = 64 * 1024;

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isAlnum(char16_t c)
{
    return isDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isWord(char16_t c)
{
    return isAlnum(c) || c == u'_';
}

bool isUpperAlnum(char16_t c)
{
    return isDigit(c) || (c >= u'A' && c <= u'Z');
}

bool isBase64Url(char16_t c)
{
    return isWord(c) || c == u'-';
}

bool isTokenCharacter(char16_t c)
{
    return isBase64Url(c) || c == u'.' || c == u'~' || c == u'+' || c == u'/' || c == u'=';
}

char16_t at(QStringView text, qsizetype pos)
{
    return pos < text.size() ? text[pos].unicode() : u'\0';
}

bool startsWith(QStringView text, qsizetype pos, QLatin1StringView literal,
                Qt::CaseSensitivity cs = Qt::CaseSensitive)
{
    return text.mid(pos, literal.size()).compare(literal, cs) == 0;
}

// How many characters from `pos` satisfy `accept`, counting no further than `cap` + 1.
template <typename Predicate>
qsizetype run(QStringView text, qsizetype pos, Predicate accept, qsizetype cap = longestToken)
{
    const qsizetype end = std::min(text.size(), pos + cap + 1);
    qsizetype i = pos;
    while (i < end && accept(text[i].unicode()))
        ++i;
    return i - pos;
}

// A prefix followed by a run of token characters at least `minimum` long, ending the word.
template <typename Predicate>
std::optional<Span> prefixed(QStringView text, qsizetype pos, QLatin1StringView prefix, Predicate accept,
                             qsizetype minimum, qsizetype maximum = longestToken)
{
    if (!startsWith(text, pos, prefix))
        return std::nullopt;
    const qsizetype begin = pos + prefix.size();
    const qsizetype length = run(text, begin, accept, maximum);
    if (length < minimum || length > maximum || isWord(at(text, begin + length)))
        return std::nullopt;
    return Span{pos, begin + length};
}

// -----BEGIN RSA PRIVATE KEY-----, -----BEGIN OPENSSH PRIVATE KEY-----, -----BEGIN PRIVATE KEY-----,
// -----BEGIN PGP PRIVATE KEY BLOCK-----; the span is the key's body, up to its END line.
std::optional<Span> privateKey(QStringView text, qsizetype pos)
{
    static constexpr QLatin1StringView begin("-----BEGIN ");
    static constexpr QLatin1StringView dashes("-----");
    if (!startsWith(text, pos, begin))
        return std::nullopt;
    const qsizetype labelStart = pos + begin.size();
    const qsizetype labelLength = run(
        text, labelStart, [](char16_t c) { return isUpperAlnum(c) || c == u' '; }, 64);
    const QStringView label = text.mid(labelStart, labelLength);
    const bool isPrivate =
        label == u"PRIVATE KEY" || label.endsWith(u" PRIVATE KEY") || label.endsWith(u" PRIVATE KEY BLOCK");
    const qsizetype headerEnd = labelStart + labelLength;
    if (!isPrivate || !startsWith(text, headerEnd, dashes))
        return std::nullopt;
    const qsizetype bodyStart = headerEnd + dashes.size();
    const QStringView window = text.mid(bodyStart, longestKeyBlock);
    const qsizetype end = window.indexOf(QLatin1StringView("-----END "));
    return Span{bodyStart, bodyStart + (end < 0 ? window.size() : end)};
}

std::optional<Span> githubToken(QStringView text, qsizetype pos)
{
    // ghp_ (classic), gho_, ghu_, ghs_, ghr_: 36 characters after the prefix.
    if (startsWith(text, pos, QLatin1StringView("gh")) && QStringView(u"pousr").contains(at(text, pos + 2)) &&
        at(text, pos + 3) == u'_') {
        const qsizetype length = run(text, pos + 4, isAlnum);
        if (length >= 36 && length <= 255 && !isWord(at(text, pos + 4 + length)))
            return Span{pos, pos + 4 + length};
    }
    return prefixed(text, pos, QLatin1StringView("github_pat_"), isWord, 50, 255);
}

std::optional<Span> gitlabToken(QStringView text, qsizetype pos)
{
    return prefixed(text, pos, QLatin1StringView("glpat-"), isBase64Url, 20, 255);
}

std::optional<Span> slackToken(QStringView text, qsizetype pos)
{
    // xoxb-, xoxp-, xoxa-, xoxo-, xoxs-, xoxr-
    if (!startsWith(text, pos, QLatin1StringView("xox")) ||
        !QStringView(u"abposr").contains(at(text, pos + 3)) || at(text, pos + 4) != u'-')
        return std::nullopt;
    const qsizetype length = run(
        text, pos + 5, [](char16_t c) { return isAlnum(c) || c == u'-'; }, 255);
    if (length < 10 || length > 255 || isWord(at(text, pos + 5 + length)))
        return std::nullopt;
    return Span{pos, pos + 5 + length};
}

std::optional<Span> awsAccessKey(QStringView text, qsizetype pos)
{
    if (!startsWith(text, pos, QLatin1StringView("AKIA")) &&
        !startsWith(text, pos, QLatin1StringView("ASIA")))
        return std::nullopt;
    if (run(text, pos + 4, isUpperAlnum, 16) != 16 || isWord(at(text, pos + 20)))
        return std::nullopt;
    return Span{pos, pos + 20};
}

std::optional<Span> stripeKey(QStringView text, qsizetype pos)
{
    if (auto secret = prefixed(text, pos, QLatin1StringView("sk_live_"), isAlnum, 20, 255))
        return secret;
    return prefixed(text, pos, QLatin1StringView("rk_live_"), isAlnum, 20, 255);
}

std::optional<Span> googleApiKey(QStringView text, qsizetype pos)
{
    if (!startsWith(text, pos, QLatin1StringView("AIza")) || run(text, pos + 4, isBase64Url, 35) != 35)
        return std::nullopt;
    return Span{pos, pos + 39};
}

// header.payload.signature, each Base64url; the header is a JSON object ("eyJ" is `{"`). Whether
// it has expired does not matter: what it grants is still on display.
std::optional<Span> jsonWebToken(QStringView text, qsizetype pos)
{
    if (!startsWith(text, pos, QLatin1StringView("eyJ")))
        return std::nullopt;
    qsizetype i = pos;
    for (int segment = 0; segment < 3; ++segment) {
        if (segment > 0) {
            if (at(text, i) != u'.')
                return std::nullopt;
            ++i;
        }
        const qsizetype length = run(text, i, isBase64Url, 16 * 1024);
        if (length < 10 || length > 16 * 1024)
            return std::nullopt;
        i += length;
    }
    if (at(text, i) == u'.')
        return std::nullopt;
    return Span{pos, i};
}

std::optional<Span> bearerHeader(QStringView text, qsizetype pos)
{
    static constexpr QLatin1StringView bearer("bearer");
    if (!startsWith(text, pos, bearer, Qt::CaseInsensitive))
        return std::nullopt;
    const qsizetype spaces = run(
        text, pos + bearer.size(), [](char16_t c) { return c == u' ' || c == u'\t'; }, 8);
    if (spaces < 1 || spaces > 8)
        return std::nullopt;
    const qsizetype begin = pos + bearer.size() + spaces;
    const qsizetype length = run(text, begin, isTokenCharacter);
    if (length < 20 || length > longestToken)
        return std::nullopt;
    return Span{begin, begin + length};
}

// 13 to 19 digits, in one run or in groups of 3 to 6 split by single spaces or hyphens (the first
// group of 4), with a valid Luhn check digit. Issuers' numbers start with 2 to 6, which keeps
// order numbers and timestamps out.
std::optional<Span> cardNumber(QStringView text, qsizetype pos)
{
    if (pos > 0) {
        const char16_t before = text[pos - 1].unicode();
        if (before == u'.' || before == u',')
            return std::nullopt;
        // Not a group in the middle of a longer sequence of numbers.
        if ((before == u' ' || before == u'-') && pos > 1 && isDigit(text[pos - 2].unicode()))
            return std::nullopt;
    }
    QString digits;
    char16_t separator = 0;
    qsizetype i = pos;
    QList<qsizetype> groups;
    while (digits.size() <= 19) {
        const qsizetype length = run(text, i, isDigit, 19);
        if (length == 0)
            return std::nullopt;
        digits += text.mid(i, length);
        groups << length;
        i += length;
        const char16_t next = at(text, i);
        if ((next == u' ' || next == u'-') && isDigit(at(text, i + 1)) &&
            (separator == 0 || separator == next)) {
            separator = next;
            ++i;
            continue;
        }
        break;
    }
    if (digits.size() < 13 || digits.size() > 19 || isWord(at(text, i)))
        return std::nullopt;
    if (groups.size() > 1) {
        if (groups.first() != 4)
            return std::nullopt;
        for (const qsizetype length : std::as_const(groups)) {
            if (length < 3 || length > 6)
                return std::nullopt;
        }
    }
    if (!passesLuhn(digits))
        return std::nullopt;
    return Span{pos, i};
}

// The one table of kinds. The first characters let the scan skip everything else quickly.
const QList<Kind>& table()
{
    static const QList<Kind> all = {
        {"private_key", QT_TRID_NOOP("sensitive_kind_private_key"), "-", privateKey},
        {"github_token", QT_TRID_NOOP("sensitive_kind_github_token"), "g", githubToken},
        {"gitlab_token", QT_TRID_NOOP("sensitive_kind_gitlab_token"), "g", gitlabToken},
        {"slack_token", QT_TRID_NOOP("sensitive_kind_slack_token"), "x", slackToken},
        {"aws_access_key", QT_TRID_NOOP("sensitive_kind_aws_access_key"), "A", awsAccessKey},
        {"stripe_key", QT_TRID_NOOP("sensitive_kind_stripe_key"), "sr", stripeKey},
        {"google_api_key", QT_TRID_NOOP("sensitive_kind_google_api_key"), "A", googleApiKey},
        {"json_web_token", QT_TRID_NOOP("sensitive_kind_json_web_token"), "e", jsonWebToken},
        {"bearer_token", QT_TRID_NOOP("sensitive_kind_bearer_token"), "Bb", bearerHeader},
        {"card_number", QT_TRID_NOOP("sensitive_kind_card_number"), "23456", cardNumber},
    };
    return all;
}

QString lastFourOf(QStringView text, Span span)
{
    QString tail;
    for (qsizetype i = span.end - 1; i >= span.begin && tail.size() < 4; --i) {
        if (isAlnum(text[i].unicode()))
            tail.prepend(text[i]);
    }
    return tail;
}

} // namespace

const QList<Kind>& kinds()
{
    return table();
}

const Kind* kind(const QString& id)
{
    for (const Kind& k : table()) {
        if (id == QLatin1StringView(k.id))
            return &k;
    }
    return nullptr;
}

bool passesLuhn(QStringView digits)
{
    int sum = 0;
    bool twice = false;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        int d = digits[i].unicode() - u'0';
        if (d < 0 || d > 9)
            return false;
        if (twice && (d *= 2) > 9)
            d -= 9;
        sum += d;
        twice = !twice;
    }
    return !digits.isEmpty() && sum % 10 == 0;
}

std::optional<Match> find(QStringView text, const QStringList& disabledKinds)
{
    // One entry per ASCII character: a bit per kind that can start there, and one for the
    // characters of a word (a secret starts only where a word does).
    const QList<Kind>& all = table();
    constexpr quint32 wordBit = 1u << 31;
    Q_ASSERT(all.size() < 31);
    std::array<quint32, 128> entries{};
    for (char16_t c = 0; c < 128; ++c) {
        if (isWord(c))
            entries[c] = wordBit;
    }
    for (qsizetype k = 0; k < all.size(); ++k) {
        if (disabledKinds.contains(QLatin1StringView(all[k].id)))
            continue;
        for (const char* c = all[k].firstCharacters; *c; ++c)
            entries[uchar(*c)] |= 1u << k;
    }

    const char16_t* data = text.utf16();
    const qsizetype size = text.size();
    bool afterWord = false;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i];
        const quint32 entry = c < 128 ? entries[c] : 0;
        if ((entry & ~wordBit) && !afterWord) {
            for (qsizetype k = 0; k < all.size(); ++k) {
                if (!(entry & (1u << k)))
                    continue;
                if (const auto span = all[k].matcher(text, i))
                    return Match{&all[k], lastFourOf(text, *span)};
            }
        }
        afterWord = entry & wordBit;
    }
    return std::nullopt;
}

} // namespace SensitiveText
