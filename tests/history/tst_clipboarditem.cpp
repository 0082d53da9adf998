#include <QTest>

#include "TestMain.h"
#include "history/ClipboardItem.h"
#include "history/SensitiveText.h"

Q_DECLARE_METATYPE(ClipboardItemType)

using namespace Qt::StringLiterals;

namespace {
QUrl fileUrl(const char* path)
{
    return QUrl::fromLocalFile(QString::fromUtf8(path));
}
} // namespace

class TestClipboardItem : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void contentComparison_data()
    {
        QTest::addColumn<ClipboardItemType>("a");
        QTest::addColumn<ClipboardItemType>("b");
        QTest::addColumn<bool>("equal");
        QTest::addColumn<bool>("sameContent");

        const auto text = [](const QString& value) { return ClipboardItemType::text(value); };
        QTest::newRow("same text") << text(u"hello"_s) << text(u"hello"_s) << true << true;
        QTest::newRow("text differs in case") << text(u"Hello"_s) << text(u"hello"_s) << false << false;
        QTest::newRow("text not trimmed") << text(u"hello "_s) << text(u"hello"_s) << false << false;
        QTest::newRow("canonically equivalent text")
            << text(QString::fromUtf8("caf\xc3\xa9")) << text(QString::fromUtf8("cafe\xcc\x81")) << true
            << true;
        QTest::newRow("text vs file")
            << text(u"/tmp/a"_s) << ClipboardItemType::file(fileUrl("/tmp/a")) << false << false;
        QTest::newRow("group in other order")
            << ClipboardItemType::fileGroup({fileUrl("/a"), fileUrl("/b")})
            << ClipboardItemType::fileGroup({fileUrl("/b"), fileUrl("/a")}) << false << true;
        QTest::newRow("group with repetition")
            << ClipboardItemType::fileGroup({fileUrl("/a"), fileUrl("/b"), fileUrl("/a")})
            << ClipboardItemType::fileGroup({fileUrl("/b"), fileUrl("/a")}) << false << true;
        QTest::newRow("group with other files")
            << ClipboardItemType::fileGroup({fileUrl("/a"), fileUrl("/b")})
            << ClipboardItemType::fileGroup({fileUrl("/a"), fileUrl("/c")}) << false << false;
        QTest::newRow("group of one vs file") << ClipboardItemType::fileGroup({fileUrl("/a")})
                                              << ClipboardItemType::file(fileUrl("/a")) << false << false;
        QTest::newRow("same image bytes")
            << ClipboardItemType::image("\x89PNG1") << ClipboardItemType::image("\x89PNG1") << true << true;
        QTest::newRow("other image bytes")
            << ClipboardItemType::image("\x89PNG1") << ClipboardItemType::image("\x89PNG2") << false << false;
    }
    void contentComparison()
    {
        QFETCH(ClipboardItemType, a);
        QFETCH(ClipboardItemType, b);
        QFETCH(bool, equal);
        QFETCH(bool, sameContent);
        QCOMPARE(a == b, equal);
        QCOMPARE(b == a, equal);
        QCOMPARE(a.hasSameContent(b), sameContent);
        QCOMPARE(b.hasSameContent(a), sameContent);
    }

    void faviconURL_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("favicon");
        QTest::newRow("https with path")
            << u"https://example.com/a/b?q=1"_s << u"https://example.com/favicon.ico"_s;
        QTest::newRow("http becomes https")
            << u"http://example.org:8080/x"_s << u"https://example.org/favicon.ico"_s;
        QTest::newRow("no scheme") << u"example.com"_s << QString();
        QTest::newRow("with spaces") << u"https://example.com/a b"_s << QString();
        QTest::newRow("sentence") << u"see https://example.com"_s << QString();
        QTest::newRow("other scheme") << u"ftp://example.com/"_s << QString();
        QTest::newRow("no host") << u"http:///path"_s << QString();
    }
    void faviconURL()
    {
        QFETCH(QString, text);
        QFETCH(QString, favicon);
        const auto url = ClipboardItemType::text(text).faviconURL();
        QCOMPARE(url ? url->toString() : QString(), favicon);
        QVERIFY(!ClipboardItemType::file(QUrl(text)).faviconURL()); // only texts have one
    }

    void sensitiveText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("disabled");
        QTest::addColumn<QString>("kind"); // empty: not sensitive
        QTest::addColumn<QString>("lastFour");

        const QString jwt =
            u"eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJzdWIiOiIxMjM0NTY3ODkwIiwiZXhwIjoxNTE2MjM5MDIy"
            "fQ.SflKxwRJSMeKKF2QT4fwpMeJf36POk6yJV_adQssw5c"_s;
        const QString body =
            u"\nMIIEowIBAAKCAQEAu1SU1LfVLPHCozMxH2Mo4lgOEePzNm0tRgeLezV6ffAt0gun\nVTLw7onLRnrq0/Ib12==\n"_s;
        const auto row = [](const char* name, const QString& text, const char* kind, const char* lastFour,
                            const QStringList& disabled = {}) {
            QTest::newRow(name) << text << disabled << QString::fromLatin1(kind)
                                << QString::fromLatin1(lastFour);
        };
        // Recognised, wherever they stand in the text.
        row("RSA private key",
            u"-----BEGIN RSA PRIVATE KEY-----"_s + body + u"-----END RSA PRIVATE KEY-----"_s, "private_key",
            "Ib12");
        row("OpenSSH key inside other text",
            u"my key:\n-----BEGIN OPENSSH PRIVATE KEY-----"_s + body +
                u"-----END OPENSSH PRIVATE KEY-----\nbye"_s,
            "private_key", "Ib12");
        row("PKCS#8 key without its end", u"-----BEGIN PRIVATE KEY-----"_s + body, "private_key", "Ib12");
        row("PGP secret key block", u"-----BEGIN PGP PRIVATE KEY BLOCK-----"_s + body, "private_key", "Ib12");
        row("GitHub classic token", u"token: ghp_16C7e42F292c6912E7710c838347Ae178B4a"_s, "github_token",
            "8B4a");
        row("GitHub fine-grained token",
            u"github_pat_11ABCDEFG0123456789_abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0aG2"_s,
            "github_token", "0aG2");
        row("GitLab token", u"glpat-Ab3dEf6hIj9kLmN0pQrS"_s, "gitlab_token", "pQrS");
        row("Slack bot token", u"xoxb-123456789012-1234567890123-AbCdEfGhIjKlMnOpQrStUvWx"_s, "slack_token",
            "UvWx");
        row("AWS access key id", u"aws_access_key_id = AKIAIOSFODNN7EXAMPLE\n"_s, "aws_access_key", "MPLE");
        row("AWS temporary key id", u"ASIAY34FZKBOKMUTVV7A"_s, "aws_access_key", "VV7A");
        row("Stripe live key", u"sk_live_4eC39HqLyjWDarjtT1zdp7dc"_s, "stripe_key", "p7dc");
        row("Google API key", u"key=AIzaSyA-1234567890abcdefghijklmnopqrstu&x=1"_s, "google_api_key", "rstu");
        row("expired JWT still counts", jwt, "json_web_token", "sw5c");
        row("bearer header", u"Authorization: Bearer 2YotnFZFEjr1zCsicMWpAA.x-y_z~9"_s, "bearer_token",
            "xyz9");
        row("card with spaces", u"Card 4111 1111 1111 1111, exp 12/29"_s, "card_number", "1111");
        row("card with hyphens", u"5500-0000-0000-0004"_s, "card_number", "0004");
        row("Amex in one run", u"378282246310005"_s, "card_number", "0005");
        row("card at a sentence's end", u"Pay with 4012888888881881."_s, "card_number", "1881");
        // Near misses.
        row("16 digits failing Luhn", u"4111 1111 1111 1112"_s, "", "");
        row("AKIA in a sentence", u"Keys starting with AKIA are long-lived; ASIA ones are not."_s, "", "");
        row("AKIA key id too long", u"AKIAIOSFODNN7EXAMPLEX"_s, "", "");
        row("PEM public key", u"-----BEGIN PUBLIC KEY-----"_s + body + u"-----END PUBLIC KEY-----"_s, "", "");
        row("certificate", u"-----BEGIN CERTIFICATE-----"_s + body, "", "");
        row("short GitHub prefix", u"ghp_short and gho_"_s, "", "");
        row("token prefix inside a word", u"xghp_16C7e42F292c6912E7710c838347Ae178B4a"_s, "", "");
        row("unsigned JWT", u"eyJhbGciOiJub25lIn0.eyJzdWIiOiIxIn0."_s, "", "");
        row("bearer in prose", u"The bearer of this letter"_s, "", "");
        row("millisecond timestamp", u"1701911655000 4111111111111111111111"_s, "", "");
        row("decimal digits", u"pi = 3.4111111111111111"_s, "", "");
        row("group of a longer number", u"1234 4111 1111 1111 1111"_s, "", "");
        row("phone number", u"+55 11 91234-5678"_s, "", "");
        row("kind turned off", u"4111 1111 1111 1111"_s, "", "", {u"card_number"_s});
        row("other kinds still on", u"4111 1111 1111 1111 AKIAIOSFODNN7EXAMPLE"_s, "aws_access_key", "MPLE",
            {u"card_number"_s});
        row("empty", QString(), "", "");
    }
    void sensitiveText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, disabled);
        QFETCH(QString, kind);
        QFETCH(QString, lastFour);
        const auto match = SensitiveText::find(text, disabled);
        QCOMPARE(match ? QString::fromLatin1(match->kind->id) : QString(), kind);
        if (match)
            QCOMPARE(match->lastFour, lastFour);
    }
};

OVELIN_TEST_GUILESS_MAIN(TestClipboardItem)
#include "tst_clipboarditem.moc"
